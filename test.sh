#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and runs every test.
# One clang build serves ctest, the scripts and the fuzz targets (which link copies of the
# game's libraries built with the fuzzer's coverage), so nothing is configured or built twice.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=build/test
# A build directory configured with another compiler (GCC by hand) starts afresh: CMake cannot
# switch the compiler of an existing cache.
if grep -qs '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt" &&
   ! grep -qs '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
  echo "test.sh: $build was configured with another compiler; configuring it afresh"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVOLTEA_FUZZ=ON -DVOLTEA_BENCH=ON >/dev/null
began=$(date +%s)
# Each step says how long it took: the whole run is kept short on two cores.
took() { echo "test.sh: $1 took $(( $(date +%s) - began )) s"; began=$(date +%s); }
cmake --build "$build" -j"$(nproc)"
took "the build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export VOLTEA_FUZZ_BUILD=$build VOLTEA_LEVELS_BUILD=$build VOLTEA_KILL_BUILD=$build VOLTEA_TEST_BUILD=$build
status=0
# The determinism check's Release build uses what the tests leave of the cores (its output is
# kept; the check itself builds again, and says why, if this fails).
mkdir -p build
nice -n 19 bash scripts/test.d/replay_determinism.sh --build-only >build/determinism-build.log 2>&1 &
release_build=$!
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=1
took "ctest"
if wait "$release_build"; then
  # The level proofs solve in it (the game that replays their scripts stays the test build's).
  export VOLTEA_SOLVE_BUILD=build/determinism
else
  echo "test.sh: the Release build for the determinism check failed (build/determinism-build.log)"
fi
took "the rest of the Release build"
# Further bounded checks (fuzzing and the like), one script each.
for extra in scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra"
  bash "$extra" || status=1
  took "$extra"
done
exit $status
