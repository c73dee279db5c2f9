// One frame of a level room holding N scrolling pieces and the ball, beside a plain loop over
// as many pieces doing the least a frame must do; the frame with its picture; the draw pass
// alone; the whole-state snapshot beside a copy of its bytes. After the runs a table gives each
// frame as a multiple of the plain loop, the cost per piece, and how the cost grows with N.
// Run: taskset -c 3 build/release/bench_engine --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/snapshot_codec.h"
#include "platform/services/renderer.h"
#include "shell/headless_game.h"

namespace voltea {
namespace {

constexpr int kSizes[] = {1000, 5000, 20000, 100000, 200000};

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
  std::string start;
  explicit BenchGame(int pieces) {
    dir = std::filesystem::temp_directory_path() / ("voltea-bench-engine-" + std::to_string(pieces));
    std::filesystem::remove_all(dir);
    HeadlessOptions options;
    options.dataDir = dir.string();
    game = std::make_unique<HeadlessGame>(contentWith(pieces), options);
    game->startIn("bench_level");
    game->step(2);
    start = game->world().snapshot();
  }
  ~BenchGame() {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  // Keeps the piece count steady: back to the start before many pieces have left.
  void every200(benchmark::State& state, int& since) {
    if (++since < 200) return;
    state.PauseTiming();
    game->world().restore(start);
    since = 0;
    state.ResumeTiming();
  }
};

// The least a frame must do for each piece: move it by the scroll speed, see whether it has
// left, and test the ball's box against the pieces near it.
struct PlainPiece {
  double x, y, w, h;
  bool gone;
};

void BM_PlainLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PlainPiece> pieces(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    pieces[static_cast<size_t>(i)] = {300.0 + i * 12.0, 20.0 + (i % 3) * 60.0, 50, 50, false};
  volatile double speedSource = 7.5;
  const double ballL = 190, ballT = 390, ballR = 210, ballB = 410;
  int since = 0;
  size_t hits = 0;
  for (auto _ : state) {
    const double speed = speedSource;
    for (PlainPiece& p : pieces) {
      p.x -= speed;
      p.gone |= p.x + p.w < 0;
      if (p.x < ballR && p.x + p.w > ballL && p.y < ballB && p.y + p.h > ballT) ++hits;
    }
    if (++since == 200) {
      for (int i = 0; i < n; ++i) pieces[static_cast<size_t>(i)].x = 300.0 + i * 12.0;
      since = 0;
    }
    benchmark::DoNotOptimize(pieces.data());
  }
  benchmark::DoNotOptimize(hits);
  state.SetComplexityN(state.range(0));
}

void BM_Frame(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  int since = 0;
  for (auto _ : state) {
    b.game->step();
    b.every200(state, since);
  }
  state.counters["instances"] = static_cast<double>(b.game->world().liveCount());
  state.counters["alive_ball"] = b.game->count("P_FLYNG");
  state.SetComplexityN(state.range(0));
}

// Draws nowhere: what is measured is the draw pass itself.
class NullTarget final : public DrawTarget {
 public:
  void beginFrame(Color) override {}
  void beginView(const ViewState&) override {}
  void drawBackground(const BackgroundLayer&, int, int) override {}
  Renderer& renderer() override { return renderer_; }
  void endFrame() override {}

 private:
  NullRenderer renderer_;
};

void BM_StepAndDraw(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  NullTarget target;
  int since = 0;
  for (auto _ : state) {
    b.game->world().stepAndDraw(b.game->input(), target);
    b.every200(state, since);
  }
  state.SetComplexityN(state.range(0));
}

// The draw pass alone, over a room that stays as it is.
void BM_Draw(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  NullTarget target;
  for (auto _ : state) b.game->world().draw(target);
  state.SetComplexityN(state.range(0));
}

void BM_SnapshotWrite(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string s = b.game->world().snapshot();
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SnapshotRestore(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(b.game->world().restore(b.start));
  state.counters["bytes"] = static_cast<double>(b.start.size());
}

// The decoding alone: the state read aside and dropped, never applied to the world.
void BM_SnapshotRead(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  std::string error;
  for (auto _ : state) {
    SnapshotState decoded;
    benchmark::DoNotOptimize(SnapshotCodec::read(b.game->world(), b.start, decoded, error));
  }
  state.counters["bytes"] = static_cast<double>(b.start.size());
}

// A copy of as many bytes as the snapshot of the same room has.
void BM_SnapshotMemcpy(benchmark::State& state) {
  BenchGame b(static_cast<int>(state.range(0)));
  std::string from = b.start, to(from.size(), '\0');
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.counters["bytes"] = static_cast<double>(from.size());
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
}
BENCHMARK(BM_PlainLoop)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Frame)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_StepAndDraw)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw)->Arg(5000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotWrite)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotRestore)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotRead)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotMemcpy)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Keeps the CPU time per iteration of every run (the median when runs are repeated) and
// prints the comparisons once all have run.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.report_big_o || r.report_rms) continue;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      double ns = r.GetAdjustedCPUTime() * nanosecondsPer(r.time_unit);
      times_[r.run_name.function_name][std::atol(r.run_name.args.c_str())] = ns;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto& plain = times_["BM_PlainLoop"];
    auto& frame = times_["BM_Frame"];
    if (!frame.empty()) {
      std::printf("\n%9s %12s %12s %10s %10s %8s\n", "pieces", "frame us", "plain us", "ns/piece",
                  "plain ns", "ratio");
      for (auto [n, ns] : frame) {
        double p = plain.count(n) ? plain[n] : 0;
        std::printf("%9ld %12.1f %12.1f %10.2f %10.2f %8.1f\n", n, ns / 1e3, p / 1e3, ns / n, p / n,
                    p > 0 ? ns / p : 0.0);
      }
      // Growth: least squares of log time against log pieces; 1 is linear.
      double sx = 0, sy = 0, sxx = 0, sxy = 0, k = 0;
      for (auto [n, ns] : frame) {
        double x = std::log(double(n)), y = std::log(ns);
        sx += x; sy += y; sxx += x * x; sxy += x * y; k += 1;
      }
      if (k >= 2)
        std::printf("growth: time ~ N^%.3f", (k * sxy - sx * sy) / (k * sxx - sx * sx));
      if (frame.count(1000) && frame.count(200000))
        std::printf("; cost per piece at 200000 / at 1000: %.2f",
                    (frame[200000] / 200000) / (frame[1000] / 1000));
      std::printf("\n");
    }
    auto& draw = times_["BM_StepAndDraw"];
    for (auto [n, ns] : draw) std::printf("step + draw at %ld pieces: %.2f ms\n", n, ns / 1e6);
    for (auto [n, ns] : times_["BM_Draw"])
      std::printf("draw alone at %ld pieces: %.3f ms (%.2f ns per piece)\n", n, ns / 1e6, ns / n);
    auto& copy = times_["BM_SnapshotMemcpy"];
    for (const char* name : {"BM_SnapshotWrite", "BM_SnapshotRestore", "BM_SnapshotRead"})
      for (auto [n, ns] : times_[name])
        if (copy.count(n))
          std::printf("%s at %ld pieces: %.1f us, %.1f x a memcpy of its bytes (%.1f us)\n", name, n,
                      ns / 1e3, ns / copy[n], copy[n] / 1e3);
  }

 private:
  static double nanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1;
    }
  }
  std::map<std::string, std::map<long, double>> times_;
};

}  // namespace
}  // namespace voltea

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  voltea::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
