#include "account_schema.h"

#include <set>
#include <string>

#include "name_key.h"

namespace voltea::server {
namespace {

bool hasMark(SqlConnection& db, const std::string& mark) {
  return !db.query("SELECT name FROM schema_marks WHERE name = ?", {mark}).empty();
}

void setMark(SqlConnection& db, const std::string& mark) {
  db.query("INSERT INTO schema_marks (name) VALUES (?) ON CONFLICT (name) DO NOTHING", {mark});
}

// Keys were ASCII-lowercased names before; now they are the look-alike keys of name_key.h.
// Two old accounts whose new keys meet (an old look-alike pair) both stay: the later one keeps
// a key of its own and is still found by its name as typed.
void rekeyNames(SqlConnection& db) {
  const std::string apart(1, '\x01');  // names never hold control characters
  auto users = db.query("SELECT id, name FROM users ORDER BY id", {});
  db.query("UPDATE users SET name_key = ? || CAST(id AS TEXT)", {apart});
  std::set<std::string> taken;
  for (auto& row : users) {
    std::string key = nameKey(row.at(1).value_or(""));
    if (!taken.insert(key).second) key += apart + row.at(0).value_or("");
    db.query("UPDATE users SET name_key = ? WHERE id = ?", {key, std::stoll(row.at(0).value_or("0"))});
  }
  for (auto& row : db.query("SELECT id, name FROM levels", {}))
    db.query("UPDATE levels SET name_key = ? WHERE id = ?",
             {nameKey(row.at(1).value_or("")), std::stoll(row.at(0).value_or("0"))});
}

}  // namespace

void upgradeAccountSchema(SqlConnection& db) {
  const bool sqlite = db.dialect() == Dialect::Sqlite;
  db.execScript(std::string("CREATE TABLE IF NOT EXISTS schema_marks (name TEXT PRIMARY KEY);"
                            "CREATE TABLE IF NOT EXISTS login_attempts ("
                            "  id ") +
                (sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY") +
                ","
                "  name_key TEXT NOT NULL,"
                "  client TEXT NOT NULL,"
                "  at BIGINT NOT NULL);"
                "CREATE INDEX IF NOT EXISTS login_attempts_by_name ON login_attempts(name_key, at);"
                "CREATE INDEX IF NOT EXISTS login_attempts_by_client ON login_attempts(client, at);"
                "CREATE INDEX IF NOT EXISTS login_attempts_by_time ON login_attempts(at);"
                "CREATE INDEX IF NOT EXISTS users_by_name ON users(name);");
  if (!hasMark(db, "name-keys-2")) {
    rekeyNames(db);
    setMark(db, "name-keys-2");
  }
  // Sessions were stored under an unkeyed hash; those rows could be matched offline by anyone
  // holding a copy of the database, so they end once and the players log in again.
  if (!hasMark(db, "session-hash-keyed")) {
    db.query("DELETE FROM sessions", {});
    setMark(db, "session-hash-keyed");
  }
}

}  // namespace voltea::server
