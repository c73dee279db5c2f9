#include "replay_check.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/transport.h"

namespace voltea::server {
namespace {

// Scroll at the slowest speed, in pixels per frame at 30 and 60 fps.
constexpr double kSlowest30 = 10, kSlowest60 = 5;
// How often the watchdog reads the CPU clock of a running check.
constexpr auto kWatchEvery = std::chrono::milliseconds(2);

double cpuSeconds(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ReplayCheck verdict(ReplayVerdict v, std::string why, std::int64_t frames = 0) {
  ReplayCheck c;
  c.verdict = v;
  c.why = std::move(why);
  c.frames = frames;
  return c;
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

ReplayChecker::ReplayChecker(CheckLimits limits) : limits_(limits), watchdog_([this] { watch(); }) {}

ReplayChecker::~ReplayChecker() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  watchdog_.join();
}

void ReplayChecker::watch() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quitting_ || running_; });
    if (quitting_) return;
    while (running_ && !quitting_) {
      if (cpuSeconds(clock_) >= budgetEnd_) stop_ = true;
      wake_.wait_for(lock, kWatchEvery);
    }
  }
}

ReplayCheck ReplayChecker::check(std::string_view level, std::string_view replayBase64) {
  clockid_t clock{};
  if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_THREAD_CPUTIME_ID;
  const double started = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  ReplayCheck result = [&]() -> ReplayCheck {
    if (replayBase64.size() > (limits_.maxBytes + 2) / 3 * 4) return verdict(ReplayVerdict::Unreadable, "too big");
    if (!isEncodedLine(replayBase64)) return verdict(ReplayVerdict::Unreadable, "not Base64");
    std::string text = decodeLine(replayBase64);
    ReplayReadError error;
    auto replay = readReplay(text, &error);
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

    {
      std::lock_guard lock(mutex_);
      stop_ = false;
      clock_ = clock;
      budgetEnd_ = started + limits_.cpuSeconds;
      running_ = true;
    }
    wake_.notify_all();
    voltea::ReplayLimits bounds;
    bounds.maxFrames = replay->finishFrame;  // the run must finish within its own frames
    bounds.stop = &stop_;
    struct Watched {
      ReplayChecker& c;
      ~Watched() {
        std::lock_guard lock(c.mutex_);
        c.running_ = false;
      }
    } watched{*this};
    ReplayOutcome outcome = runReplay(HeadlessGame::sharedContent(), played, *replay, bounds);
    if (!outcome.error.empty()) return verdict(ReplayVerdict::Unreadable, outcome.error, outcome.framesRun);
    if (outcome.stopped) return verdict(ReplayVerdict::TooCostly, "CPU time used up", outcome.framesRun);
    if (outcome.finished && outcome.finishFrame <= replay->finishFrame)
      return verdict(ReplayVerdict::Finished, "", outcome.finishFrame);
    if (outcome.died) return verdict(ReplayVerdict::NotFinished, "the ball died", outcome.framesRun);
    return verdict(ReplayVerdict::NotFinished, "the finish was not reached", outcome.framesRun);
  }();
  result.cpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - started;
  return result;
}

}  // namespace voltea::server
