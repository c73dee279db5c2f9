#!/usr/bin/env bash
# Kills the game's writers with SIGKILL at random moments of a profile write and of a library
# save (bench/storage/kill_soak.cpp), then starts the game on what each kill left: the profile
# reads back whole, every listed level reads back whole, no level file is unlisted, and no
# temporary file outlives the start-up. Bounded to a few seconds; the full run is
# `storage_kill_soak --kills 300`.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${VOLTEA_KILL_BUILD:-build/test}
soak="$build/storage_kill_soak"
[ -x "$soak" ] || { echo "storage_kill: build $soak first" >&2; exit 1; }
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$soak" --kills "${VOLTEA_KILLS:-40}" --seed "$RANDOM"
