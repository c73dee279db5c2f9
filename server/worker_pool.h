#pragma once
// Blocking work (database queries, password hashing) runs on its own threads so that the
// I/O threads only move bytes. Each worker owns one Resource (for the database: a connection).
// run() hands a job to a worker and resumes the awaiting coroutine on its own executor.

#include <utility>  // before asio: its awaitable.hpp uses std::exchange

#include <boost/asio/async_result.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace voltea::server {

template <class Resource>
class WorkerPool {
 public:
  using Factory = std::function<std::unique_ptr<Resource>()>;

  // Opens every worker's resource before returning, so a bad database address fails at start-up.
  WorkerPool(int threads, const Factory& factory) {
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
    std::deque<std::function<void(Resource*)>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(jobs_);
    }
    dropped.clear();
  }

  // co_await pool.run([](Resource& r) { return ...; }); exceptions reach the awaiting coroutine.
  // Pass a named job: see the note on GCC 12 below.
  template <class Job>
  auto run(Job&& job) -> boost::asio::awaitable<std::invoke_result_t<std::decay_t<Job>&, Resource&>> {
    using F = std::decay_t<Job>;
    using Result = std::invoke_result_t<F&, Resource&>;
    static_assert(std::is_default_constructible_v<Result>, "job results must be default constructible");
    // Only a plain pointer goes through async_initiate: GCC 12 miscopies closures holding
    // strings when they are passed by value into the coroutine that asio builds there.
    auto* pending = new F(std::forward<Job>(job));
    auto initiate = [this, pending](auto handler) {
      std::unique_ptr<F> owned(pending);
      auto shared = std::make_shared<decltype(handler)>(std::move(handler));
      push([shared, job = std::shared_ptr<F>(std::move(owned))](Resource* resource) {
        std::exception_ptr error;
        Result result{};
        try {
          result = (*job)(*resource);
        } catch (...) {
          error = std::current_exception();
        }
        auto executor = boost::asio::get_associated_executor(*shared);
        boost::asio::post(executor, [shared, error, result = std::move(result)]() mutable {
          (*shared)(error, std::move(result));
        });
      });
    };
    return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(std::exception_ptr, Result)>(
        initiate, boost::asio::use_awaitable);
  }

 private:
  void push(std::function<void(Resource*)> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  void work(Resource& resource) {
    for (;;) {
      std::function<void(Resource*)> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job(&resource);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void(Resource*)>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace voltea::server
