#pragma once
// A user level and a real winning run of it, found by playing the game: the ball is flipped
// whenever it nears the edge it falls towards, and the clicks become the replay's events.
#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/library.h"
#include "storage/transport.h"

namespace voltea::testing {

struct WinningRun {
  std::string plain;      // the level file's plain text
  std::string transport;  // as uploaded
  Replay replay;          // finishes the level at replay.finishFrame
};

// An empty level `width` pixels wide, played at `fps`.
inline WinningRun winningRun(double width, int fps = 30) {
  WinningRun run;
  LevelDraft draft;
  draft.width = width;
  run.plain = levelText(draft);
  run.transport = transportForm(run.plain);

  {
    TempDir dir("winning_run");
    HeadlessGame game(HeadlessGame::sharedContent(), HeadlessOptions::in(dir.path()));
    EXPECT_EQ(saveLevelToLibrary(game.files(), "ganado", draft).result, SaveResult::Saved);
    game.startIn("roo_level");
    game.globals().thelevel = "ganado";
    game.globals().fraps = fps;
    run.replay.fps = fps;
    run.replay.levelHash = replayLevelHashOf(ReplayLevel::user(run.plain));
    for (std::int64_t frame = 1; frame < 20000 && game.count("O_LEVEL_COMPLETED") == 0; ++frame) {
      Instance* ball = game.first("P_FLYNG");
      bool flipped = game.globals().grav == 1;
      if (ball && ((!flipped && ball->y > 260) || (flipped && ball->y < 240))) {
        game.click(400, 250);
        ReplayEvent press;
        press.frame = frame;
        press.type = ReplayEvent::Type::Press;
        press.x = 400;
        press.y = 250;
        ReplayEvent release = press;
        release.frame = frame + 1;
        release.type = ReplayEvent::Type::Release;
        run.replay.events.push_back(press);
        run.replay.events.push_back(release);
      }
      game.step();
    }
  }
  // The finish frame is the one the replay player itself reaches.
  ReplayLimits limits;
  limits.maxFrames = 20000;
  ReplayOutcome outcome =
      runReplay(HeadlessGame::sharedContent(), ReplayLevel::user(run.plain), run.replay, limits);
  EXPECT_TRUE(outcome.finished) << outcome.error << " died at " << outcome.deathFrame;
  run.replay.finishFrame = outcome.finishFrame;
  return run;
}

// The replay file as the upload's field carries it.
inline std::string replayField(const Replay& replay) { return encodeLine(writeReplay(replay)); }

}  // namespace voltea::testing
