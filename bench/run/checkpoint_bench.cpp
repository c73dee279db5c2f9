// Taking and restoring a practice checkpoint in a level of 2,000 pieces: a placement must not
// drop a frame at 60 fps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "run/practice.h"
#include "shell/globals.h"
#include "shell/headless_game.h"

namespace voltea {
namespace {

constexpr int kPieces = 2000;

// The controller set, the ball and 2,000 pieces: floors and ceilings with hazards, portals,
// switches and decorations between them, laid out to the right as a level is.
const GameContent& benchContent() {
  // Built on the first call and never deleted, so the returned reference stays valid for each game
  // made from it, and later runs skip the building.
  static GameContent* content = [] {
    auto* c = new GameContent();
    buildGameContent(*c);
    RoomDef def;
    def.name = "B_LEVEL";
    def.viewsEnabled = true;
    def.views[0].visible = true;
    auto place = [&](const char* kind, double x, double y) {
      def.placements.push_back(Placement{c->kinds.byName(kind)->number, x, y});
    };
    place("obj_CONTROL_TOTAL", -256, -256);
    place("P_FLYNG", 200, 250);
    const char* extras[] = {"O_ENE_01", "O_ENE_03", "O_VELOCIDAD_X2", "O_TEMA_AZUL", "O_DECO_002"};
    for (int i = 0; i < kPieces; ++i) {
      // Four pieces share one column index, and columns are 50 apart. For i = 7 the index is 1, so
      // x = 50 and the default case places extras[1], O_ENE_03, at (950, 200). 2,000 pieces give
      // 500 columns.
      double x = 50.0 * (i / 4);
      switch (i % 4) {
        case 0: place("PISO_01", x, 450); break;
        case 1: place("PISO_01", x, 0); break;
        case 2: place("PISO_02", x + 400, 300); break;
        default: place(extras[(i / 4) % 5], x + 900, 200); break;
      }
    }
    c->rooms.add(std::move(def));
    return c;
  }();
  return *content;
}

struct PracticeRun {
  std::filesystem::path dir;
  std::unique_ptr<HeadlessGame> game;
  PracticeRun() {
    // The process id keeps benchmark processes running at the same time out of each other's data.
    dir = std::filesystem::temp_directory_path() / ("voltea-bench-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    HeadlessOptions options;
    options.dataDir = dir.string();
    game = std::make_unique<HeadlessGame>(benchContent(), options);
    game->startIn("B_LEVEL");
    game->globals().save = 1;
    game->globals().nivelentra = 1;
    game->step(3);
  }
  ~PracticeRun() {
    // Members outlive the destructor's body, so without this reset the game would still exist
    // while its data directory is deleted.
    game.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_TakeCheckpoint(benchmark::State& state) {
  PracticeRun run;
  World& world = run.game->world();
  for (auto _ : state) benchmark::DoNotOptimize(writeCheckpoint(world, 2));
  // Taken after the timed loop, so this extra snapshot does not count in the result.
  state.counters["snapshot_bytes"] = static_cast<double>(world.snapshot().size());
  state.counters["instances"] = static_cast<double>(world.liveCount());
}
// Each repetition calls the function again and so starts a new game, but the content is shared.
BENCHMARK(BM_TakeCheckpoint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RestoreCheckpoint(benchmark::State& state) {
  PracticeRun run;
  World& world = run.game->world();
  // The loop restores from checkpointFile(2), so a checkpoint with the same number must be written
  // first, outside the timing.
  writeCheckpoint(world, 2);
  for (auto _ : state) benchmark::DoNotOptimize(world.restoreSnapshot(checkpointFile(2)));
  state.counters["snapshot_bytes"] = static_cast<double>(world.snapshot().size());
}
BENCHMARK(BM_RestoreCheckpoint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace voltea
