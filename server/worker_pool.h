#pragma once
// Blocking work (database queries, password hashing) runs on its own threads so that the
// I/O threads only move bytes. Each worker owns one Resource (for the database: a connection).
// run() hands a job to a worker and resumes the awaiting coroutine on its own executor.
// A pool may bound its queue: a job that finds it full, or whose deadline passes before a
// worker takes it, fails at once with PoolBusy instead of waiting.

#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/async_result.hpp>
#include <boost/asio/associated_executor.hpp>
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
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace voltea::server {

struct PoolBusy : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class Resource>
class WorkerPool {
 public:
  using Factory = std::function<std::unique_ptr<Resource>()>;
  using Clock = std::chrono::steady_clock;

  // Opens every worker's resource before returning, so a bad database address fails at start-up.
  // maxQueued 0: the queue is unbounded.
  WorkerPool(int threads, const Factory& factory, std::size_t maxQueued = 0) : maxQueued_(maxQueued) {
    std::vector<std::unique_ptr<Resource>> resources;
    for (int i = 0; i < threads; ++i) resources.push_back(factory());
    for (auto& resource : resources)
      threads_.emplace_back([this, r = std::move(resource)]() mutable { work(*r); });
  }
  ~WorkerPool() { stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Finishes the running jobs, drops the waiting ones and joins the threads.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
    std::deque<Queued> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(jobs_);
    }
    dropped.clear();
  }

  // Whether a job handed in now would be refused; a hint, the queue may change at once.
  bool full() const {
    std::lock_guard lock(mutex_);
    return maxQueued_ != 0 && jobs_.size() >= maxQueued_;
  }

  // co_await pool.run([](Resource& r) { return ...; }); exceptions reach the awaiting coroutine.
  // Pass a named job: see the note on GCC 12 below.
  template <class Job>
  auto run(Job&& job, Clock::time_point deadline = Clock::time_point::max())
      -> boost::asio::awaitable<std::invoke_result_t<std::decay_t<Job>&, Resource&>> {
    using F = std::decay_t<Job>;
    using Result = std::invoke_result_t<F&, Resource&>;
    static_assert(std::is_default_constructible_v<Result>, "job results must be default constructible");
    // Only a plain pointer goes through async_initiate: GCC 12 miscopies closures holding
    // strings when they are passed by value into the coroutine that asio builds there.
    auto* pending = new F(std::forward<Job>(job));
    auto initiate = [this, pending, deadline](auto handler) {
      std::unique_ptr<F> owned(pending);
      auto shared = std::make_shared<decltype(handler)>(std::move(handler));
      // A null resource: the job is refused (queue full or deadline passed) and never runs.
      auto task = [shared, job = std::shared_ptr<F>(std::move(owned))](Resource* resource) {
        std::exception_ptr error;
        Result result{};
        try {
          if (!resource) throw PoolBusy("server busy");
          result = (*job)(*resource);
        } catch (...) {
          error = std::current_exception();
        }
        auto executor = boost::asio::get_associated_executor(*shared);
        boost::asio::post(executor, [shared, error, result = std::move(result)]() mutable {
          (*shared)(error, std::move(result));
        });
      };
      if (!push(task, deadline)) task(nullptr);
    };
    return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(std::exception_ptr, Result)>(
        initiate, boost::asio::use_awaitable);
  }

 private:
  struct Queued {
    std::function<void(Resource*)> job;
    Clock::time_point deadline;
  };

  bool push(std::function<void(Resource*)> job, Clock::time_point deadline) {
    {
      std::lock_guard lock(mutex_);
      if (maxQueued_ != 0 && jobs_.size() >= maxQueued_) return false;
      jobs_.push_back({std::move(job), deadline});
    }
    wake_.notify_one();
    return true;
  }

  void work(Resource& resource) {
    for (;;) {
      Queued queued;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        queued = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Nobody waits for an answer past its deadline: skip the work.
      queued.job(Clock::now() > queued.deadline ? nullptr : &resource);
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Queued> jobs_;
  const std::size_t maxQueued_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace voltea::server
