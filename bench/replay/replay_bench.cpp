// What a replay check costs the level server: the solver's winning run of a built-in level at
// 60 fps, played again by the replay runner (level 5 lasts 49 s, near the minute of a long
// user level; level 1 lasts 23 s).
#include <benchmark/benchmark.h>

#include <map>

#include "replay/replay_run.h"
#include "shell/headless_game.h"
#include "solver.h"

namespace voltea {
namespace {

constexpr int kFps = 60;

const Replay& solvedReplay(int level) {
  static std::map<int, Replay> replays;
  auto it = replays.find(level);
  if (it != replays.end()) return it->second;
  solve::Result solved = solve::solve({level, kFps, 300});
  Replay replay;
  replay.fps = kFps;
  replay.levelHash = replayLevelHashOf(ReplayLevel::builtInLevel(level));
  replay.finishFrame = solved.finishFrame;
  for (int64_t f : solved.flips) {
    replay.events.push_back({f, ReplayEvent::Type::KeyDown, Key::Space});
    replay.events.push_back({f + 1, ReplayEvent::Type::KeyUp, Key::Space});
  }
  return replays[level] = replay;
}

void BM_ReplayCheck(benchmark::State& state) {
  int level = static_cast<int>(state.range(0));
  const Replay& replay = solvedReplay(level);
  if (replay.finishFrame == 0) return state.SkipWithError("no solver run");
  const GameContent& content = HeadlessGame::sharedContent();
  for (auto _ : state) {
    ReplayOutcome run = runReplay(content, ReplayLevel::builtInLevel(level), replay);
    if (!run.finished) {
      state.SkipWithError("the solver's run did not finish");
      break;
    }
    benchmark::DoNotOptimize(run.checksums.data());
  }
  state.counters["frames"] = static_cast<double>(replay.finishFrame);
}
BENCHMARK(BM_ReplayCheck)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace voltea
