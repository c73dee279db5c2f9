#!/usr/bin/env bash
# Builds the level server's request fuzz target with clang (libFuzzer, ASan, UBSan) and runs it
# for a bounded time (VOLTEA_FUZZ_SECONDS, or VOLTEA_FUZZ_RUNS executions when set). Any crash,
# leak, sanitizer report or broken invariant fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${VOLTEA_FUZZ_BUILD:-build/fuzz}/server
seconds=${VOLTEA_FUZZ_SECONDS:-10}
runs=${VOLTEA_FUZZ_RUNS:-}
jobs=${VOLTEA_FUZZ_JOBS:-$(nproc)}

command -v clang++ >/dev/null || { echo "fuzz_server: clang++ is missing (scripts/packages/storage.txt)" >&2; exit 1; }
mkdir -p "$out/obj" "$out/corpus" "$out/artifacts"
# clang 14 cannot assemble coroutines under coverage with the function check of UBSan.
sanitize="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer"
libs="libpq libsodium sqlite3 icu-uc icu-i18n"
# Asio does not detect the coroutines of clang 14 with libstdc++ by itself.
# -O0 with line tables halves the build against -O1; long runs may pass VOLTEA_FUZZ_OPT=-O1.
cxx=(clang++ -std=c++20 -gline-tables-only ${VOLTEA_FUZZ_OPT:--O0} $sanitize -Iserver -Ifuzz -DBOOST_ASIO_NO_DEPRECATED -DBOOST_BEAST_USE_STD_STRING_VIEW
     -DBOOST_ASIO_HAS_CO_AWAIT=1 -DBOOST_ASIO_HAS_STD_COROUTINE=1
     $(pkg-config --cflags $libs))

objects=()
pids=()
running=0
for src in server/*.cpp; do
  [ "$src" = server/main.cpp ] && continue
  obj="$out/obj/$(basename "$src" .cpp).o"
  objects+=("$obj")
  # Rebuilt only when the source is newer, with at most $jobs compilers at once.
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find server -name '*.h' -newer "$obj" | head -n1)" ]; then
    "${cxx[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
    pids+=($!)
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); running=$((running - 1)); fi
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

"${cxx[@]}" -fsanitize=fuzzer fuzz/server_request_fuzz.cpp "${objects[@]}" $(pkg-config --libs $libs) -pthread \
  -o "$out/server_request"

bound=(-max_total_time="$seconds")
[ -n "$runs" ] && bound=(-runs="$runs")
label=${runs:+$runs runs}
echo "fuzz_server: server_request for ${label:-${seconds}s}"
if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/server_request" "${bound[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/server_request-" \
    "$out/corpus" fuzz/corpus/server_request >"$out/server_request.log" 2>&1; then
  echo "fuzz_server: server_request FAILED (log: $out/server_request.log)" >&2
  tail -n 40 "$out/server_request.log" >&2
  exit 1
fi
grep -E '^stat::number_of_executed_units' "$out/server_request.log" | sed "s/^/fuzz_server: server_request /" || true
