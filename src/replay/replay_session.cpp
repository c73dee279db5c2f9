#include "replay/replay_session.h"

#include <map>
#include <mutex>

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
std::map<const World*, Session>& sessions() {
  static std::map<const World*, Session> s;
  return s;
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
  std::lock_guard<std::mutex> hold(lock());
  sessions().erase(&world);
}

}  // namespace voltea
