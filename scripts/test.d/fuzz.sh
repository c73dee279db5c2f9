#!/usr/bin/env bash
# Builds the storage fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a
# bounded time. Any crash, leak, sanitizer report or broken invariant fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${VOLTEA_FUZZ_BUILD:-build/fuzz}
seconds=${VOLTEA_FUZZ_SECONDS:-20}
targets=(level_reader transport scrambler)

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/packages/storage.txt)" >&2; exit 1; }
mkdir -p "$out/obj"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cxx=(clang++ -std=c++20 -g -O1 $sanitize -Isrc -Itests/storage -Ifuzz $(pkg-config --cflags libsodium))

objects=()
pids=()
for src in src/storage/*.cpp src/platform/services/files.cpp; do
  # The loaders are game objects: they need the engine, which the targets do not.
  [ "$src" = src/storage/level_loaders.cpp ] && continue
  obj="$out/obj/$(echo "$src" | tr '/' '_').o"
  "${cxx[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
  pids+=($!)
  objects+=("$obj")
done
for pid in "${pids[@]}"; do wait "$pid"; done

status=0
for target in "${targets[@]}"; do
  "${cxx[@]}" -fsanitize=fuzzer "fuzz/${target}_fuzz.cpp" "${objects[@]}" \
    $(pkg-config --libs libsodium) -o "$out/$target"
  corpus="$out/corpus/$target"
  mkdir -p "$corpus" "$out/artifacts"
  echo "fuzz: $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$out/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
      "$corpus" "fuzz/corpus/$target" >"$out/$target.log" 2>&1; then
    echo "fuzz: $target FAILED (log: $out/$target.log)" >&2
    tail -n 40 "$out/$target.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$out/$target.log" | sed "s/^/fuzz: $target /" || true
  fi
done
exit $status
