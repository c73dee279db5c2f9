/*
 * Keeps recent frame times in a ring that overwrites its oldest entry, and finds percentiles by
 * partial selection on a copy.
 */
#include "platform/engine/frame_times.h"

#include <algorithm>
#include <cmath>

namespace voltea {

FrameTimes::FrameTimes(size_t recent, bool keepAll) : ring_(std::max<size_t>(recent, 1)), keepAll_(keepAll) {}

void FrameTimes::add(double milliseconds) {
  last_ = milliseconds;
  ring_[next_] = milliseconds;
  next_ = (next_ + 1) % ring_.size();
  filled_ = std::min(filled_ + 1, ring_.size());
  ++total_;
  if (keepAll_) all_.push_back(milliseconds);
}

double FrameTimes::recentP99() const {
  // Until the ring has filled, only its first filled_ places hold measurements; storage order does
  // not matter to a percentile.
  return percentile99(std::vector<double>(ring_.begin(), ring_.begin() + long(filled_)));
}

double percentile99(std::vector<double> values) {
  if (values.empty()) return 0;
  // Nearest rank: the smallest value with at least 99% of the values at or below it.
  size_t rank = size_t(std::ceil(0.99 * double(values.size())));
  // Ten values give rank 10 and index 9, the largest.
  size_t k = std::clamp<size_t>(rank, 1, values.size()) - 1;
  std::nth_element(values.begin(), values.begin() + long(k), values.end());
  return values[k];
}

}  // namespace voltea
