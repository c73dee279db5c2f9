// Replay runs on real levels: a solver's winning input, played by the replay runner, finishes
// in the frame the solver found and passes through the same states as the headless game
// does with the same input; input cut short, another level's replay and the stop flag end
// the run without a finish.
#include <gtest/gtest.h>

#include <atomic>

#include "level_table.h"
#include "replay/level_hash.h"
#include "replay/replay_run.h"
#include "replay/replay_session.h"
#include "replay/state_checksum.h"
#include "shell/headless_game.h"
#include "solver.h"
#include "replay/replay_input.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "storage/scrambler.h"
#include "storage/transport.h"
#include "../support/temp_dir.h"

namespace voltea {
namespace {

Replay flipsReplay(int level, int fps, const std::vector<int64_t>& flips) {
  Replay r;
  r.levelHash = replayLevelHashOf(ReplayLevel::builtInLevel(level));
  r.fps = fps;
  for (int64_t f : flips) {
    r.events.push_back({f, ReplayEvent::Type::KeyDown, Key::Space});
    r.events.push_back({f + 1, ReplayEvent::Type::KeyUp, Key::Space});
  }
  return r;
}

// The same input through the in-process headless game, as the command line plays scripts.
std::vector<uint64_t> headlessChecksums(int level, int fps, const std::vector<int64_t>& flips, int64_t frames) {
  testing::TempDir dir("replay");
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  EXPECT_TRUE(game.startIn(solve::levelRoom(level)));
  game.globals().nivelentra = game.globals().levelxd = level;
  game.globals().fraps = fps;
  setNextLevelSeed(game.world(), 0);
  std::vector<uint64_t> sums;
  size_t next = 0;
  for (int64_t f = 1; f <= frames; ++f) {
    if (next < flips.size() && flips[next] == f) {
      game.tap(Key::Space);
      ++next;
    }
    game.step();
    if (f % kChecksumInterval == 0) sums.push_back(stateChecksum(game.world()));
  }
  return sums;
}

class SolvedLevel : public ::testing::TestWithParam<int> {};

TEST_P(SolvedLevel, ReplayFinishesWhereTheSolverDidThroughTheSameStates) {
  const int fps = GetParam(), level = 1;
  solve::Result solved = solve::solve({level, fps, 120});
  ASSERT_TRUE(solved.found) << solved.why;
  Replay replay = flipsReplay(level, fps, solved.flips);
  const GameContent& content = HeadlessGame::sharedContent();

  ReplayOutcome won = runReplay(content, ReplayLevel::builtInLevel(level), replay);
  ASSERT_TRUE(won.error.empty()) << won.error;
  EXPECT_TRUE(won.finished);
  EXPECT_EQ(won.finishFrame, solved.finishFrame);
  EXPECT_EQ(won.checksums.size(), static_cast<size_t>(solved.finishFrame / kChecksumInterval));
  EXPECT_EQ(won.checksums, headlessChecksums(level, fps, solved.flips, won.finishFrame));
  // Twice in one process: nothing of one run leaks into the next.
  EXPECT_EQ(runReplay(content, ReplayLevel::builtInLevel(level), replay).checksums, won.checksums);

  // Without its last flip the run dies before the finish.
  Replay cut = flipsReplay(level, fps, {solved.flips.begin(), solved.flips.end() - 1});
  ReplayOutcome lost = runReplay(content, ReplayLevel::builtInLevel(level), cut);
  EXPECT_FALSE(lost.finished);
  EXPECT_TRUE(lost.died);
  EXPECT_LT(lost.deathFrame, solved.finishFrame);
  // Each flip one frame late changes the run.
  std::vector<int64_t> late = solved.flips;
  for (int64_t& f : late) ++f;
  EXPECT_NE(runReplay(content, ReplayLevel::builtInLevel(level), flipsReplay(level, fps, late)).finishFrame,
            solved.finishFrame);
}

INSTANTIATE_TEST_SUITE_P(BothFrameRates, SolvedLevel, ::testing::Values(30, 60));

TEST(ReplayRun, RefusesAnotherLevelsReplayAndHonoursItsCaps) {
  const GameContent& content = HeadlessGame::sharedContent();
  Replay replay = flipsReplay(2, 30, {});
  ReplayOutcome other = runReplay(content, ReplayLevel::builtInLevel(1), replay);
  EXPECT_FALSE(other.finished);
  EXPECT_EQ(other.framesRun, 0);
  EXPECT_NE(other.error.find("another level"), std::string::npos);
  EXPECT_FALSE(runReplay(content, ReplayLevel::builtInLevel(32), replay).error.empty());

  replay = flipsReplay(1, 30, {});
  std::atomic<bool> stop{true};
  ReplayOutcome stopped = runReplay(content, ReplayLevel::builtInLevel(1), replay, {0, &stop});
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.framesRun, 0);
  ReplayOutcome capped = runReplay(content, ReplayLevel::builtInLevel(1), replay, {20, nullptr});
  EXPECT_EQ(capped.framesRun, 20);
  EXPECT_FALSE(capped.finished);
}

std::string openLevel(double width) {
  LevelDraft draft;
  draft.width = width;
  return levelText(draft);
}

TEST(ReplayRun, UserLevelIsKnownByItsContentWhateverItsFlagOrForm) {
  std::string plain = openLevel(900);
  uint64_t hash = replayLevelHash(plain);
  std::string verified = "1" + plain.substr(plain.find('\n'));
  EXPECT_EQ(replayLevelHash(verified), hash);
  EXPECT_EQ(replayLevelHash(levelTextFromTransport(transportForm(plain))), hash);
  std::string crlf;
  for (char c : plain) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(replayLevelHash(crlf), hash);
  EXPECT_NE(replayLevelHash(openLevel(901)), hash);
  EXPECT_NE(*builtInReplayLevelHash("R_NIVEL_01"), *builtInReplayLevelHash("R_NIVEL_02"));
  EXPECT_FALSE(builtInReplayLevelHash("MENU_01"));
}

// A user level played in the headless game and recorded frame by frame, as the game records
// its attempts; the recording, run on the level's text, finishes in the same frame.
TEST(ReplayRun, RecordedUserLevelRunFinishesAgainAndNotWhenCut) {
  testing::TempDir dir("replay");
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  LevelDraft empty;
  empty.width = 2000;
  ASSERT_EQ(saveLevelToLibrary(game.files(), "empty", empty).result, SaveResult::Saved);
  ASSERT_TRUE(game.startIn("roo_level"));
  game.globals().thelevel = "empty";
  ReplayRecorder recorder;
  int64_t finish = 0;
  for (int64_t f = 1; f <= 400 && !finish; ++f) {
    // Keep the ball in the room: flip whenever it nears an edge.
    Instance* ball = game.first("P_FLYNG");
    bool up = game.globals().grav == 1;
    if (ball && ((!up && ball->y > 260) || (up && ball->y < 240))) game.click(400 + f % 7, 250);
    recorder.record(game.input());
    game.step();
    if (game.count("O_LEVEL_COMPLETED") > 0) finish = f;
  }
  ASSERT_GT(finish, 0);
  ASSERT_GE(recorder.events().size(), 4u);

  std::string plain = *readScrambled(game.files(), "empty.cry");
  Replay replay;
  replay.levelHash = replayLevelHash(plain);
  replay.events = recorder.events();
  const GameContent& content = HeadlessGame::sharedContent();
  ReplayOutcome run = runReplay(content, ReplayLevel::user(plain), replay, {3000, nullptr});
  ASSERT_TRUE(run.error.empty()) << run.error;
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.finishFrame, finish);
  // Through the file format too.
  auto reread = readReplay(writeReplay(replay));
  ASSERT_TRUE(reread);
  EXPECT_EQ(runReplay(content, ReplayLevel::user(plain), *reread, {3000, nullptr}).finishFrame, finish);

  // The same input without its last press does not get there.
  Replay cut = replay;
  while (cut.events.back().type != ReplayEvent::Type::Press) cut.events.pop_back();
  cut.events.pop_back();
  ReplayOutcome lost = runReplay(content, ReplayLevel::user(plain), cut, {3000, nullptr});
  EXPECT_FALSE(lost.finished);
  EXPECT_TRUE(lost.died);
  // Nor does it run on a level with another piece.
  empty.records.push_back({900, 250, 1, 1, 0, "obj_piso_01_e"});
  EXPECT_NE(runReplay(content, ReplayLevel::user(levelText(empty)), replay).error, "");
}

}  // namespace
}  // namespace voltea
