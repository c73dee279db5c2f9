// One frame of a level room holding N scrolling pieces and the ball, and the whole-state
// snapshot of that room. Run: build/release/bench_engine
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include "shell/headless_game.h"

namespace voltea {
namespace {

// A level of `pieces` pieces: a floor under the ball, and floors, hazards, spinning hazards and
// decorations spread out ahead and above it, none in the ball's way.
const GameContent& contentWith(int pieces) {
  static std::map<int, std::unique_ptr<GameContent>> cache;
  auto& slot = cache[pieces];
  if (slot) return *slot;
  slot = std::make_unique<GameContent>();
  GameContent& c = *slot;
  buildGameContent(c);
  RoomDef room;
  room.name = "bench_level";
  auto place = [&](const char* kind, double x, double y) {
    Placement p;
    p.kind = c.kinds.byName(kind)->number;
    p.x = x;
    p.y = y;
    room.placements.push_back(p);
  };
  place("obj_CONTROL_TOTAL", -256, -256);
  place("P_FLYNG", 200, 400);
  const char* above[] = {"O_ENE_01", "O_ENE_03", "PISO_02", "O_DECO_002", "O_ENE_04"};
  int floorCount = pieces / 4;
  for (int i = 0; i < floorCount; ++i) place("PISO_01", i * 50.0, 450);
  int rest = pieces - floorCount;
  for (int i = 0; i < rest; ++i) place(above[i % 5], 300.0 + (i / 3) * 37.0, 20.0 + (i % 3) * 60.0);
  room.width = static_cast<int>(floorCount * 50);
  c.rooms.add(room);
  return c;
}

struct BenchGame {
  std::filesystem::path dir;
  std::unique_ptr<HeadlessGame> game;
  explicit BenchGame(int pieces) {
    dir = std::filesystem::temp_directory_path() / ("voltea-bench-engine-" + std::to_string(pieces));
    std::filesystem::remove_all(dir);
    HeadlessOptions options;
    options.dataDir = dir.string();
    game = std::make_unique<HeadlessGame>(contentWith(pieces), options);
    game->startIn("bench_level");
    game->step(2);
  }
  ~BenchGame() {
    game.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_Frame(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  std::string start = b.game->world().snapshot();
  int sinceRestore = 0;
  for (auto _ : state) {
    b.game->step();
    if (++sinceRestore == 200) {  // keep the piece count steady: go back before many have left
      state.PauseTiming();
      b.game->world().restore(start);
      sinceRestore = 0;
      state.ResumeTiming();
    }
  }
  state.counters["instances"] = static_cast<double>(b.game->world().liveCount());
  state.counters["alive_ball"] = b.game->count("P_FLYNG");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_SnapshotWrite(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.game->world().writeSnapshot("save1"));
  }
  b.game->files().exists("save1");  // waits for the background write
  bytes = std::filesystem::file_size(b.dir / "save1");
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotWrite)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SnapshotRestore(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  b.game->world().writeSnapshot("save1");
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.game->world().restoreSnapshot("save1"));
  }
}
BENCHMARK(BM_SnapshotRestore)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voltea
