#!/usr/bin/env bash
# Runs are a function of the level, the frame rate, the seed and the input: every built-in
# level's solver script, at 30 and 60 fps, must finish in the frame the solver found and pass
# through the same state checksum at every 100th frame in the sanitizer build and the Release
# build, through the replay runner and through the headless game alike.
# The Release build (two targets) is brought up to date first, in a folder of its own so that
# it is never a stale copy; clang when there is one, as it builds it in half the time.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test.d/lib/every_level.bash
test_build=${VOLTEA_LEVELS_BUILD:-build/test}
release_build=${VOLTEA_RELEASE_BUILD:-build/determinism}
[ -x "$test_build/voltea-replay" ] || { echo "replay_determinism: build $test_build first" >&2; exit 1; }
compilers=()
if command -v clang++ >/dev/null && [ ! -e "$release_build/CMakeCache.txt" ]; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B "$release_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOLTEA_BENCH=OFF "${compilers[@]}" >/dev/null
cmake --build "$release_build" -j"$(nproc)" --target voltea-replay voltea-solve >/dev/null
# ./test.sh builds it ahead, while the tests run, with --build-only.
[ "${1:-}" = --build-only ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s)

# One level at one frame rate: the four runs must print the same lines, led by the
# solver's finish frame.
prove() {
  local k=$1 fps=$2 script="$work/script-$1-$2.txt" log="$work/solve-$1-$2.log"
  if ! timeout 300 "$release_build/voltea-solve" "$k" --fps "$fps" --out "$script" 2>"$log"; then
    echo "FAIL level $k $fps fps: no solver script: $(cat "$log")"; return 1
  fi
  local finish
  finish=$(sed -n 's/.*finish in frame \([0-9]*\).*/\1/p' "$log")
  local n=0 first=""
  for build in "$release_build" "$test_build"; do
    for how in "" "--through-game"; do
      local out="$work/run-$k-$fps-$n.txt"
      timeout 300 "$build/voltea-replay" --level "$k" --fps "$fps" --script "$script" $how >"$out" || true
      if [ -z "$first" ]; then
        first=$out
        if [ "$(head -1 "$out")" != "finish $finish" ]; then
          echo "FAIL level $k $fps fps: solver finished in frame $finish, $build ${how:-runner}: $(head -1 "$out")"; return 1
        fi
      elif ! cmp -s "$first" "$out"; then
        echo "FAIL level $k $fps fps: $build ${how:-runner} differs:"; diff "$first" "$out" | head -5; return 1
      fi
      n=$((n + 1))
    done
  done
  echo "ok   level $k at $fps fps: finish $finish, $(grep -c checksum "$first") checksums alike in 4 runs"
}
status=0
prove_every_level "$work" || status=1
echo "replay_determinism: $(( $(date +%s) - start )) s for 31 levels at 30 and 60 fps"
exit $status
