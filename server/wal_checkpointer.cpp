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
  std::int64_t copiedBefore = -1;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })) {
    lock.unlock();
    try {
      // PASSIVE copies what no reader still needs and never waits for writers or readers.
      auto rows = db_->query("PRAGMA wal_checkpoint(PASSIVE)", {});
      std::int64_t copied = rows.empty() || !rows[0].at(2) ? -1 : std::stoll(*rows[0][2]);
      // While uploads keep coming a round rarely copies the whole log, and only such a round
      // syncs the database file: everything copied since the last one at once, and the commits
      // waited behind that sync for a tenth of a second. Syncing what each round copied keeps
      // every sync small, and no commit waits for this one.
      if (copied > 0 && copied != copiedBefore) db_->syncDatabaseFile();
      copiedBefore = copied;
    } catch (const DbError&) {
      // Busy now; the next round tries again.
    } catch (const std::exception&) {
      // An answer of another form: nothing to count, the next round tries again.
    }
    lock.lock();
  }
}

}  // namespace voltea::server
