#pragma once
// SQLite copies its write-ahead log back into the database file ("checkpoint") from whichever
// connection commits past a size: that commit then waits for the copy and its sync, which showed
// as uploads taking hundreds of milliseconds. A thread of its own does it instead, without
// blocking writers, and the server's connections leave it to that thread.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sql_connection.h"

namespace voltea::server {

class WalCheckpointer {
 public:
  // databaseUrl: "sqlite:PATH". Throws DbError when the database cannot be opened.
  explicit WalCheckpointer(const std::string& databaseUrl);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // For every other connection of this process.
  static void leaveCheckpointsToIt(SqlConnection& db);

 private:
  void run();

  std::unique_ptr<SqlConnection> db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace voltea::server
