#!/usr/bin/env bash
# Peak resident memory and time to the first picture of the window game, under Xvfb with the
# dummy audio driver: start-up, main menu, level select, a level played with flips (deaths and
# restarts included), pause, the Extras screen and the level editor.
#
#   bench/memory/window_memory.sh [--game PATH] [--shots DIR] [--quick] [--max-rss-mb N]
#                                 [--max-first-frame-s S]
#
# --quick walks the same screens with less time on each (for the test of the same name).
# Prints peak_rss_mb, first_frame_s and the load average. With a bound given, exits 1 when a
# figure is over it. Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game="$here/../../build/release/voltea"
shots="" max_rss="" max_first="" quick=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    --max-rss-mb) max_rss=$2; shift 2 ;;
    --max-first-frame-s) max_first=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
[ -z "$shots" ] || mkdir -p "$shots"

tmp=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"

mkdir "$tmp/data"
start=$(date +%s.%N)
SDL_AUDIODRIVER=dummy VOLTEA_TRACE_FIRST_FRAME=1 "$game" --data-dir "$tmp/data" 2>"$tmp/game.err" &
game_pid=$!

peak() { awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0; }
alive() { kill -0 "$game_pid" 2>/dev/null || { echo "the game stopped:" >&2; cat "$tmp/game.err" >&2; exit 1; }; }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }

for _ in $(seq 150); do grep -q "first frame at" "$tmp/game.err" && break; alive; sleep 0.1; done
first=$(awk '/first frame at/ {print $NF; exit}' "$tmp/game.err")
window=$(xdotool search --sync --name '^Voltea$' | head -n1)
# Clicks in game-screen pixels: the window opens at 889x500, one window pixel each.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.4}"; }
key() { xdotool key "$1"; sleep "${2:-0.3}"; }  # to the focused window, as a player types

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
if [ -n "$quick" ]; then levels=1 flips=6; else levels=5 flips=12; fi
sleep 1.5; alive; shot menu
click 444 225 1                                 # JUGAR: level select
for _ in $(seq "$levels"); do click 760 220 0.3; done  # a few levels on
click 444 210 2; alive                          # play it
for _ in $(seq "$flips"); do key space 0.3; done  # flips, a death and a restart
shot level
key Escape 0.8; shot pause
key Escape 0.5; key Escape 1; alive             # back to the main menu
click 444 318 1                                 # EXTRAS
click 194 264 2; alive; shot editor             # CREAR NIVEL: the editor
rss_kb=$(peak)
alive

awk -v kb="$rss_kb" 'BEGIN { printf "peak_rss_mb %.1f\n", kb / 1024 }'
if [ -n "$first" ]; then
  first_s=$(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.3f", b - a }')
else
  first_s=""
fi
echo "first_frame_s ${first_s:-unknown}"
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"

status=0
if [ -n "$max_rss" ] && awk -v kb="$rss_kb" -v mb="$max_rss" 'BEGIN { exit !(kb / 1024 > mb) }'; then
  echo "peak resident memory over $max_rss MB" >&2; status=1
fi
if [ -n "$max_first" ]; then
  if [ -z "$first_s" ] || awk -v s="$first_s" -v m="$max_first" 'BEGIN { exit !(s > m) }'; then
    echo "first frame later than $max_first s" >&2; status=1
  fi
fi
exit $status
