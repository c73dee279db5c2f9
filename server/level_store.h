#pragma once
// Everything the server keeps: users, sessions, failed logins, levels and the news text.
// One LevelStore wraps one database connection and is used by one thread at a time.

#include <cstdint>
#include <functional>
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
  bool verified = false;  // stored with a replay the server ran to the finish
};

struct UserSummary {
  std::int64_t id = 0;
  std::string name;
  std::string email;
  bool banned = false;
  std::int64_t levels = 0;
};

struct NewLevel {
  std::string name;
  std::string content;
  std::int64_t userId = 0;
  std::int64_t createdAt = 0;
  std::string replay;  // the checked winning run (Base64); empty: stored unverified
};

// Counters that every change to what the servers keep in memory bumps (see HotCache).
struct CacheGenerations {
  std::int64_t lists = 0;     // an upload, a removal, a renamed or banned user
  std::int64_t removals = 0;  // a level removed or changed
  std::int64_t sessions = 0;  // a session ended, a user changed
  bool operator==(const CacheGenerations&) const = default;
};

// What a committed change can make stale, as bits for LevelStore::setChangeHook.
namespace cache_change {
inline constexpr unsigned kLists = 1;
inline constexpr unsigned kRemovals = 2;
inline constexpr unsigned kSessions = 4;
inline constexpr unsigned kAll = 7;
}  // namespace cache_change

// What a search compares against the levels' name_key column: the same key as names (name_key.h).
std::string searchKey(std::string_view text);

class LevelStore {
 public:
  explicit LevelStore(std::unique_ptr<SqlConnection> db);

  // Creates missing tables and indexes (also on a database made by an older server); safe to run
  // from several processes at once.
  void createSchema();
  // Called after a change this store committed could make a cached answer stale.
  void setChangeHook(std::function<void(unsigned)> hook) { changed_ = std::move(hook); }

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
  std::int64_t addLevel(const NewLevel& level);
  // Every level in one transaction (one sync to disk for them all); their ids in order.
  std::vector<std::int64_t> addLevels(const std::vector<NewLevel>& levels);
  std::vector<LevelEntry> recentLevels(int limit);
  // Names holding the text (any ASCII case), or the level whose id is the text; newest first.
  std::vector<LevelEntry> searchLevels(std::string_view text, int limit);
  std::optional<std::string> levelContent(std::int64_t id);
  // The winning run a verified level was stored with, as uploaded.
  std::optional<std::string> levelReplay(std::int64_t id);
  std::int64_t levelCount();

  std::string news();
  void setNews(const std::string& text);

  bool setBanned(std::string_view name, bool banned);  // false: no such user
  bool removeLevel(std::int64_t id);                   // false: no such level
  std::vector<UserSummary> listUsers();
  std::vector<LevelEntry> listLevels();
  // SQLite: the counters row, read in one cheap query. PostgreSQL announces changes instead.
  std::optional<CacheGenerations> cacheGenerations();
  // SQLite: PRAGMA integrity_check; PostgreSQL: a plain query. Returns the problems found.
  std::vector<std::string> integrityProblems();

  // For the account checks kept in their own files (login limits, sessions).
  SqlConnection& connection() { return *db_; }

 private:
  std::int64_t insertLevel(const NewLevel& level);
  std::vector<LevelEntry> levelEntries(const std::string& sql, const std::vector<SqlParam>& params);

  void changed(unsigned what) {
    if (changed_) changed_(what);
  }

  std::unique_ptr<SqlConnection> db_;
  std::function<void(unsigned)> changed_;
};

}  // namespace voltea::server
