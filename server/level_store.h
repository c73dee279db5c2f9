#pragma once
// Everything the server keeps: users, sessions, failed logins, levels and the news text.
// One LevelStore wraps one database connection and is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "name_key.h"
#include "sql_connection.h"

namespace voltea::server {

struct UserRecord {
  std::int64_t id = 0;
  std::string name;
  std::string passwordHash;
  bool banned = false;
};

struct SessionUser {
  std::string name;
  bool banned = false;
};

struct LevelEntry {
  std::int64_t id = 0;
  std::string name;
  std::string author;
};

struct UserSummary {
  std::int64_t id = 0;
  std::string name;
  std::string email;
  bool banned = false;
  std::int64_t levels = 0;
};

class LevelStore {
 public:
  explicit LevelStore(std::unique_ptr<SqlConnection> db);

  // Creates missing tables; safe to run from several processes at once.
  void createSchema();

  bool createUser(const std::string& name, const std::string& email, const std::string& passwordHash,
                  std::int64_t now);  // false: the name is taken
  std::optional<UserRecord> findUser(std::string_view name);

  // Keeps only the newest sessions of the user, so repeated logins cannot grow the table forever.
  // Stores nothing and returns false when the password is no longer the one that was checked:
  // a password change during the login must end that session too.
  bool createSession(std::int64_t userId, const std::string& checkedPasswordHash, const std::string& tokenHash,
                     std::int64_t now, int keepNewest);
  std::optional<SessionUser> sessionUser(std::int64_t userId, const std::string& tokenHash);
  // Sets the hash and ends every session of the account, in one transaction.
  void changePassword(std::int64_t userId, const std::string& passwordHash);
  bool renameUser(std::int64_t userId, const std::string& newName);  // false: the name is taken

  std::int64_t addLevel(const std::string& name, const std::string& content, std::int64_t userId,
                        std::int64_t now);
  std::vector<LevelEntry> recentLevels(int limit);
  // Names holding the text (any ASCII case), or the level whose id is the text; newest first.
  std::vector<LevelEntry> searchLevels(std::string_view text, int limit);
  std::optional<std::string> levelContent(std::int64_t id);
  std::int64_t levelCount();

  std::string news();
  void setNews(const std::string& text);

  bool setBanned(std::string_view name, bool banned);  // false: no such user
  bool removeLevel(std::int64_t id);                   // false: no such level
  std::vector<UserSummary> listUsers();
  std::vector<LevelEntry> listLevels();
  // SQLite: PRAGMA integrity_check; PostgreSQL: a plain query. Returns the problems found.
  std::vector<std::string> integrityProblems();

  // For the account checks kept in their own files (login limits, sessions).
  SqlConnection& connection() { return *db_; }

 private:
  std::vector<LevelEntry> levelEntries(const std::string& sql, const std::vector<SqlParam>& params);

  std::unique_ptr<SqlConnection> db_;
};

}  // namespace voltea::server
