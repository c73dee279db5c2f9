#pragma once
// Proves an uploaded level beatable: the winning run sent with it is played again, headless,
// with the game's own rules, and must reach the finish. Every check is bounded: the replay's
// size, its frames (the level's length at the slowest speed plus a margin) and the CPU time
// of the thread running it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "worker_pool.h"

namespace voltea::server {

struct CheckLimits {
  std::size_t maxBytes = 1 << 20;  // the replay file, before its Base64
  double marginSeconds = 10;       // frames allowed beyond the level's length at its slowest
  double cpuSeconds = 1;           // of the checking thread, per check
  // On: a check runs only on a CPU that nothing else wants (SCHED_IDLE), so that answers never
  // wait behind one; on a machine busy with other work checks may then wait long enough for
  // their uploads to answer 503. Off: nice 10, a smaller share but never none (what tests and
  // embedders get unless they ask; the server's command line turns it on).
  bool idleOnly = false;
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

// One worker's checker; its runs use no file and no network.
class ReplayChecker {
 public:
  explicit ReplayChecker(CheckLimits limits = {}) : limits_(limits) {}

  // `level`: the level's transport form as uploaded; `replayBase64`: the upload's field.
  ReplayCheck check(std::string_view level, std::string_view replayBase64);

 private:
  CheckLimits limits_;
};

using CheckPool = WorkerPool<ReplayChecker>;

}  // namespace voltea::server
