# Sourced by the fuzz scripts: fuzz_build DIR TARGET... makes DIR a clang build with the fuzz
# targets (configured here unless it already is one, as ./test.sh's own build) and builds TARGETs.
fuzz_build() {
  local out=$1
  shift
  command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/packages/storage.txt)" >&2; return 1; }
  if [ -n "${VOLTEA_FUZZ_FLAGS:-}" ] || ! grep -qs '^VOLTEA_FUZZ:BOOL=ON' "$out/CMakeCache.txt"; then
    # Unoptimised with line tables only: the build takes half the time of -O1, and a bounded
    # run needs coverage more than speed (long runs: VOLTEA_FUZZ_FLAGS="-O1 -gline-tables-only").
    cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVOLTEA_FUZZ=ON -DVOLTEA_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="${VOLTEA_FUZZ_FLAGS:--O0 -gline-tables-only}" >/dev/null
  fi
  cmake --build "$out" -j"$(nproc)" --target "$@"
}
