#include "replay/replay_session.h"

#include <map>
#include <mutex>

#include "replay/replay_run.h"

namespace voltea {

namespace {

struct Session {
  std::optional<uint64_t> nextSeed;
  GhostPath ghost;
  bool watching = false;
};

// Level servers play many replays at once, one world a thread.
std::mutex& lock() {
  static std::mutex m;
  return m;
}
// Never destroyed: a ghost's game still held at exit forgets its own session as it goes.
std::map<const World*, Session>& sessions() {
  static auto* s = new std::map<const World*, Session>;
  return *s;
}

}  // namespace

void setNextLevelSeed(World& world, uint64_t seed) {
  std::lock_guard<std::mutex> hold(lock());
  sessions()[&world].nextSeed = seed;
}

std::optional<uint64_t> takeNextLevelSeed(World& world) {
  std::lock_guard<std::mutex> hold(lock());
  auto it = sessions().find(&world);
  if (it == sessions().end()) return std::nullopt;
  return std::exchange(it->second.nextSeed, std::nullopt);
}

GhostPath& ghostPath(World& world) {
  std::lock_guard<std::mutex> hold(lock());
  // Map nodes stay put: the reference outlives the lock.
  return sessions()[&world].ghost;
}

void setWatchingReplay(World& world, bool on) {
  std::lock_guard<std::mutex> hold(lock());
  sessions()[&world].watching = on;
}

bool watchingReplay(World& world) {
  std::lock_guard<std::mutex> hold(lock());
  auto it = sessions().find(&world);
  return it != sessions().end() && it->second.watching;
}

void forgetReplaySession(World& world) {
  Session gone;
  {
    std::lock_guard<std::mutex> hold(lock());
    auto it = sessions().find(&world);
    if (it == sessions().end()) return;
    gone = std::move(it->second);
    sessions().erase(it);
  }
  // The ghost's own game ends here, and forgets its session in turn: not under the lock.
}

}  // namespace voltea
