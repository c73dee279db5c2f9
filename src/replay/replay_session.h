#pragma once
// What a world's replays carry across frames and rooms outside its snapshots: the seed the
// next level start takes (so a replay played back draws the same random numbers as the
// attempt it recorded), the replay being watched, and the ghost's path.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/replay_file.h"

namespace voltea {

class World;

// The next level start reseeds the random generator with `seed` instead of drawing one.
void setNextLevelSeed(World& world, uint64_t seed);
std::optional<uint64_t> takeNextLevelSeed(World& world);

// Where the ghost ball was at each frame of the best attempt.
struct GhostPose {
  double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0, imageIndex = 0;
  int sprite = -1;  // -1: no ball that frame
};
class ReplayRunner;
struct GhostPath {
  std::string source;  // the replay text it was played from
  std::vector<GhostPose> poses;  // [f - 1]: after frame f
  int fps = 30;                  // the frame rate the replay was played at
  // Plays the replay on as the ghost needs its next poses; none once the attempt has ended.
  std::shared_ptr<ReplayRunner> run;
};
// The world's ghost path (empty when there is none).
GhostPath& ghostPath(World& world);

// Whether the world plays a watched replay (no attempt of the player's then).
void setWatchingReplay(World& world, bool on);
bool watchingReplay(World& world);

// Forgets everything of `world` (its end, or a replay run's).
void forgetReplaySession(World& world);

}  // namespace voltea
