// What a replay check costs: a 60-second user level at 60 fps (3600 frames) played from its
// recorded input, and the solver's run of built-in level 1, as the level server runs them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "replay/level_hash.h"
#include "replay/replay_input.h"
#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "solver.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

struct Recorded {
  std::string plain;
  Replay replay;
  int64_t finish = 0;
};

// An open level a minute long at 60 fps, held in the room by flips near its edges, with
// pieces along the way as a player's level has them (out of the ball's path).
Recorded minuteLevel() {
  Recorded out;
  std::string dir = (std::filesystem::temp_directory_path() / "voltea-bench-replay").string();
  std::filesystem::create_directories(dir);
  {
    HeadlessGame game(HeadlessOptions::in(dir));
    LevelDraft draft;
    draft.width = 27200;
    for (int i = 0; i < 300; ++i) draft.records.push_back({600.0 + 88 * i, i % 2 ? -200.0 : 700.0, 1, 1, 0, "obj_piso_01_e"});
    saveLevelToLibrary(game.files(), "minute", draft);
    game.startIn("roo_level");
    game.globals().thelevel = "minute";
    game.globals().fraps = 60;
    ReplayRecorder recorder;
    for (int64_t f = 1; f <= 5000 && !out.finish; ++f) {
      Instance* ball = game.first("P_FLYNG");
      bool up = game.globals().grav == 1;
      if (ball && ((!up && ball->y > 260) || (up && ball->y < 240))) game.click(400, 250);
      recorder.record(game.input());
      game.step();
      if (game.count("O_LEVEL_COMPLETED") > 0) out.finish = f;
    }
    out.plain = *readScrambled(game.files(), "minute.cry");
    out.replay.events = recorder.events();
  }
  std::filesystem::remove_all(dir);
  out.replay.fps = 60;
  out.replay.levelHash = replayLevelHash(out.plain);
  return out;
}

void BM_MinuteUserLevel(benchmark::State& state) {
  static const Recorded level = minuteLevel();
  const GameContent& content = HeadlessGame::sharedContent();
  for (auto _ : state) {
    ReplayOutcome run = runReplay(content, ReplayLevel::user(level.plain), level.replay, {level.finish + 60, nullptr});
    if (!run.finished) state.SkipWithError("the recorded run did not finish");
    benchmark::DoNotOptimize(run.checksums.data());
  }
  state.counters["frames"] = static_cast<double>(level.finish);
}
BENCHMARK(BM_MinuteUserLevel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_BuiltInLevel1(benchmark::State& state) {
  static const solve::Result solved = solve::solve({1, 60, 120});
  Replay replay;
  replay.fps = 60;
  replay.levelHash = replayLevelHashOf(ReplayLevel::builtInLevel(1));
  for (int64_t f : solved.flips) {
    replay.events.push_back({f, ReplayEvent::Type::KeyDown, Key::Space});
    replay.events.push_back({f + 1, ReplayEvent::Type::KeyUp, Key::Space});
  }
  const GameContent& content = HeadlessGame::sharedContent();
  for (auto _ : state) {
    ReplayOutcome run = runReplay(content, ReplayLevel::builtInLevel(1), replay);
    if (!run.finished) state.SkipWithError("the solver's run did not finish");
  }
  state.counters["frames"] = static_cast<double>(solved.finishFrame);
}
BENCHMARK(BM_BuiltInLevel1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace voltea
