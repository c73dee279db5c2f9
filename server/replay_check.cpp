#include "replay_check.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <atomic>

#include "platform/engine/world.h"
#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/transport.h"

namespace voltea::server {
namespace {

constexpr const char* kLevelRoom = "roo_level";
// Scroll at the slowest speed, in pixels per frame at 30 and 60 fps.
constexpr double kSlowest30 = 10, kSlowest60 = 5;
// Frames between looks at the CPU clock.
constexpr std::int64_t kClockEvery = 16;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ReplayCheck verdict(ReplayVerdict v, std::string why, std::int64_t frames = 0) {
  ReplayCheck c;
  c.verdict = v;
  c.why = std::move(why);
  c.frames = frames;
  return c;
}

// Checks yield the CPU to the threads answering requests: on Linux a thread's nice value and
// policy are its own. A lower weight alone still let a check run on for milliseconds before a
// woken I/O thread got its CPU (p99 of cached answers 5 to 8 ms beside 4 checks, 1 ms idle).
void lowerThisThreadOnce(bool idleOnly) {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
  sched_param none{};
  if (idleOnly) sched_setscheduler(0, SCHED_IDLE, &none);  // refused: nice 10 stays
}

}  // namespace

const char* verdictName(ReplayVerdict v) {
  switch (v) {
    case ReplayVerdict::Finished: return "finished";
    case ReplayVerdict::NotFinished: return "not-finished";
    case ReplayVerdict::OtherLevel: return "other-level";
    case ReplayVerdict::Unreadable: return "unreadable";
    case ReplayVerdict::TooCostly: return "too-costly";
  }
  return "?";
}

ReplayCheck ReplayChecker::check(std::string_view level, std::string_view replayBase64) {
  lowerThisThreadOnce(limits_.idleOnly);
  const double started = threadCpuSeconds();
  ReplayCheck result = [&]() -> ReplayCheck {
    if (replayBase64.size() > (limits_.maxBytes + 2) / 3 * 4) return verdict(ReplayVerdict::Unreadable, "too big");
    if (!isEncodedLine(replayBase64)) return verdict(ReplayVerdict::Unreadable, "not Base64");
    ReplayReadError error;
    auto replay = readReplay(decodeLine(replayBase64), &error);
    if (!replay) return verdict(ReplayVerdict::Unreadable, "line " + std::to_string(error.line) + ": " + error.message);

    ReplayLevel played = ReplayLevel::user(levelTextFromTransport(level));
    if (replay->levelHash != replayLevelHashOf(played) || replay->gameVersion != kReplayGameVersion)
      return verdict(ReplayVerdict::OtherLevel, "level hash or game version differs");
    // A practice run restarts from checkpoints: it proves no run from the start.
    if (replay->practice) return verdict(ReplayVerdict::NotFinished, "practice run");
    if (replay->fps != 30 && replay->fps != 60) return verdict(ReplayVerdict::Unreadable, "frame rate");
    if (replay->finishFrame <= 0) return verdict(ReplayVerdict::NotFinished, "the run did not finish");

    // The level's length at its slowest speed, plus a margin, bounds the frames of any run.
    const double width = readLevelForPlay(played.userLevel).width;
    const double slowest = replay->fps == 60 ? kSlowest60 : kSlowest30;
    const double cap = std::ceil(std::max(0.0, width) / slowest) + limits_.marginSeconds * replay->fps;
    if (!(cap < static_cast<double>(kReplayMaxFrame))) return verdict(ReplayVerdict::TooCostly, "level too long");
    if (static_cast<double>(replay->finishFrame) > cap)
      return verdict(ReplayVerdict::NotFinished, "more frames than the level allows");

    // The run must stay in the level: its pause menu leads to other levels, which a run could
    // finish instead. The CPU clock is read as it goes.
    std::atomic<bool> stop{false};
    bool left = false, costly = false;
    voltea::ReplayLimits bounds;
    bounds.maxFrames = replay->finishFrame;  // a run must finish within its own frames
    bounds.stop = &stop;
    bounds.onFrame = [&](World& w, std::int64_t frame) {
      if (w.roomName() != kLevelRoom) left = true;
      else if (frame % kClockEvery == 0 && threadCpuSeconds() - started > limits_.cpuSeconds) costly = true;
      if (left || costly) stop = true;
    };
    ReplayOutcome outcome = runReplay(HeadlessGame::sharedContent(), played, *replay, bounds);
    if (!outcome.error.empty()) return verdict(ReplayVerdict::Unreadable, outcome.error);
    if (left) return verdict(ReplayVerdict::NotFinished, "left the level", outcome.framesRun);
    if (outcome.finished) return verdict(ReplayVerdict::Finished, "", outcome.finishFrame);
    if (costly) return verdict(ReplayVerdict::TooCostly, "CPU time used up", outcome.framesRun);
    if (outcome.died) return verdict(ReplayVerdict::NotFinished, "the ball died", outcome.framesRun);
    return verdict(ReplayVerdict::NotFinished, "the finish was not reached", outcome.framesRun);
  }();
  result.cpuSeconds = threadCpuSeconds() - started;
  return result;
}

}  // namespace voltea::server
