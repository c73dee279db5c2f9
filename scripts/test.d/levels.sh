#!/usr/bin/env bash
# Proves every built-in level beatable at 30 and 60 fps through the command lines: voltea-solve
# prints a script, `voltea --headless` replays it, and the dump must show the completion
# screen and the level's completion flag. Prints the solving time of each level.
# VOLTEA_SOLVE_BUILD may name a faster build for the solving (runs come out the same in every
# build: replay_determinism.sh proves it); the game replaying the script is always $build's.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test.d/lib/every_level.bash
build=${VOLTEA_LEVELS_BUILD:-build/test}
solve="${VOLTEA_SOLVE_BUILD:-$build}/voltea-solve"
[ -x "$solve" ] || solve="$build/voltea-solve"
game="$build/voltea"
[ -x "$solve" ] && [ -x "$game" ] || { echo "levels: build $solve and $game first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rooms=(R_NIVEL_01 R_NIVEL_02 R_NIVEL_03 R_NIVEL_04 R_NIVEL_05 R_DORLAN_01 R_DORLAN_02 R_DORLAN_03
       R_KOVIR_01 R_KOVIR_02 R_KOVIR_03 R_TELVO_01 R_TELVO_02 R_TELVO_03 R_TELVO_04 R_TELVO_05
       G_WENDOL_01 G_WENDOL_02 G_WENDOL_03 G_WENDOL_04 G_WENDOL_05 G_DORLAN_01 G_DORLAN_02
       G_DORLAN_03 G_DORLAN_04 G_DORLAN_05 R_WINNER_01 R_WINNER_02 R_WINNER_03 R_WINNER_04 R_WINNER_05)
start=$(date +%s)
# One level at one frame rate: solve, replay through the command line, check the dump.
prove() {
  local k=$1 fps=$2 room=${rooms[$(($1 - 1))]}
  local script="$work/$room-$fps.txt" log="$work/log-$k-$fps" dump="$work/dump-$k-$fps.json"
  if ! timeout 300 "$solve" "$k" --fps "$fps" --out "$script" 2>"$log"; then
    echo "FAIL $room $fps fps: $(cat "$log")"; return 1
  fi
  mkdir -p "$work/data-$k-$fps"
  timeout 300 "$game" --headless --data-dir "$work/data-$k-$fps" --room "$room" --set nivelentra="$k" \
    --set levelxd="$k" --set fraps="$fps" --script "$script" --dump "$dump"
  if grep -q '"O_LEVEL_COMPLETED"' "$dump" &&
     python3 -c "import json,sys; sys.exit(0 if json.load(open('$dump'))['globals']['nlvl'][$k] == 1 else 1)"; then
    echo "ok   $(cat "$log")"
  else
    echo "FAIL $room $fps fps: the replay did not reach the finish"; return 1
  fi
}
status=0
prove_every_level "$work" || status=1
echo "levels: $(( $(date +%s) - start )) s for 31 levels at 30 and 60 fps"
exit $status
