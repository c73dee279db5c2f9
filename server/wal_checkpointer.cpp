#include "wal_checkpointer.h"

#include <chrono>

namespace voltea::server {

WalCheckpointer::WalCheckpointer(const std::string& databaseUrl, std::int64_t maxLogFrames)
    : db_(openConnection(databaseUrl)), maxLogFrames_(maxLogFrames), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WalCheckpointer::leaveCheckpointsToIt(SqlConnection& db) { db.execScript("PRAGMA wal_autocheckpoint=0"); }

std::int64_t WalCheckpointer::checkpoint(std::int64_t& copiedBefore) {
  try {
    // PASSIVE copies what no reader still needs and never waits for writers or readers.
    auto rows = db_->query("PRAGMA wal_checkpoint(PASSIVE)", {});
    if (rows.empty() || rows[0].size() < 3 || !rows[0][1] || !rows[0][2]) return -1;
    std::int64_t frames = std::stoll(*rows[0][1]);
    std::int64_t copied = std::stoll(*rows[0][2]);
    // Left to SQLite, the database file is synced only by a round that copies the whole log:
    // everything copied since the last one at once, and the commits waited behind that sync for
    // a tenth of a second. Syncing what each round copied keeps every sync small, and no commit
    // waits for this one.
    if (copied > 0 && copied != copiedBefore) db_->syncDatabaseFile();
    copiedBefore = copied;
    return frames;
  } catch (const DbError&) {
    return -1;  // busy now; the next round tries again
  } catch (const std::exception&) {
    return -1;  // an answer of another form: the next round tries again
  }
}

void WalCheckpointer::run() {
  std::int64_t copiedBefore = -1;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
    lock.unlock();
    std::int64_t frames = checkpoint(copiedBefore);
    if (frames > maxLogFrames_) {
      CommitGate::Quiet quiet(commitGate_);
      checkpoint(copiedBefore);
    }
    lock.lock();
  }
}

}  // namespace voltea::server
