/*
 * Keeps accounts, sessions, levels and news in one SQL database, SQLite or PostgreSQL, through a
 * connection the store owns. createSchema brings an older database up to date and creates what is
 * absent; the queries below rely on the tables and columns it leaves behind. Names are stored as
 * typed and again as a key from nameKey, and uniqueness and substring search work on the key.
 * Results arrive as optional text cells that small helpers turn into numbers and strings. Writes
 * that can make cached answers stale call changed() after they have taken effect, while triggers
 * in the schema signal the same changes to other processes.
 */
#include "level_store.h"

#include <algorithm>

#include "account_schema.h"
#include "validation.h"

namespace voltea::server {
namespace {

// Statements can be run again on an existing database: tables, indexes and triggers are skipped
// when present, and INSERT OR IGNORE keeps the counters already reached. levels_search holds no
// copy of the names, so its removal triggers must hand it the old key exactly as it was indexed,
// or stale entries would remain. Adding a level bumps lists alone; changing or deleting one bumps
// removals too, since a body held in memory may then be wrong.
const char* kSqliteSchema = R"(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  banned INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id, created_at);
CREATE TABLE IF NOT EXISTS failed_logins (
  name_key TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS failed_logins_by_name ON failed_logins(name_key, at);
CREATE INDEX IF NOT EXISTS failed_logins_by_time ON failed_logins(at);
CREATE TABLE IF NOT EXISTS levels (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL,
  content TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  replay TEXT);
-- The lists read only these columns: a covering index keeps them off the pages of the bodies.
CREATE INDEX IF NOT EXISTS levels_list ON levels(id, name, user_id, verified);
CREATE TABLE IF NOT EXISTS news (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  body TEXT NOT NULL);
-- Substring search on the name key: every three-character sequence of it, exact case.
CREATE VIRTUAL TABLE IF NOT EXISTS levels_search USING fts5(
  name_key, content='levels', content_rowid='id', tokenize='trigram case_sensitive 1');
CREATE TRIGGER IF NOT EXISTS levels_search_add AFTER INSERT ON levels BEGIN
  INSERT INTO levels_search (rowid, name_key) VALUES (new.id, new.name_key);
END;
CREATE TRIGGER IF NOT EXISTS levels_search_remove AFTER DELETE ON levels BEGIN
  INSERT INTO levels_search (levels_search, rowid, name_key) VALUES ('delete', old.id, old.name_key);
END;
CREATE TRIGGER IF NOT EXISTS levels_search_change AFTER UPDATE OF name_key ON levels BEGIN
  INSERT INTO levels_search (levels_search, rowid, name_key) VALUES ('delete', old.id, old.name_key);
  INSERT INTO levels_search (rowid, name_key) VALUES (new.id, new.name_key);
END;
-- What the server processes keep in memory is tagged with these counters; the triggers bump them
-- in the same transaction as the change, whoever makes it (a server, an admin command).
CREATE TABLE IF NOT EXISTS cache_generation (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  lists INTEGER NOT NULL,
  removals INTEGER NOT NULL,
  sessions INTEGER NOT NULL);
INSERT OR IGNORE INTO cache_generation (id, lists, removals, sessions) VALUES (1, 0, 0, 0);
CREATE TRIGGER IF NOT EXISTS cache_level_added AFTER INSERT ON levels BEGIN
  UPDATE cache_generation SET lists = lists + 1 WHERE id = 1;
END;
CREATE TRIGGER IF NOT EXISTS cache_level_removed AFTER DELETE ON levels BEGIN
  UPDATE cache_generation SET lists = lists + 1, removals = removals + 1 WHERE id = 1;
END;
CREATE TRIGGER IF NOT EXISTS cache_level_changed AFTER UPDATE ON levels BEGIN
  UPDATE cache_generation SET lists = lists + 1, removals = removals + 1 WHERE id = 1;
END;
CREATE TRIGGER IF NOT EXISTS cache_user_changed AFTER UPDATE ON users BEGIN
  UPDATE cache_generation SET lists = lists + 1, sessions = sessions + 1 WHERE id = 1;
END;
CREATE TRIGGER IF NOT EXISTS cache_user_removed AFTER DELETE ON users BEGIN
  UPDATE cache_generation SET lists = lists + 1, sessions = sessions + 1 WHERE id = 1;
END;
CREATE TRIGGER IF NOT EXISTS cache_session_removed AFTER DELETE ON sessions BEGIN
  UPDATE cache_generation SET sessions = sessions + 1 WHERE id = 1;
END;
CREATE TRIGGER IF NOT EXISTS cache_session_changed AFTER UPDATE ON sessions BEGIN
  UPDATE cache_generation SET sessions = sessions + 1 WHERE id = 1;
END;
)";

// The same tables for PostgreSQL, with notifications in place of the counter table. PostgreSQL
// folds equal notifications of one transaction into one, so a password change that deletes five
// sessions sends a single 'sessions' message despite the per-row trigger. The function returns
// NULL because the result of an AFTER trigger is ignored.
const char* kPostgresSchema = R"(
CREATE TABLE IF NOT EXISTS users (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  banned INTEGER NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id, created_at);
CREATE TABLE IF NOT EXISTS failed_logins (
  name_key TEXT NOT NULL,
  at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS failed_logins_by_name ON failed_logins(name_key, at);
CREATE INDEX IF NOT EXISTS failed_logins_by_time ON failed_logins(at);
CREATE TABLE IF NOT EXISTS levels (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL,
  content TEXT NOT NULL,
  user_id BIGINT NOT NULL REFERENCES users(id),
  created_at BIGINT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0,
  replay TEXT);
-- The lists read only these columns: a covering index keeps them off the pages of the bodies.
CREATE INDEX IF NOT EXISTS levels_list ON levels(id, name, user_id, verified);
CREATE TABLE IF NOT EXISTS news (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  body TEXT NOT NULL);
-- Substring search on the name key through its trigrams.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
-- Without the pending list every search would read through what was inserted since the last vacuum.
CREATE INDEX IF NOT EXISTS levels_name_trgm ON levels USING gin (name_key gin_trgm_ops) WITH (fastupdate = off);
-- Server processes keep answers in memory and LISTEN on this channel; every change that can make
-- one stale tells them, at commit, whoever makes it (another server, an admin command).
CREATE OR REPLACE FUNCTION voltea_cache_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('voltea_cache', TG_ARGV[0]);
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER cache_level_added AFTER INSERT ON levels
  FOR EACH STATEMENT EXECUTE FUNCTION voltea_cache_changed('lists');
-- Per row, so that a statement that changes nothing (a login pruning no session) tells no one.
CREATE OR REPLACE TRIGGER cache_level_removed AFTER DELETE OR UPDATE ON levels
  FOR EACH ROW EXECUTE FUNCTION voltea_cache_changed('removals');
CREATE OR REPLACE TRIGGER cache_user_changed AFTER UPDATE OR DELETE ON users
  FOR EACH ROW EXECUTE FUNCTION voltea_cache_changed('users');
CREATE OR REPLACE TRIGGER cache_session_removed AFTER DELETE OR UPDATE ON sessions
  FOR EACH ROW EXECUTE FUNCTION voltea_cache_changed('sessions');
)";

// A NULL cell counts as 0; text that is not a number makes stoll throw.
std::int64_t toInt(const std::optional<std::string>& value) {
  return value ? std::stoll(*value) : 0;
}

// NULL and an empty string come out alike, so a caller that must tell them apart has to test the
// cell first, as levelReplay does.
std::string toText(const std::optional<std::string>& value) { return value.value_or(""); }
// Moves the text out instead of copying it, which leaves the cell's content unspecified: read a
// cell this way once.
std::string takeText(std::optional<std::string>& value) { return value ? std::move(*value) : std::string(); }

// Eighteen digits at most reach 999999999999999999, which fits in 64 bits, so the stoll in
// searchLevels cannot overflow; some 19-digit numbers would. Empty text is refused because stoll
// would throw on it.
bool allDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One phrase of an FTS5 query: the whole text, inner quotes doubled.
std::string ftsPhrase(std::string_view text) {
  // Inside quotes FTS5 reads words such as OR and signs such as * as plain text. For example, a"b
  // becomes "a""b".
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A LIKE pattern matching any text that holds `text`; "\\" is PostgreSQL's default escape.
std::string likeContaining(std::string_view text) {
  // Escaping the wildcards makes them match themselves: 50%_a becomes %50\%\_a%, which finds names
  // holding 50%_a and not, say, 50xya.
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

// Levels stored before server-checked replays have neither column; their listing index lacked
// the mark and is replaced by one that covers it.
void addVerifiedColumns(SqlConnection& db) {
  // SQLite has no IF NOT EXISTS for ADD COLUMN, so the catalogue is asked first. Without a levels
  // table the database is new and the schema script will create both columns. Testing for verified
  // alone is enough because both columns are added together.
  if (db.dialect() == Dialect::Sqlite) {
    if (db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'levels'", {}).empty()) return;
    if (!db.query("SELECT 1 FROM pragma_table_info('levels') WHERE name = 'verified'", {}).empty()) return;
    db.execScript(
        "ALTER TABLE levels ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE levels ADD COLUMN replay TEXT;"
        "DROP INDEX IF EXISTS levels_listing;");
    return;
  }
  // PostgreSQL can express the same conditions in the statements themselves, so new and already
  // upgraded databases pass through unchanged.
  db.execScript(
      "ALTER TABLE IF EXISTS levels ADD COLUMN IF NOT EXISTS verified INTEGER NOT NULL DEFAULT 0;"
      "ALTER TABLE IF EXISTS levels ADD COLUMN IF NOT EXISTS replay TEXT;"
      "DROP INDEX IF EXISTS levels_listing;");
}

}  // namespace

// Must stay the same function that fills name_key on insert and rename; otherwise searches would
// look for text in a form the table does not hold.
std::string searchKey(std::string_view text) { return nameKey(text); }

// Takes ownership of the connection but creates no tables; that is left to createSchema.
LevelStore::LevelStore(std::unique_ptr<SqlConnection> db) : db_(std::move(db)) {}

// All steps share one transaction, so a failure before the commit does not leave a half-upgraded
// database behind.
void LevelStore::createSchema() {
  if (db_->dialect() == Dialect::Sqlite) {
    WriteTransaction tx(*db_);
    // Must be asked before the schema script, which creates levels_search and would make the
    // answer yes in every case.
    bool hadSearch = !db_->query("SELECT 1 FROM sqlite_master WHERE name = 'levels_search'", {}).empty();
    // Has to precede the script: CREATE TABLE IF NOT EXISTS leaves an old levels table as it is,
    // and the levels_list index would then name a verified column that does not exist.
    addVerifiedColumns(*db_);
    db_->execScript(kSqliteSchema);
    // A database made before the search index: index the levels it already holds.
    if (!hadSearch) db_->execScript("INSERT INTO levels_search (levels_search) VALUES ('rebuild')");
    // Recomputed level keys reach the search index through its update trigger.
    upgradeAccountSchema(*db_);
    tx.commit();
    return;
  }
  // Two processes starting together must not race on CREATE TABLE IF NOT EXISTS.
  WriteTransaction tx(*db_);
  // The lock lasts until the transaction ends. A second process waits here and then finds the
  // schema in place; each process must use the same number for this to work.
  db_->execScript("SELECT pg_advisory_xact_lock(7406341)");
  addVerifiedColumns(*db_);
  db_->execScript(kPostgresSchema);
  upgradeAccountSchema(*db_);
  tx.commit();
}

// Returns false when the key is taken: the conflict clause skips the insert, so RETURNING yields
// no row. Letting the database decide leaves no gap between a check and the insert in which
// another request could take the name.
bool LevelStore::createUser(const std::string& name, const std::string& email, const std::string& passwordHash,
                            std::int64_t now) {
  auto rows = db_->query(
      "INSERT INTO users (name, name_key, email, password_hash, created_at) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (name_key) DO NOTHING RETURNING id",
      {name, nameKey(name), email, passwordHash, now});
  return !rows.empty();
}

// Two rows can match, one through its key and one through its exact name; the CASE sorts the exact
// one first and LIMIT 1 drops the other. A banned account is returned as well, with its flag set,
// so the caller has to look at it.
std::optional<UserRecord> LevelStore::findUser(std::string_view name) {
  // The name as typed wins: it finds an account kept apart when older keys were merged.
  auto rows = db_->query(
      "SELECT id, name, password_hash, banned FROM users WHERE name_key = ? OR name = ? "
      "ORDER BY CASE WHEN name = ? THEN 0 ELSE 1 END LIMIT 1",
      {nameKey(name), std::string(name), std::string(name)});
  if (rows.empty()) return std::nullopt;
  return UserRecord{toInt(rows[0][0]), toText(rows[0][1]), toText(rows[0][2]), toInt(rows[0][3]) != 0};
}

// checkedPasswordHash is the hash the password was verified against. Hashing takes time, and if
// the password was changed meanwhile the SELECT finds no user, so a login with the old password
// gets no session.
bool LevelStore::createSession(std::int64_t userId, const std::string& checkedPasswordHash,
                               const std::string& tokenHash, std::int64_t now, int keepNewest) {
  WriteTransaction tx(*db_);
  db_->query(
      "INSERT INTO sessions (token_hash, user_id, created_at) "
      "SELECT ?, id, ? FROM users WHERE id = ? AND password_hash = ?",
      {tokenHash, now, userId, checkedPasswordHash});
  if (db_->changes() != 1) return false;
  // Keeps the user's newest sessions, the one just inserted included in the count. With keepNewest
  // 3 and sessions created at 10, 20, 30 and now 40, the one from 10 goes. The token hash settles
  // ties between equal times, so the choice is definite.
  db_->query(
      "DELETE FROM sessions WHERE user_id = ? AND token_hash NOT IN "
      "(SELECT token_hash FROM sessions WHERE user_id = ? ORDER BY created_at DESC, token_hash LIMIT ?)",
      {userId, userId, static_cast<std::int64_t>(keepNewest)});
  bool pruned = db_->changes() > 0;
  tx.commit();
  // Adding a session is not reported, in line with the schema, whose session triggers fire on
  // delete and update but not on insert. The call comes after the commit so that whoever reads
  // again finds the new state.
  if (pruned) changed(cache_change::kSessions);
  return true;
}

// Both the token hash and the user id must match the same row. A ban does not hide the session; it
// is handed back as a flag for the caller to act on.
std::optional<SessionUser> LevelStore::sessionUser(std::int64_t userId, const std::string& tokenHash) {
  auto rows = db_->query(
      "SELECT u.name, u.banned FROM sessions s JOIN users u ON u.id = s.user_id "
      "WHERE s.token_hash = ? AND s.user_id = ?",
      {tokenHash, userId});
  if (rows.empty()) return std::nullopt;
  return SessionUser{toText(rows[0][0]), toInt(rows[0][1]) != 0};
}

// The new hash and the removal of the user's sessions are committed together, so no session opened
// with the old password outlives it. The session that asked for the change ends too.
void LevelStore::changePassword(std::int64_t userId, const std::string& passwordHash) {
  WriteTransaction tx(*db_);
  db_->query("UPDATE users SET password_hash = ? WHERE id = ?", {passwordHash, userId});
  db_->query("DELETE FROM sessions WHERE user_id = ?", {userId});
  tx.commit();
  changed(cache_change::kAll);
}

bool LevelStore::renameUser(std::int64_t userId, const std::string& newName) {
  try {
    // The unique constraint on name_key decides whether the name is free. A new spelling with the
    // user's own key is accepted, since the row does not conflict with itself.
    db_->query("UPDATE users SET name = ?, name_key = ? WHERE id = ?", {newName, nameKey(newName), userId});
  } catch (const DbError& e) {
    // A taken name is an expected outcome and becomes false; other database errors go on to the
    // caller.
    if (e.kind() == DbError::Kind::Unique) return false;
    throw;
  }
  // No row changed means there is no such user, which also gives false.
  if (db_->changes() != 1) return false;
  changed(cache_change::kAll);
  return true;
}

// Stores the batch whole or not at all: an exception from one insert skips the commit. The ids
// come back in the order of the input, and the caches are told once for the whole batch rather
// than once per level.
std::vector<std::int64_t> LevelStore::addLevels(const std::vector<NewLevel>& levels) {
  std::vector<std::int64_t> ids;
  ids.reserve(levels.size());
  WriteTransaction tx(*db_);
  for (const auto& level : levels) ids.push_back(insertLevel(level));
  tx.commit();
  changed(cache_change::kLists);
  return ids;
}

// Does not call changed(); callers do so once the row is committed, which lets addLevels report
// after its transaction. verified and replay both derive from level.replay and so agree: an empty
// one gives 0 and an empty parameter, any other gives 1 and the text.
std::int64_t LevelStore::insertLevel(const NewLevel& level) {
  auto rows = db_->query(
      "INSERT INTO levels (name, name_key, content, user_id, created_at, verified, replay) "
      "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
      {level.name, nameKey(level.name), level.content, level.userId, level.createdAt,
       static_cast<std::int64_t>(level.replay.empty() ? 0 : 1),
       level.replay.empty() ? SqlParam{} : SqlParam{level.replay}});
  return toInt(rows.at(0).at(0));
}

// Passes an empty replay, so a level added this way is stored as not verified.
std::int64_t LevelStore::addLevel(const std::string& name, const std::string& content, std::int64_t userId,
                                  std::int64_t now) {
  return addLevel(NewLevel{name, content, userId, now, {}});
}

std::int64_t LevelStore::addLevel(const NewLevel& level) {
  std::int64_t id = insertLevel(level);
  changed(cache_change::kLists);
  return id;
}

// The SQL must select id, level name and user name in that order, with verified as an optional
// fourth column. With three columns, as in listLevels, the flag reads false.
std::vector<LevelEntry> LevelStore::levelEntries(const std::string& sql, const std::vector<SqlParam>& params) {
  std::vector<LevelEntry> entries;
  auto rows = db_->query(sql, params);
  entries.reserve(rows.size());
  for (auto& row : rows)
    entries.push_back({toInt(row[0]), takeText(row[1]), takeText(row[2]), row.size() > 3 && toInt(row[3]) != 0});
  return entries;
}

// Newest means highest id, not latest created_at; ids are handed out in rising order, and sorting
// by them needs no index on the time.
std::vector<LevelEntry> LevelStore::recentLevels(int limit) {
  return levelEntries(
      "SELECT l.id, l.name, u.name, l.verified FROM levels l JOIN users u ON u.id = l.user_id "
      "ORDER BY l.id DESC LIMIT ?",
      {static_cast<std::int64_t>(limit)});
}

std::vector<LevelEntry> LevelStore::searchLevels(std::string_view text, int limit) {
  // A number is looked up both as an id and as part of a name: "123" finds level 123 and names
  // holding 123. For other text -1 stands in, which matches no generated id.
  std::int64_t id = allDigits(text) ? std::stoll(std::string(text)) : -1;
  std::string key = searchKey(text);
  // No name holds a NUL, and the index's query syntax would end its text there.
  if (key.find('\0') != std::string::npos) return {};
  const auto n = static_cast<std::int64_t>(limit);
  const bool sqlite = db_->dialect() == Dialect::Sqlite;
  static const std::string kSelect =
      "SELECT l.id, l.name, u.name, l.verified FROM levels l JOIN users u ON u.id = l.user_id WHERE ";
  // Trigram indexes need three characters; shorter keys are common enough that walking the
  // newest levels finds a page of them soon.
  if (utf8Length(key) < 3) {
    // Both functions take the key as plain text, so no wildcard needs escaping. An empty key is
    // found at position 1 of every name, so an empty search lists the newest levels.
    const char* contains = sqlite ? "instr(l.name_key, ?) > 0" : "strpos(l.name_key, ?) > 0";
    return levelEntries(kSelect + contains + " OR l.id = ? ORDER BY l.id DESC LIMIT ?", {key, id, n});
  }
  // With a limit of 20 the list holds up to 20 name matches plus the id, and the outer LIMIT trims
  // the result to 20 again. A level that matches by both name and id still appears once, because
  // IN ignores duplicates.
  if (sqlite) {
    // The newest matches come straight from the index, which walks its ids downwards.
    // One list of ids (with "OR l.id = ?" SQLite would run the index search twice).
    return levelEntries(kSelect +
                            "l.id IN (SELECT rowid FROM (SELECT rowid FROM levels_search WHERE levels_search MATCH ? "
                            "ORDER BY rowid DESC LIMIT ?) UNION ALL SELECT ?) ORDER BY l.id DESC LIMIT ?",
                        {ftsPhrase(key), n, id, n});
  }
  // The trigram index on name_key can serve this LIKE although the pattern starts with a wildcard,
  // which an ordinary index could not.
  return levelEntries(kSelect + "l.name_key LIKE ? OR l.id = ? ORDER BY l.id DESC LIMIT ?",
                      {likeContaining(key), id, n});
}

// An empty optional means there is no such level; a level with an empty body gives an empty
// string.
std::optional<std::string> LevelStore::levelContent(std::int64_t id) {
  auto rows = db_->query("SELECT content FROM levels WHERE id = ?", {id});
  if (rows.empty()) return std::nullopt;
  return toText(rows[0][0]);
}

// Gives nothing for an unknown level, one not marked verified, or one whose replay is NULL. The
// cell is tested before it is moved from, since toText would turn NULL into an empty replay.
std::optional<std::string> LevelStore::levelReplay(std::int64_t id) {
  auto rows = db_->query("SELECT replay FROM levels WHERE id = ? AND verified = 1", {id});
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return std::move(*rows[0][0]);
}

std::int64_t LevelStore::levelCount() { return toInt(db_->query("SELECT COUNT(*) FROM levels", {}).at(0).at(0)); }

// The table holds at most one row, with id 1; before the first setNews there is none and the news
// is empty.
std::string LevelStore::news() {
  auto rows = db_->query("SELECT body FROM news WHERE id = 1", {});
  return rows.empty() ? std::string() : toText(rows[0][0]);
}

// Inserts the row the first time and overwrites it afterwards. News has no cache trigger and is
// not reported through changed().
void LevelStore::setNews(const std::string& text) {
  db_->query("INSERT INTO news (id, body) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET body = excluded.body",
             {text});
}

// The key is unique, so at most one account changes. Repeating a ban still returns true, because
// the count covers matched rows even if the value stays the same; false means no account has that
// key.
bool LevelStore::setBanned(std::string_view name, bool banned) {
  db_->query("UPDATE users SET banned = ? WHERE name_key = ?",
             {static_cast<std::int64_t>(banned ? 1 : 0), nameKey(name)});
  if (db_->changes() != 1) return false;
  changed(cache_change::kAll);
  return true;
}

// The delete triggers take the name out of the search index and signal other processes; changed()
// covers this one. False means the id was not there, and then nothing is reported.
bool LevelStore::removeLevel(std::int64_t id) {
  db_->query("DELETE FROM levels WHERE id = ?", {id});
  if (db_->changes() != 1) return false;
  changed(cache_change::kAll);
  return true;
}

// Counting in a subquery keeps users without levels in the list, with a count of 0; a plain join
// would drop them.
std::vector<UserSummary> LevelStore::listUsers() {
  std::vector<UserSummary> users;
  for (auto& row : db_->query("SELECT u.id, u.name, u.email, u.banned, "
                              "(SELECT COUNT(*) FROM levels l WHERE l.user_id = u.id) FROM users u ORDER BY u.id",
                              {})) {
    users.push_back({toInt(row[0]), toText(row[1]), toText(row[2]), toInt(row[3]) != 0, toInt(row[4])});
  }
  return users;
}

// Lists all levels, oldest first and without a limit. The verified column is not selected, so that
// flag is false in these entries whatever the table holds.
std::vector<LevelEntry> LevelStore::listLevels() {
  return levelEntries("SELECT l.id, l.name, u.name FROM levels l JOIN users u ON u.id = l.user_id ORDER BY l.id", {});
}

// PostgreSQL has no counter table, as its triggers notify instead, so there the result is empty.
// The three counters come from one row in one statement and therefore belong to the same moment.
std::optional<CacheGenerations> LevelStore::cacheGenerations() {
  if (db_->dialect() != Dialect::Sqlite) return std::nullopt;
  auto rows = db_->query("SELECT lists, removals, sessions FROM cache_generation WHERE id = 1", {});
  if (rows.empty()) return std::nullopt;
  return CacheGenerations{toInt(rows[0][0]), toInt(rows[0][1]), toInt(rows[0][2])};
}

// An empty result means the checks found nothing to report; a query that fails throws instead of
// adding an entry.
std::vector<std::string> LevelStore::integrityProblems() {
  std::vector<std::string> problems;
  if (db_->dialect() == Dialect::Sqlite) {
    // SQLite answers with a single row "ok" when all is well, and otherwise with one row per
    // problem.
    for (auto& row : db_->query("PRAGMA integrity_check", {}))
      if (toText(row.at(0)) != "ok") problems.push_back(toText(row.at(0)));
    for (auto& row : db_->query("PRAGMA foreign_key_check", {}))
      problems.push_back("foreign key broken in table " + toText(row.at(0)));
  } else {
    // Here the check is just that the levels table can be read; the count itself is not used.
    db_->query("SELECT COUNT(*) FROM levels", {});
  }
  return problems;
}

}  // namespace voltea::server
