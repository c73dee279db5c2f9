/*
 * Gathers uploads in a queue and stores them in groups on one writer thread. push adds an entry
 * under the mutex and wakes write, which moves a group out and releases the lock before it calls
 * the store or a callback, so pushing continues during a transaction. If the group fails as a
 * whole, its levels are stored one by one. stop ends the loop between groups.
 */
#include "upload_queue.h"

#include <vector>

namespace voltea::server {

// thread_ is the last member declared, so the writer starts after the members it uses are built.
UploadQueue::UploadQueue(std::unique_ptr<LevelStore> store, std::size_t maxGroup, CommitGate* commitGate)
    : store_(std::move(store)), maxGroup_(maxGroup), commitGate_(commitGate), thread_([this] { write(); }) {}

UploadQueue::~UploadQueue() { stop(); }

void UploadQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Declared outside the locked block, so the dropped callbacks are destroyed after the mutex is
  // released.
  std::deque<Pending> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
  }
}

std::size_t UploadQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t UploadQueue::taken() const {
  std::lock_guard lock(mutex_);
  return taken_;
}

void UploadQueue::push(NewLevel level, Clock::time_point deadline, std::shared_ptr<Settlement> settlement,
                       Done done) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(level), deadline, std::move(settlement), std::move(done)});
  }
  wake_.notify_one();
}

void UploadQueue::write() {
  for (;;) {
    std::vector<Pending> group;
    std::vector<Pending> late;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      const auto now = Clock::now();
      while (!queue_.empty() && group.size() < maxGroup_) {
        // Its client has been told 503 (or is about to be): storing it would make its retry a copy.
        Pending& next = queue_.front();
        // begin() is asked only while the deadline holds. Late entries count in taken_ but take no
        // place in the group.
        bool begun = now <= next.deadline && (!next.settlement || next.settlement->begin());
        (begun ? group : late).push_back(std::move(next));
        queue_.pop_front();
        ++taken_;
      }
    }
    for (auto& p : late) p.done(std::make_exception_ptr(PoolBusy("upload not begun by its deadline")), 0);
    if (group.empty()) continue;
    std::vector<NewLevel> levels;
    levels.reserve(group.size());
    for (auto& p : group) levels.push_back(std::move(p.level));
    // Lives until the end of this pass, so it also covers the one-by-one storing below.
    CommitGate::Commit passing(commitGate_);
    std::vector<std::int64_t> ids;
    try {
      ids = store_->addLevels(levels);
    } catch (...) {
      // One bad upload must not sink the others: store each on its own and answer each.
      for (std::size_t i = 0; i < levels.size(); ++i) {
        const NewLevel& l = levels[i];
        try {
          group[i].done(nullptr, store_->addLevel(l));
        } catch (...) {
          group[i].done(std::current_exception(), 0);
        }
      }
      continue;
    }
    for (std::size_t i = 0; i < group.size(); ++i) group[i].done(nullptr, ids[i]);
  }
}

}  // namespace voltea::server
