#pragma once
// Lets one part of the process have a moment without commits from another: the upload writer
// passes through the gate around each commit; the WAL checkpointer closes it for one round. A
// closing waits for the commit under way and keeps the next one out until it opens again, so a
// writer that never pauses cannot starve it.

#include <condition_variable>
#include <mutex>

namespace voltea::server {

class CommitGate {
 public:
  class Commit {
   public:
    explicit Commit(CommitGate* gate) : gate_(gate) {
      if (gate_) gate_->enter();
    }
    ~Commit() {
      if (gate_) gate_->leave();
    }
    Commit(const Commit&) = delete;
    Commit& operator=(const Commit&) = delete;

   private:
    CommitGate* gate_;
  };

  class Quiet {
   public:
    explicit Quiet(CommitGate& gate) : gate_(gate) { gate_.close(); }
    ~Quiet() { gate_.open(); }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    CommitGate& gate_;
  };

 private:
  void enter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !closed_; });
    ++committing_;
  }
  void leave() {
    {
      std::lock_guard lock(mutex_);
      --committing_;
    }
    changed_.notify_all();
  }
  void close() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !closed_; });
    closed_ = true;
    changed_.wait(lock, [this] { return committing_ == 0; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      closed_ = false;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int committing_ = 0;
  bool closed_ = false;
};

}  // namespace voltea::server
