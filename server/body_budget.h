#pragma once
// Bounds the bytes held in request bodies across all connections: a body is admitted only when
// its size (announced, or the cap for a chunked one) still fits, and given back once answered.

#include <atomic>
#include <cstddef>

namespace voltea::server {

class BodyBudget {
 public:
  explicit BodyBudget(std::size_t bytes) : total_(bytes) {}
  bool take(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
      if (bytes > total_ || used > total_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
  }
  void give(std::size_t bytes) { used_ -= bytes; }
  std::size_t used() const { return used_.load(); }

 private:
  const std::size_t total_;
  std::atomic<std::size_t> used_{0};
};

class BodyShare {
 public:
  BodyShare() = default;
  BodyShare(BodyBudget& budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
  ~BodyShare() {
    if (budget_) budget_->give(bytes_);
  }
  BodyShare(BodyShare&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
  BodyShare& operator=(BodyShare&& other) noexcept {
    if (this != &other) {
      if (budget_) budget_->give(bytes_);
      budget_ = other.budget_;
      bytes_ = other.bytes_;
      other.budget_ = nullptr;
    }
    return *this;
  }

 private:
  BodyBudget* budget_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace voltea::server
