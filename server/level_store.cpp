#include "level_store.h"

#include <algorithm>

#include "account_schema.h"

namespace voltea::server {
namespace {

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
  created_at INTEGER NOT NULL);
-- The lists read only these columns: a covering index keeps them off the pages of the bodies.
CREATE INDEX IF NOT EXISTS levels_listing ON levels(id, name, user_id);
CREATE TABLE IF NOT EXISTS news (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  body TEXT NOT NULL);
)";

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
  created_at BIGINT NOT NULL);
-- The lists read only these columns: a covering index keeps them off the pages of the bodies.
CREATE INDEX IF NOT EXISTS levels_listing ON levels(id, name, user_id);
CREATE TABLE IF NOT EXISTS news (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  body TEXT NOT NULL);
)";

std::int64_t toInt(const std::optional<std::string>& value) {
  return value ? std::stoll(*value) : 0;
}

std::string toText(const std::optional<std::string>& value) { return value.value_or(""); }
std::string takeText(std::optional<std::string>& value) { return value ? std::move(*value) : std::string(); }

bool allDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

LevelStore::LevelStore(std::unique_ptr<SqlConnection> db) : db_(std::move(db)) {}

void LevelStore::createSchema() {
  if (db_->dialect() == Dialect::Sqlite) {
    WriteTransaction tx(*db_);
    db_->execScript(kSqliteSchema);
    upgradeAccountSchema(*db_);
    tx.commit();
    return;
  }
  // Two processes starting together must not race on CREATE TABLE IF NOT EXISTS.
  WriteTransaction tx(*db_);
  db_->execScript("SELECT pg_advisory_xact_lock(7406341)");
  db_->execScript(kPostgresSchema);
  upgradeAccountSchema(*db_);
  tx.commit();
}

bool LevelStore::createUser(const std::string& name, const std::string& email, const std::string& passwordHash,
                            std::int64_t now) {
  auto rows = db_->query(
      "INSERT INTO users (name, name_key, email, password_hash, created_at) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (name_key) DO NOTHING RETURNING id",
      {name, nameKey(name), email, passwordHash, now});
  return !rows.empty();
}

std::optional<UserRecord> LevelStore::findUser(std::string_view name) {
  // The name as typed wins: it finds an account kept apart when older keys were merged.
  auto rows = db_->query(
      "SELECT id, name, password_hash, banned FROM users WHERE name_key = ? OR name = ? "
      "ORDER BY CASE WHEN name = ? THEN 0 ELSE 1 END LIMIT 1",
      {nameKey(name), std::string(name), std::string(name)});
  if (rows.empty()) return std::nullopt;
  return UserRecord{toInt(rows[0][0]), toText(rows[0][1]), toText(rows[0][2]), toInt(rows[0][3]) != 0};
}

bool LevelStore::createSession(std::int64_t userId, const std::string& checkedPasswordHash,
                               const std::string& tokenHash, std::int64_t now, int keepNewest) {
  WriteTransaction tx(*db_);
  db_->query(
      "INSERT INTO sessions (token_hash, user_id, created_at) "
      "SELECT ?, id, ? FROM users WHERE id = ? AND password_hash = ?",
      {tokenHash, now, userId, checkedPasswordHash});
  if (db_->changes() != 1) return false;
  db_->query(
      "DELETE FROM sessions WHERE user_id = ? AND token_hash NOT IN "
      "(SELECT token_hash FROM sessions WHERE user_id = ? ORDER BY created_at DESC, token_hash LIMIT ?)",
      {userId, userId, static_cast<std::int64_t>(keepNewest)});
  tx.commit();
  return true;
}

std::optional<SessionUser> LevelStore::sessionUser(std::int64_t userId, const std::string& tokenHash) {
  auto rows = db_->query(
      "SELECT u.name, u.banned FROM sessions s JOIN users u ON u.id = s.user_id "
      "WHERE s.token_hash = ? AND s.user_id = ?",
      {tokenHash, userId});
  if (rows.empty()) return std::nullopt;
  return SessionUser{toText(rows[0][0]), toInt(rows[0][1]) != 0};
}

void LevelStore::changePassword(std::int64_t userId, const std::string& passwordHash) {
  WriteTransaction tx(*db_);
  db_->query("UPDATE users SET password_hash = ? WHERE id = ?", {passwordHash, userId});
  db_->query("DELETE FROM sessions WHERE user_id = ?", {userId});
  tx.commit();
}

bool LevelStore::renameUser(std::int64_t userId, const std::string& newName) {
  try {
    db_->query("UPDATE users SET name = ?, name_key = ? WHERE id = ?", {newName, nameKey(newName), userId});
  } catch (const DbError& e) {
    if (e.kind() == DbError::Kind::Unique) return false;
    throw;
  }
  return db_->changes() == 1;
}

std::int64_t LevelStore::addLevel(const std::string& name, const std::string& content, std::int64_t userId,
                                  std::int64_t now) {
  auto rows = db_->query(
      "INSERT INTO levels (name, name_key, content, user_id, created_at) VALUES (?, ?, ?, ?, ?) RETURNING id",
      {name, nameKey(name), content, userId, now});
  return toInt(rows.at(0).at(0));
}

std::vector<LevelEntry> LevelStore::levelEntries(const std::string& sql, const std::vector<SqlParam>& params) {
  std::vector<LevelEntry> entries;
  auto rows = db_->query(sql, params);
  entries.reserve(rows.size());
  for (auto& row : rows) entries.push_back({toInt(row[0]), takeText(row[1]), takeText(row[2])});
  return entries;
}

std::vector<LevelEntry> LevelStore::recentLevels(int limit) {
  return levelEntries(
      "SELECT l.id, l.name, u.name FROM levels l JOIN users u ON u.id = l.user_id ORDER BY l.id DESC LIMIT ?",
      {static_cast<std::int64_t>(limit)});
}

std::vector<LevelEntry> LevelStore::searchLevels(std::string_view text, int limit) {
  std::int64_t id = allDigits(text) ? std::stoll(std::string(text)) : -1;
  const char* contains = db_->dialect() == Dialect::Sqlite ? "instr(l.name_key, ?) > 0" : "strpos(l.name_key, ?) > 0";
  return levelEntries(std::string("SELECT l.id, l.name, u.name FROM levels l JOIN users u ON u.id = l.user_id "
                                  "WHERE ") +
                          contains + " OR l.id = ? ORDER BY l.id DESC LIMIT ?",
                      {nameKey(text), id, static_cast<std::int64_t>(limit)});
}

std::optional<std::string> LevelStore::levelContent(std::int64_t id) {
  auto rows = db_->query("SELECT content FROM levels WHERE id = ?", {id});
  if (rows.empty()) return std::nullopt;
  return toText(rows[0][0]);
}

std::int64_t LevelStore::levelCount() { return toInt(db_->query("SELECT COUNT(*) FROM levels", {}).at(0).at(0)); }

std::string LevelStore::news() {
  auto rows = db_->query("SELECT body FROM news WHERE id = 1", {});
  return rows.empty() ? std::string() : toText(rows[0][0]);
}

void LevelStore::setNews(const std::string& text) {
  db_->query("INSERT INTO news (id, body) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET body = excluded.body",
             {text});
}

bool LevelStore::setBanned(std::string_view name, bool banned) {
  db_->query("UPDATE users SET banned = ? WHERE name_key = ?",
             {static_cast<std::int64_t>(banned ? 1 : 0), nameKey(name)});
  return db_->changes() == 1;
}

bool LevelStore::removeLevel(std::int64_t id) {
  db_->query("DELETE FROM levels WHERE id = ?", {id});
  return db_->changes() == 1;
}

std::vector<UserSummary> LevelStore::listUsers() {
  std::vector<UserSummary> users;
  for (auto& row : db_->query("SELECT u.id, u.name, u.email, u.banned, "
                              "(SELECT COUNT(*) FROM levels l WHERE l.user_id = u.id) FROM users u ORDER BY u.id",
                              {})) {
    users.push_back({toInt(row[0]), toText(row[1]), toText(row[2]), toInt(row[3]) != 0, toInt(row[4])});
  }
  return users;
}

std::vector<LevelEntry> LevelStore::listLevels() {
  return levelEntries("SELECT l.id, l.name, u.name FROM levels l JOIN users u ON u.id = l.user_id ORDER BY l.id", {});
}

std::vector<std::string> LevelStore::integrityProblems() {
  std::vector<std::string> problems;
  if (db_->dialect() == Dialect::Sqlite) {
    for (auto& row : db_->query("PRAGMA integrity_check", {}))
      if (toText(row.at(0)) != "ok") problems.push_back(toText(row.at(0)));
    for (auto& row : db_->query("PRAGMA foreign_key_check", {}))
      problems.push_back("foreign key broken in table " + toText(row.at(0)));
  } else {
    db_->query("SELECT COUNT(*) FROM levels", {});
  }
  return problems;
}

}  // namespace voltea::server
