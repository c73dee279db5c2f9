#include "wal_checkpointer.h"

#include <chrono>

namespace voltea::server {

WalCheckpointer::WalCheckpointer(const std::string& databaseUrl)
    : db_(openConnection(databaseUrl)), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WalCheckpointer::leaveCheckpointsToIt(SqlConnection& db) { db.execScript("PRAGMA wal_autocheckpoint=0"); }

void WalCheckpointer::run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
    lock.unlock();
    try {
      // PASSIVE copies what no reader still needs and never waits for writers or readers.
      db_->query("PRAGMA wal_checkpoint(PASSIVE)", {});
    } catch (const DbError&) {
      // Busy now; the next round tries again.
    }
    lock.lock();
  }
}

}  // namespace voltea::server
