#pragma once
// How a server process learns that the database changed under what it keeps in memory, whoever
// changed it (this process, another server, an admin command). SQLite: a counters row that
// triggers bump, read with one small query per look. PostgreSQL: the same triggers announce the
// change on a channel that a thread of this process listens to.

#include <memory>
#include <optional>
#include <string>

#include "level_store.h"

namespace voltea::server {

class ChangeFeed {
 public:
  // Opens its own connection(s); throws DbError when the database cannot be reached.
  static std::unique_ptr<ChangeFeed> open(const std::string& databaseUrl);
  virtual ~ChangeFeed() = default;

  // Where things stand now. Nothing while changes made elsewhere could go unseen: caches step aside.
  virtual std::optional<CacheGenerations> current() = 0;
  // This process committed a change (CacheChange bits): seen here before any announcement arrives.
  virtual void changedHere(unsigned changes) = 0;
};

}  // namespace voltea::server
