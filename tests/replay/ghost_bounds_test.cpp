// A ghost's run comes from a file (its author's, downloaded with the level): a hostile one
// that pauses at once and holds an event near the last frame a replay may have must neither
// stall the level's start nor play on past the level's length.
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "platform/engine/world.h"
#include "replay/best_replays.h"
#include "replay/level_hash.h"
#include "replay/replay_run.h"
#include "replay/replay_session.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/library.h"
#include "storage/transport.h"

namespace voltea {
namespace {

std::string openLevel(double width) {
  LevelDraft draft;
  draft.width = width;
  return levelText(draft);
}

Replay pausedForever(const std::string& plain, int fps) {
  Replay r;
  r.levelHash = replayLevelHash(plain);
  r.fps = fps;
  r.events = {{3, ReplayEvent::Type::KeyDown, Key::Escape},
              {4, ReplayEvent::Type::KeyUp, Key::Escape},
              {kReplayMaxFrame - 1, ReplayEvent::Type::KeyDown, Key::Space}};
  return r;
}

// The downloaded level `plain` raced against `run`, on a fresh game in `dir`.
std::unique_ptr<HeadlessGame> race(const testing::TempDir& dir, const std::string& plain, const Replay& run) {
  auto game = std::make_unique<HeadlessGame>(HeadlessOptions::in(dir.path()));
  EXPECT_TRUE(receiveDownloadedLevel(game->files(), "7", transportForm(plain)));
  EXPECT_TRUE(game->files().write(authorRunFileOf("downloads/7"), encodeLine(writeReplay(run))));
  EXPECT_TRUE(game->startIn("roo_level"));
  game->globals().thelevel = "downloads/7";
  return game;
}

TEST(GhostBounds, HostileRunOnAVeryLongLevelPlaysAlongAFrameAtATime) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    testing::TempDir dir("replay");
    std::string plain = openLevel(100000);
    auto game = race(dir, plain, pausedForever(plain, fps));
    game->globals().fraps = 30;
    game->step();
    ASSERT_EQ(game->count("O_FANTASMA"), 1);
    const GhostPath& path = ghostPath(game->world());
    EXPECT_LE(path.poses.size(), 3u) << "the level's first frame plays a frame or two of the ghost";
    // Paused too, the attempt goes on (a death would make it the level's best, and its ghost).
    game->step(2);
    game->tap(Key::Escape);
    game->step(58);
    // Two of a 60 fps run each frame of a 30 fps level, at most: never ahead of what it shows.
    EXPECT_LE(path.poses.size(), static_cast<size_t>(61 * fps / 30 + 1));
    EXPECT_GE(path.poses.size(), 60u);
    EXPECT_TRUE(path.run) << "paused, the ghost's run has not ended";
  }
}

TEST(GhostBounds, TheLevelsLengthBoundsTheGhostsRun) {
  const GameContent& content = HeadlessGame::sharedContent();
  // The slowest scroll is 10 pixels a frame at 30 fps and 5 at 60, with ten seconds to spare.
  std::string plain = openLevel(2000);
  EXPECT_EQ(levelFrameCap(content.rooms, ReplayLevel::user(plain), 30), 200 + 300);
  EXPECT_EQ(levelFrameCap(content.rooms, ReplayLevel::user(plain), 60), 400 + 600);
  EXPECT_EQ(levelFrameCap(content.rooms, ReplayLevel::user(openLevel(1e12)), 30), kReplayMaxFrame + 30);
  EXPECT_GT(levelFrameCap(content.rooms, ReplayLevel::builtInLevel(1), 30), 300);

  // Raced on a level that pauses as its ghost does, the ghost ends at that bound.
  testing::TempDir dir("replay");
  auto game = race(dir, plain, pausedForever(plain, 30));
  game->globals().fraps = 30;
  game->step(3);
  game->tap(Key::Escape);
  game->step(600);
  const GhostPath& path = ghostPath(game->world());
  EXPECT_EQ(path.poses.size(), 500u);
  EXPECT_FALSE(path.run);
}

}  // namespace
}  // namespace voltea
