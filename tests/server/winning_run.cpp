/*
 * Builds a level and its winning replay in two passes. The first saves the draft into a temporary
 * data directory, plays it and records each click; the second feeds that recording to runReplay()
 * to learn the finish frame. Trouble is reported through GoogleTest and the run is returned all
 * the same, so a caller that needs a win has to check finishFrame.
 */
#include "winning_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/library.h"
#include "storage/transport.h"

namespace voltea::server::testing {

WinningRun winningRun(double width, int fps) {
  namespace fs = std::filesystem;
  WinningRun run;
  LevelDraft draft;
  draft.width = width;
  run.plain = levelText(draft);
  run.transport = transportForm(run.plain);

  std::string pattern = (fs::temp_directory_path() / "voltea-winning-XXXXXX").string();
  // mkdtemp() replaces the X's in place, so pattern is the directory's real name from here on.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temp dir";
  {
    HeadlessGame game(HeadlessGame::sharedContent(), HeadlessOptions::in(pattern));
    EXPECT_EQ(saveLevelToLibrary(game.files(), "ganado", draft).result, SaveResult::Saved);
    game.startIn("roo_level");
    game.globals().thelevel = "ganado";
    game.globals().fraps = fps;
    run.replay.fps = fps;
    run.replay.levelHash = replayLevelHashOf(ReplayLevel::user(run.plain));
    for (std::int64_t frame = 1; frame < 20000 && game.count("O_LEVEL_COMPLETED") == 0; ++frame) {
      Instance* ball = game.first("P_FLYNG");
      bool flipped = game.globals().grav == 1;
      // Unflipped, the ball is clicked once y passes 260, and flipped once it is under 240;
      // between the two it is left to fly.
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
  // The game was destroyed with the block above, so its directory is no longer in use.
  fs::remove_all(pattern);
  // The finish frame is the one the replay player itself reaches.
  ReplayLimits limits;
  limits.maxFrames = 20000;
  ReplayOutcome outcome =
      runReplay(HeadlessGame::sharedContent(), ReplayLevel::user(run.plain), run.replay, limits);
  EXPECT_TRUE(outcome.finished) << outcome.error << " died at " << outcome.deathFrame;
  run.replay.finishFrame = outcome.finishFrame;
  return run;
}

std::string replayField(const Replay& replay) { return encodeLine(writeReplay(replay)); }

}  // namespace voltea::server::testing
