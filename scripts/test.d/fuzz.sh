#!/usr/bin/env bash
# Builds the game's fuzz targets with clang (libFuzzer, ASan, UBSan; the game itself with
# coverage) and runs each for a bounded time, as many at once as there are cores. Any crash,
# leak, sanitizer report or broken invariant fails the run. ./test.sh passes its own build in
# VOLTEA_FUZZ_BUILD, which has the targets already.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${VOLTEA_FUZZ_BUILD:-build/fuzz}
seconds=${VOLTEA_FUZZ_SECONDS:-20}
jobs=${VOLTEA_FUZZ_JOBS:-$(nproc)}
targets=(snapshot client_answers level_reader transport scrambler script library replay)

source scripts/test.d/lib/fuzz_build.bash
fuzz_build "$out" fuzz_all

run() {
  local target=$1 len=8192
  [ "$target" = snapshot ] && len=16384  # real snapshots of a first screen are ~12 KB
  local corpus="$out/corpus/$target"
  mkdir -p "$corpus" "$out/artifacts"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$out/fuzz/$target" -max_total_time="$seconds" -max_len="$len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
      "$corpus" "fuzz/corpus/$target" >"$out/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$out/$target.log" | sed "s/^/fuzz: $target /" || true
  else
    echo "fuzz: $target FAILED (log: $out/$target.log)" >&2
    tail -n 40 "$out/$target.log" >&2
    return 1
  fi
}

echo "fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
status=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
