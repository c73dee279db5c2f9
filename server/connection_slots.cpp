/*
 * Keeps one entry per open connection, plus a list of the waiting ones in the order they began to
 * wait. A connection enters through open(), moves in and out of the list through setWaiting(), and
 * leaves through release(). closeLongestWaiting() only marks an entry as closing and asks it to
 * close; the entry stays until its release. One mutex guards all of this.
 */
#include "connection_slots.h"

#include <algorithm>

namespace voltea::server {

std::uint64_t ConnectionSlots::open(std::function<void()> close) {
  std::lock_guard lock(mutex_);
  std::uint64_t id = next_++;
  entries_[id].close = std::move(close);
  return id;
}

void ConnectionSlots::release(std::uint64_t slot) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(slot);
  if (found == entries_.end()) return;
  if (found->second.waiting) waiting_.erase(found->second.position);
  if (found->second.closing) --closing_;
  entries_.erase(found);
}

// Setting true again moves the connection to the back of the list. One already told to close is
// ignored, so it cannot be picked twice.
void ConnectionSlots::setWaiting(std::uint64_t slot, bool waiting) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(slot);
  if (found == entries_.end() || found->second.closing) return;
  Entry& entry = found->second;
  if (entry.waiting) waiting_.erase(entry.position);
  entry.waiting = waiting;
  if (waiting) entry.position = waiting_.insert(waiting_.end(), slot);
}

bool ConnectionSlots::closeLongestWaiting() {
  std::function<void()> close;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) return false;
    Entry& entry = entries_.at(waiting_.front());
    waiting_.pop_front();
    entry.waiting = false;
    entry.closing = true;
    ++closing_;
    close = entry.close;
  }
  // Called on a copy and without the lock, so that the callback may lead to release(), which takes
  // the same mutex.
  close();
  return true;
}

std::size_t ConnectionSlots::occupied() const {
  std::lock_guard lock(mutex_);
  return entries_.size() - closing_;
}

// With a limit of 1024, 4 database threads and 8 I/O contexts the reserve is 64 + 16 + 24 = 104,
// leaving 920 connections. A limit of 150 is not above twice the reserve, so half of it, 75, is
// used.
std::size_t ConnectionSlots::capFor(rlim_t descriptorLimit, int dbThreads, std::size_t asked, int ioContexts) {
  // Each SQLite connection holds up to three descriptors (database, -wal, -shm); each I/O
  // thread's event loop three more (its epoll, its wake-up and its timer).
  std::size_t reserve = 64 + 4 * static_cast<std::size_t>(std::max(dbThreads, 0)) +
                        3 * static_cast<std::size_t>(std::max(ioContexts, 0));
  std::size_t limit = descriptorLimit == RLIM_INFINITY ? 1 << 20 : static_cast<std::size_t>(descriptorLimit);
  std::size_t most = limit > 2 * reserve ? limit - reserve : std::max<std::size_t>(limit / 2, 1);
  return asked == 0 ? most : std::min(asked, most);
}

rlim_t ConnectionSlots::descriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  return limit.rlim_cur;
}

}  // namespace voltea::server
