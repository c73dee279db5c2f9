// Scrambling throughput (goal: at least 500 MB/s), with memcpy of the same buffer timed in
// the same iterations so the figure can be read against the machine's memory speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "storage/scrambler.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_ScrambleVsMemcpy(benchmark::State& state, int direction) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<unsigned char> buffer(size), copy(size);
  for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(i * 31 + 7);
  double scrambleSeconds = 0;
  double memcpySeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    voltea::scrambleBytes(buffer.data(), size, direction);
    benchmark::ClobberMemory();
    auto scrambled = Clock::now();
    std::memcpy(copy.data(), buffer.data(), size);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    auto copied = Clock::now();
    double seconds = std::chrono::duration<double>(scrambled - start).count();
    scrambleSeconds += seconds;
    memcpySeconds += std::chrono::duration<double>(copied - scrambled).count();
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  // Share of memcpy's speed that scrambling reaches (1 = as fast as copying).
  state.counters["vs_memcpy"] = scrambleSeconds > 0 ? memcpySeconds / scrambleSeconds : 0;
  state.counters["memcpy_MB/s"] = benchmark::Counter(
      memcpySeconds > 0 ? static_cast<double>(state.iterations()) * static_cast<double>(size) /
                              memcpySeconds / 1e6
                        : 0);
}

void BM_Scramble(benchmark::State& state) { BM_ScrambleVsMemcpy(state, voltea::kScramble); }
void BM_Unscramble(benchmark::State& state) { BM_ScrambleVsMemcpy(state, voltea::kUnscramble); }

BENCHMARK(BM_Scramble)->Arg(16 << 10)->Arg(256 << 10)->Arg(4 << 20)->UseManualTime();
BENCHMARK(BM_Unscramble)->Arg(256 << 10)->UseManualTime();

}  // namespace
