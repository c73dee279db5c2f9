#pragma once
// Uploads go to one writer thread that stores whatever has queued up meanwhile in one
// transaction: one sync to disk for the group, and no writers queueing on the database's write
// lock. Each upload is answered only after the transaction holding it has committed.

#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "commit_gate.h"
#include "level_store.h"
#include "request.h"
#include "worker_pool.h"

namespace voltea::server {

class UploadQueue {
 public:
  using Done = std::function<void(std::exception_ptr, std::int64_t)>;
  using Clock = std::chrono::steady_clock;

  // commitGate: held around each group's transaction, so that another part of the process can
  // have a moment without upload commits (see WalCheckpointer); none: no such moments.
  UploadQueue(std::unique_ptr<LevelStore> store, std::size_t maxGroup = 256, CommitGate* commitGate = nullptr);
  ~UploadQueue();
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  // Finishes the group being written, drops the waiting uploads (never answered) and joins.
  void stop();

  // The new level's id once it is stored; a database error reaches the awaiting coroutine.
  // An upload the writer has not taken by its deadline, or whose client has been told 503
  // (settlement), is not stored: PoolBusy. Takes a named level and settlement: GCC 12 miscopies
  // temporaries that live across a co_await.
  boost::asio::awaitable<std::int64_t> add(NewLevel& level, Clock::time_point deadline,
                                           const std::shared_ptr<Settlement>& settlement) {
    // Only a plain pointer goes through async_initiate (see WorkerPool::run).
    auto* pending = new NewLevel(std::move(level));
    auto initiate = [this, pending, deadline, settlement](auto handler) {
      std::unique_ptr<NewLevel> owned(pending);
      auto shared = std::make_shared<decltype(handler)>(std::move(handler));
      push(std::move(*owned), deadline, settlement, [shared](std::exception_ptr error, std::int64_t id) {
        auto executor = boost::asio::get_associated_executor(*shared);
        boost::asio::post(executor, [shared, error, id]() mutable { (*shared)(error, id); });
      });
    };
    return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(std::exception_ptr, std::int64_t)>(
        initiate, boost::asio::use_awaitable);
  }
  boost::asio::awaitable<std::int64_t> add(NewLevel& level) {
    static const std::shared_ptr<Settlement> kNone;
    return add(level, Clock::time_point::max(), kNone);
  }

  // Uploads queued and not yet taken by the writer, and taken so far (for tests).
  std::size_t waiting() const;
  std::size_t taken() const;

 private:
  struct Pending {
    NewLevel level;
    Clock::time_point deadline;
    std::shared_ptr<Settlement> settlement;
    Done done;
  };
  void push(NewLevel level, Clock::time_point deadline, std::shared_ptr<Settlement> settlement, Done done);
  void write();

  std::unique_ptr<LevelStore> store_;
  std::size_t maxGroup_;
  CommitGate* commitGate_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::size_t taken_ = 0;
  std::thread thread_;
};

}  // namespace voltea::server
