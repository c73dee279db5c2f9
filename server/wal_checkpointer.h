#pragma once
// SQLite copies its write-ahead log back into the database file ("checkpoint") from whichever
// connection commits past a size: that commit then waits for the copy and its sync, which showed
// as uploads taking hundreds of milliseconds. A thread of its own does it instead, without
// blocking writers, and the server's connections leave it to that thread.
//
// A round copies the whole log, after which the next commit starts the log from its beginning
// again, only when no commit lands while it copies. Under steady uploads that hardly happens and
// the log grew by hundreds of megabytes a minute; past maxLogFrames the thread takes the upload
// writer's commit gate for one round, which then copies the little left since the last round.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "commit_gate.h"
#include "sql_connection.h"

namespace voltea::server {

class WalCheckpointer {
 public:
  // databaseUrl: "sqlite:PATH". Throws DbError when the database cannot be opened.
  explicit WalCheckpointer(const std::string& databaseUrl, std::int64_t maxLogFrames = 16384);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // For every other connection of this process.
  static void leaveCheckpointsToIt(SqlConnection& db);

  // For the upload writer (UploadQueue).
  CommitGate& commitGate() { return commitGate_; }

 private:
  void run();
  // One PASSIVE round; the frames in the log, or -1 when SQLite did not say.
  std::int64_t checkpoint(std::int64_t& copiedBefore);

  std::unique_ptr<SqlConnection> db_;
  std::int64_t maxLogFrames_;
  CommitGate commitGate_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace voltea::server
