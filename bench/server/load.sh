#!/usr/bin/env bash
# Load figures for the level server with wrk on loopback: the recent list, a level download and
# the login check, at each connection count, on SQLite and on PostgreSQL (a throwaway cluster).
# The server is pinned to its own cores and wrk to others; the cores the server really used are
# measured from its CPU time. Each run lasts --seconds (30 by default). Not run by ./test.sh.
#
# Usage: bench/server/load.sh [--server PATH] [--seconds N] [--connections "16 64"]
#                             [--backends "sqlite postgres"] [--server-cores N] [--access-log]
#                             [--server-args "--db-threads 8 ..."]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
server=$root/build/release/voltea-server
seconds=30
connections="16 64"
backends="sqlite postgres"
server_cores=4
access_log=--no-access-log
server_args=
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    --server) server=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --backends) backends=$2; shift 2 ;;
    --server-cores) server_cores=$2; shift 2 ;;
    --access-log) access_log=; shift ;;
    --server-args) server_args=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
command -v wrk >/dev/null || { echo "wrk is missing (scripts/packages/server.txt)" >&2; exit 1; }
[ -x "$server" ] || { echo "no server at $server (build it in Release, or give --server)" >&2; exit 1; }

cpus=$(nproc)
[ "$server_cores" -lt "$cpus" ] || server_cores=$((cpus / 2))
wrk_threads=$((cpus - server_cores < 8 ? cpus - server_cores : 8))
server_cpus="0-$((server_cores - 1))"
wrk_cpus="$server_cores-$((server_cores + wrk_threads - 1))"
ticks=$(getconf CLK_TCK)

work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-load.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

start_server() {
  taskset -c "$server_cpus" "$server" --listen 127.0.0.1:0 --db "$1" $access_log $server_args \
    2>"$work/server.log" &
  pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
  base="http://127.0.0.1:$port"
}

# One account, 120 levels of about 8 KB each (the recent list shows the newest 100).
seed() {
  curl -sf -d 'userName=bench&password=bench-password&email=b&orvant=1' "$base/alv/accounts/registerQVAccount.php" >/dev/null
  session=$(curl -sf -d 'userName=bench&password=bench-password' "$base/alv/accounts/loginQVAccount.php")
  level=$(for i in $(seq 600); do printf '%d %d.50\n' "$i" "$((i % 7))" | base64 -w0; printf ';'; done)
  level="MQ==;${level%;}"
  local encoded=${level//+/%2B}
  encoded=${encoded//\//%2F}; encoded=${encoded//=/%3D}; encoded=${encoded//;/%3B}
  for i in $(seq 120); do
    printf 'levelname=Nivel %d&contenido=%s&accountID=%s&userId=%s&orvant=1&version=13' "$i" "$encoded" \
      "${session%,*}" "${session#*,}" | curl -sf --data-binary @- "$base/alv/subirlevel.php" >"$work/answer"
    [ "$(cat "$work/answer")" = 1 ] || { echo "seeding upload answered $(cat "$work/answer")" >&2; exit 1; }
  done
  recent="/alv/game/online_levels.php?version=13"
  download="/alv/game/levels/$(curl -sf "$base$recent" | cut -d: -f1)"
  check="/?accountID=${session%,*}&userID=${session#*,}"
  # wrk counts only the status, so the answers are checked here once.
  [ "$(curl -sf "$base$recent" | tr -cd '|' | wc -c)" -eq 100 ] || { echo "recent list is not 100 long" >&2; exit 1; }
  [ "$(curl -sf "$base$download")" = "$level" ] || { echo "download differs from the upload" >&2; exit 1; }
  [ "$(curl -sf "$base$check")" = '{"userName":"bench"}' ] || { echo "login check failed" >&2; exit 1; }
}

measure() {  # BACKEND NAME TARGET CONNECTIONS
  local before after line cores
  before=$(cpu_ticks "$pid")
  line=$(taskset -c "$wrk_cpus" wrk -t "$((wrk_threads < $4 ? wrk_threads : $4))" -c "$4" -d "${seconds}s" \
    --timeout 2s -s "$here/report.lua" "$base$3" | grep '^RESULT')
  after=$(cpu_ticks "$pid")
  cores=$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" 'BEGIN {printf "%.2f", t / hz / s}')
  eval "local ${line#RESULT }"
  [ "$errors" -eq 0 ] || echo "$1 $2 $4" >>"$work/with-errors"
  printf '%-9s %-13s %5d %9s %8s %8s %7s %10s %9s\n' "$1" "$2" "$4" "$rps" "$p50" "$p99" "$errors" "$cores" \
    "$(awk -v r="$rps" -v c="$cores" 'BEGIN {printf "%.0f", (c > 0 ? r / c : 0)}')"
}

run_backend() {  # BACKEND DATABASE
  start_server "$2"
  seed
  for c in $connections; do
    measure "$1" "recent list" "$recent" "$c"
    measure "$1" "download" "$download" "$c"
    measure "$1" "login check" "$check" "$c"
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

if [ -z "${VOLTEA_LOAD_INNER:-}" ]; then
  echo "voltea-server load, $(date -u +%FT%TZ), $cpus CPUs ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1))"
  echo "server on CPUs $server_cpus (${server_args:-default threads}${access_log:+, no access log}), wrk $wrk_threads threads on CPUs $wrk_cpus, ${seconds}s per run"
  printf '%-9s %-13s %5s %9s %8s %8s %7s %10s %9s\n' backend request conns 'req/s' 'p50 ms' 'p99 ms' errors \
    'cores used' 'req/s/core'
fi
for backend in $backends; do
  case $backend in
    sqlite) run_backend sqlite "sqlite:$work/levels.db" ;;
    postgres)
      if [ -n "${VOLTEA_TEST_PG_URL:-}" ]; then
        run_backend postgres "$VOLTEA_TEST_PG_URL/postgres"
      else
        status=0
        VOLTEA_LOAD_INNER=1 bash "$root/tests/server/with_postgres.sh" bash "$0" "${args[@]}" --backends postgres ||
          status=$?
        [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || echo "postgres run failed" >>"$work/with-errors"
      fi
      ;;
    *) echo "unknown backend $backend" >&2; exit 2 ;;
  esac
done
# Errors make the run fail, so that the smoke run of ./test.sh notices them.
[ ! -s "$work/with-errors" ] || { echo "runs with errors: $(tr '\n' ';' <"$work/with-errors")" >&2; exit 1; }
