// A run in which a held press slides over the level's buttons: the pause button pauses and the
// pause menu's buttons grow under it while it is held, so the replay has to carry where the
// pointer went, not only where it went down and up. Played back, the run passes through the
// same states frame by frame.
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "platform/engine/world.h"
#include "replay/replay_input.h"
#include "replay/replay_kinds.h"
#include "replay/replay_run.h"
#include "replay/replay_session.h"
#include "replay/state_checksum.h"
#include "shell/headless_game.h"

namespace voltea {
namespace {

struct Pointer {
  int64_t frame;
  enum { Press, Move, Release, Tap } what;
  double x = 0, y = 0;
};

// Flips far from the pause button, slides onto it (it pauses), slides over Continue while
// still held and lets go there (play goes on), then flips once more.
const std::vector<Pointer> kSlideOntoPause = {
    {4, Pointer::Press, 400, 250}, {5, Pointer::Move, 200, 250}, {6, Pointer::Move, 30, 30},
    {9, Pointer::Move, 300, 320},  {11, Pointer::Move, 444, 350}, {14, Pointer::Release, 444, 350},
    {40, Pointer::Tap},
};

struct LiveRun {
  std::vector<uint64_t> checksums;  // after each frame
  Replay recorded;                  // by the level's own recorder
  std::vector<ReplayEvent> byRecorder;
  bool paused = false;
};

LiveRun playLive(int fps, int64_t frames) {
  testing::TempDir dir("replay");
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  EXPECT_TRUE(game.startIn("R_NIVEL_01"));
  game.globals().nivelentra = game.globals().levelxd = 1;
  game.globals().fraps = fps;
  // The level's first frame draws from the generator before the recorder reseeds it.
  setNextLevelSeed(game.world(), 0);
  LiveRun run;
  ReplayRecorder recorder;
  size_t next = 0;
  for (int64_t f = 1; f <= frames; ++f) {
    for (; next < kSlideOntoPause.size() && kSlideOntoPause[next].frame == f; ++next) {
      const Pointer& p = kSlideOntoPause[next];
      switch (p.what) {
        case Pointer::Press: game.press(p.x, p.y); break;
        case Pointer::Release: game.release(p.x, p.y); break;
        case Pointer::Move: game.input().pointerX = p.x, game.input().pointerY = p.y; break;
        case Pointer::Tap: game.tap(Key::Space); break;
      }
    }
    recorder.record(game.input());
    game.step();
    run.paused = run.paused || game.count("O_CONTINUE") > 0;
    run.checksums.push_back(stateChecksum(game.world()));
  }
  auto* grabber = game.world().first<O_GRABADOR>();
  EXPECT_NE(grabber, nullptr);
  if (grabber) run.recorded = grabber->replay();
  run.recorded.levelHash = replayLevelHashOf(ReplayLevel::builtInLevel(1));
  run.byRecorder = recorder.events();
  return run;
}

std::vector<uint64_t> replayed(const Replay& replay, int64_t frames) {
  std::vector<uint64_t> sums;
  ReplayLimits limits;
  limits.maxFrames = frames;
  limits.onFrame = [&](World& w, int64_t) { sums.push_back(stateChecksum(w)); };
  ReplayOutcome out = runReplay(HeadlessGame::sharedContent(), ReplayLevel::builtInLevel(1), replay, limits);
  EXPECT_TRUE(out.error.empty()) << out.error;
  return sums;
}

class HeldPointer : public ::testing::TestWithParam<int> {};

TEST_P(HeldPointer, ReplayOfAPressSlidingOntoThePauseButtonGoesTheSameWay) {
  const int64_t frames = 80;
  LiveRun live = playLive(GetParam(), frames);
  ASSERT_TRUE(live.paused) << "the slide onto the button pauses the live run";

  // Only the frames where the held pointer moved carry a move: nothing while it stays put.
  std::vector<int64_t> moves;
  for (const ReplayEvent& e : live.recorded.events)
    if (e.type == ReplayEvent::Type::Move) moves.push_back(e.frame);
  EXPECT_EQ(moves, (std::vector<int64_t>{5, 6, 9, 11}));
  EXPECT_EQ(live.recorded.version, kReplayMovesVersion);

  // Through the file, as the best replay, the ghost and the server read it.
  auto reread = readReplay(writeReplay(live.recorded));
  ASSERT_TRUE(reread);
  EXPECT_EQ(replayed(*reread, frames), live.checksums);

  // The stand-alone recorder records the same events.
  EXPECT_EQ(live.byRecorder, live.recorded.events);

  // Without its moves (as before) the replay never pauses and parts from the run.
  Replay pressesOnly = live.recorded;
  std::erase_if(pressesOnly.events, [](const ReplayEvent& e) { return e.type == ReplayEvent::Type::Move; });
  EXPECT_NE(replayed(pressesOnly, frames), live.checksums);
}

INSTANTIATE_TEST_SUITE_P(BothFrameRates, HeldPointer, ::testing::Values(30, 60));

}  // namespace
}  // namespace voltea
