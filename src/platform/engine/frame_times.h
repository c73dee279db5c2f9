#pragma once
// Measured frame times: the last few seconds for the debug overlay (their 99th percentile)
// and, when asked, every frame of the run for the headless dump.
#include <cstddef>
#include <vector>

namespace voltea {

class FrameTimes {
 public:
  // Keeps `recent` frames for the percentile; every frame too when `keepAll`.
  explicit FrameTimes(size_t recent = 300, bool keepAll = false);

  void add(double milliseconds);
  size_t count() const { return total_; }
  double last() const { return last_; }
  // The 99th percentile of the recent frames (nearest rank); 0 before the first.
  double recentP99() const;
  // Every frame of the run, in order (empty unless kept).
  const std::vector<double>& all() const { return all_; }

 private:
  std::vector<double> ring_;
  size_t next_ = 0, filled_ = 0, total_ = 0;
  double last_ = 0;
  bool keepAll_;
  std::vector<double> all_;
};

// The 99th percentile (nearest rank) of `values`; 0 for none.
double percentile99(std::vector<double> values);

}  // namespace voltea
