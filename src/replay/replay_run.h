#pragma once
// Plays a replay on a fresh game, headless and in memory (no window, no sound device, no
// file of the player's): what the watch screen shows, what the determinism test compares
// and what the level server runs to see that an uploaded level can be beaten.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "replay/replay_file.h"

namespace voltea {

struct GameContent;
class KindRegistry;
class RoomRegistry;
class SpriteRegistry;
class World;
class ReplayFeeder;

// The level a replay is played on: a built-in level by number, or a user level's plain
// (unscrambled) text.
struct ReplayLevel {
  int builtIn = 0;        // 1..31; 0 for a user level
  std::string userLevel;  // plain text when builtIn is 0

  static ReplayLevel builtInLevel(int k) { return ReplayLevel{k, {}}; }
  static ReplayLevel user(std::string plain) { return ReplayLevel{0, std::move(plain)}; }
};

// The hash a replay of this level must carry; 0 for a built-in number that is none.
uint64_t replayLevelHashOf(const ReplayLevel& level);

struct ReplayLimits {
  // Frames run at most; 0: the replay's finish frame plus a second, or without a finish a
  // minute past its last event.
  int64_t maxFrames = 0;
  const std::atomic<bool>* stop = nullptr;  // checked every frame; set: the run ends
  // After each frame's step, with its number (it may set `stop`).
  std::function<void(World&, int64_t)> onFrame;
};

struct ReplayOutcome {
  bool finished = false;
  int64_t finishFrame = 0;  // the frame whose step reached the finish
  bool died = false;        // a normal-mode run ended by a death
  int64_t deathFrame = 0;
  bool stopped = false;     // ended by the stop flag
  int64_t framesRun = 0;
  std::vector<uint64_t> checksums;  // stateChecksum after frames 100, 200, ...
  std::string error;        // set when the run could not start: wrong level, bad replay
};

// The frames a run of `level` at `fps` can take at most, as the level server bounds a check:
// the level's length at its slowest speed plus a margin (0 for a level that cannot be read).
int64_t levelFrameCap(const RoomRegistry& rooms, const ReplayLevel& level, int fps);

// A replay played one frame at a time, on a game of its own: the ghost plays its best run
// alongside the level, never ahead of what it shows.
class ReplayRunner {
 public:
  ReplayRunner(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
               const ReplayLevel& level, Replay replay, ReplayLimits limits = {});
  ~ReplayRunner();
  ReplayRunner(const ReplayRunner&) = delete;
  ReplayRunner& operator=(const ReplayRunner&) = delete;

  // Plays the next frame; false, playing nothing, once the run has ended (or never started).
  bool step();
  bool ended() const { return ended_; }
  const ReplayOutcome& outcome() const { return out_; }
  // The game the replay runs in; null when it could not start.
  World* world();

 private:
  struct Game;
  std::unique_ptr<Game> game_;
  Replay replay_;
  std::unique_ptr<ReplayFeeder> feeder_;  // over replay_'s events
  InputState input_;
  ReplayLimits limits_;
  ReplayOutcome out_;
  int64_t cap_ = 0;
  int completed_ = -1, explosion_ = -1;
  bool ended_ = false;
};

// Runs `replay` on `level` from its first frame until the finish, a normal-mode death, the
// frame cap or the stop flag.
ReplayOutcome runReplay(const GameContent& content, const ReplayLevel& level, const Replay& replay,
                        const ReplayLimits& limits = {});
// The same on the registries of a running game (its ghost).
ReplayOutcome runReplay(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
                        const ReplayLevel& level, const Replay& replay, const ReplayLimits& limits = {});

}  // namespace voltea
