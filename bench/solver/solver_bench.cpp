// Time to solve one built-in level; the whole proof (31 levels at both frame rates) must stay
// within 5 minutes on the build machine.
#include <benchmark/benchmark.h>

#include "solver.h"

namespace {

void BM_SolveLevel(benchmark::State& state) {
  voltea::solve::Options options{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 240};
  int64_t frames = 0;
  for (auto _ : state) {
    auto r = voltea::solve::solve(options);
    if (!r.found) state.SkipWithError("no solution");
    frames += r.framesRun;
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void AllLevels(benchmark::internal::Benchmark* b) {
  for (int fps : {30, 60})
    for (int k = 1; k <= 31; ++k) b->Args({k, fps});
}

BENCHMARK(BM_SolveLevel)->Apply(AllLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
