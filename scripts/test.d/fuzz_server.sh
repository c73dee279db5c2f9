#!/usr/bin/env bash
# Builds the level server's request fuzz target with clang (libFuzzer, ASan, UBSan) and runs it
# for a bounded time (VOLTEA_FUZZ_SECONDS, or VOLTEA_FUZZ_RUNS executions when set). Any crash,
# leak, sanitizer report or broken invariant fails the run. ./test.sh passes its own build in
# VOLTEA_FUZZ_BUILD, which has the target already.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${VOLTEA_FUZZ_BUILD:-build/fuzz}
out=$build/fuzz-server
seconds=${VOLTEA_FUZZ_SECONDS:-10}
runs=${VOLTEA_FUZZ_RUNS:-}

source scripts/test.d/lib/fuzz_build.bash
fuzz_build "$build" fuzz_server_request
mkdir -p "$out/corpus" "$out/artifacts"

bound=(-max_total_time="$seconds")
[ -n "$runs" ] && bound=(-runs="$runs")
label=${runs:+$runs runs}
echo "fuzz_server: server_request for ${label:-${seconds}s}"
if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/server_request" "${bound[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/server_request-" \
    "$out/corpus" fuzz/corpus/server_request >"$out/server_request.log" 2>&1; then
  echo "fuzz_server: server_request FAILED (log: $out/server_request.log)" >&2
  tail -n 40 "$out/server_request.log" >&2
  exit 1
fi
grep -E '^stat::number_of_executed_units' "$out/server_request.log" | sed "s/^/fuzz_server: server_request /" || true
