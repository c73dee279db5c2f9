#pragma once
// Proves an uploaded level beatable: the winning run sent with it is played again, headless,
// with the game's own rules, and must reach the finish. Every check is bounded: the replay's
// size, its frames (the level's length at the slowest speed plus a margin) and the CPU time
// of the thread running it.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "worker_pool.h"

namespace voltea::server {

struct CheckLimits {
  std::size_t maxBytes = 1 << 20;  // the replay file, before its Base64
  double marginSeconds = 10;       // frames allowed beyond the level's length at its slowest
  double cpuSeconds = 1;           // of the checking thread, per check
};

enum class ReplayVerdict {
  Finished,     // the run reached the finish within the replay's own frames
  NotFinished,  // it died, stopped short, left the level or ran past its frames
  OtherLevel,   // recorded on another level (or on other rules)
  Unreadable,   // not Base64, not a replay, or over a cap of the reader
  TooCostly,    // the level is too long for a check, or the run used up its CPU time
};
const char* verdictName(ReplayVerdict verdict);

struct ReplayCheck {
  ReplayVerdict verdict = ReplayVerdict::Unreadable;
  std::int64_t frames = 0;  // frames played
  double cpuSeconds = 0;
  std::string why;          // for the log
};

// One worker's checker. A watchdog thread of its own reads the checking thread's CPU clock
// while a run goes on and stops the run when its time is used up.
class ReplayChecker {
 public:
  explicit ReplayChecker(CheckLimits limits = {});
  ~ReplayChecker();
  ReplayChecker(const ReplayChecker&) = delete;
  ReplayChecker& operator=(const ReplayChecker&) = delete;

  // `level`: the level's transport form as uploaded; `replayBase64`: the upload's field.
  ReplayCheck check(std::string_view level, std::string_view replayBase64);

 private:
  void watch();

  CheckLimits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;  // a run is going on, on the thread of `clock_`
  bool quitting_ = false;
  clockid_t clock_{};
  double budgetEnd_ = 0;  // the CPU time of `clock_` at which the run stops
  std::atomic<bool> stop_{false};
  std::thread watchdog_;
};

using CheckPool = WorkerPool<ReplayChecker>;

}  // namespace voltea::server
