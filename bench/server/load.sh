#!/usr/bin/env bash
# Load figures for the level server with wrk on loopback, on SQLite and on PostgreSQL (a
# throwaway cluster): the recent list, a level download, the login check and uploads at each
# connection count, then searches on populations of --search-sizes levels. The server is pinned
# to its own CPUs and wrk to others, all within the CPUs this script may use; the cores the
# server really used come from its CPU time. Each run lasts --seconds (30 by default). Not run by
# ./test.sh (scripts/test.d/server_load_smoke.sh runs a tiny version).
#
# Usage: bench/server/load.sh [--server PATH] [--seconds N] [--connections "16 64"]
#                             [--backends "sqlite postgres"] [--server-cores N] [--access-log]
#                             [--server-args "--db-threads 8 ..."] [--search-sizes "5000 100000 1000000"]
#                             [--no-uploads | --only-uploads] [--db-dir DIR] [--server-cpus LIST --wrk-cpus LIST]
#                             [--server-log FILE] [--checks N]
# --server-cpus and --wrk-cpus (taskset lists such as 9-12) place both explicitly, e.g. on a
# machine whose other cores are busy with other work.
# --checks keeps N uploads of a 60 s level with its winning run in the server all along the
# recent list, download and login check runs (wrk, N connections): the server plays each run
# before it stores the level, on --check-threads N unless --server-args says otherwise.
# --server-log appends what the server wrote to its standard error to FILE.
# --db-dir puts the SQLite files elsewhere (/dev/shm takes the disk's sync time out of uploads).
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
search_sizes="5000 100000 1000000"
uploads=1
cached=1
db_dir=
server_cpus=
wrk_cpus=
server_log=
checks=0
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
    --search-sizes) search_sizes=$2; shift 2 ;;
    --no-uploads) uploads=; shift ;;
    --only-uploads) cached=; shift ;;
    --db-dir) db_dir=$2; shift 2 ;;
    --server-cpus) server_cpus=$2; shift 2 ;;
    --wrk-cpus) wrk_cpus=$2; shift 2 ;;
    --server-log) server_log=$2; shift 2 ;;
    --checks) checks=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
populate=$(dirname "$server")/voltea-populate
replay_form=$(dirname "$server")/voltea-replay-form
if [ "$checks" -gt 0 ]; then
  [ -x "$replay_form" ] || { echo "no $replay_form (built with the server when VOLTEA_BENCH is on)" >&2; exit 1; }
  [[ $server_args == *--check-threads* ]] || server_args="$server_args --check-threads $checks"
fi
command -v wrk >/dev/null || { echo "wrk is missing (scripts/packages/server.txt)" >&2; exit 1; }
[ -x "$server" ] || { echo "no server at $server (build it in Release, or give --server)" >&2; exit 1; }
[ -z "$search_sizes" ] || [ -x "$populate" ] ||
  { echo "no $populate (built with the server when VOLTEA_BENCH is on)" >&2; exit 1; }

# Expands a taskset list ("0-3,8") into one CPU number a word.
expand_cpus() {
  local part
  for part in $(echo "$1" | tr ',' ' '); do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
join() { local IFS=,; echo "$*"; }
if [ -n "$server_cpus" ] || [ -n "$wrk_cpus" ]; then
  [ -n "$server_cpus" ] && [ -n "$wrk_cpus" ] || { echo "--server-cpus and --wrk-cpus go together" >&2; exit 2; }
  server_list=($(expand_cpus "$server_cpus"))
  wrk_list=($(expand_cpus "$wrk_cpus"))
  server_cores=${#server_list[@]}
  wrk_count=$((${#wrk_list[@]} < 8 ? ${#wrk_list[@]} : 8))
  server_cpus=$(join "${server_list[@]}")
  wrk_cpus=$(join "${wrk_list[@]:0:wrk_count}")
  cpus=$((server_cores + wrk_count))
else
  # Only the CPUs this process may run on (taskset, cgroups), in order.
  allowed=($(expand_cpus "$(taskset -pc $$ | sed 's/.*: //')"))
  cpus=${#allowed[@]}
  [ "$server_cores" -lt "$cpus" ] || server_cores=$((cpus > 1 ? cpus / 2 : 1))
  wrk_count=$((cpus - server_cores < 8 ? cpus - server_cores : 8))
  server_cpus=$(join "${allowed[@]:0:server_cores}")
  if [ "$wrk_count" -gt 0 ]; then
    wrk_cpus=$(join "${allowed[@]:server_cores:wrk_count}")
  else
    wrk_count=1 wrk_cpus=$server_cpus  # one CPU only: both share it
  fi
fi
ticks=$(getconf CLK_TCK)

work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-load.XXXXXX")
if [ -n "$db_dir" ]; then db_dir=$(mktemp -d "$db_dir/voltea-load-db.XXXXXX"); else db_dir=$work; fi
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work" "$db_dir"
}
trap cleanup EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The disk under the SQLite files (none on tmpfs): writes, their milliseconds, flushes, theirs.
disk=$(basename "$(df --output=source "$db_dir" | tail -1)")
disk_stats() { awk -v d="$disk" '$3 == d {print $8, $11, ($19 == "" ? 0 : $19), ($20 == "" ? 0 : $20); f = 1} END {if (!f) print "0 0 0 0"}' /proc/diskstats; }
# Samples disk_stats every 0.1 s into FILE until killed.
sample_disk() { while :; do disk_stats; sleep 0.1; done >"$1"; }
# The worst 0.1 s of a sample_disk file: the most milliseconds per write in one interval.
worst_disk() {
  awk 'NR > 1 && $1 > w {v = ($2 - t) / ($1 - w); if (v > m) m = v} {w = $1; t = $2} END {if (m == "") printf "-"; else printf "%.1f", m}' "$1"
}
# Until killed, ten times a second: one 8 KB write with O_DSYNC to a file beside the database,
# its milliseconds a line (the disk's own sync time beside an upload run; dd's start included).
probe_sync() {
  local t0 t1
  while :; do
    t0=${EPOCHREALTIME/./}
    dd if=/dev/zero of="$db_dir/sync.probe" bs=8k count=1 oflag=dsync conv=notrunc status=none 2>/dev/null
    t1=${EPOCHREALTIME/./}
    echo $(((t1 - t0) / 1000))
    sleep 0.1
  done >"$1"
}
# "p50/max" of probe_sync's file.
probe_summary() {
  sort -n "$1" | awk '{v[NR] = $1} END {if (NR == 0) printf "-"; else printf "%d/%d", v[int((NR + 1) / 2)], v[NR]}'
}
# Milliseconds per write and per flush between two disk_stats lines ("-" when there were none).
disk_latency() {
  awk -v a="$1" -v b="$2" 'BEGIN {split(a, x, " "); split(b, y, " "); w = y[1] - x[1]; f = y[3] - x[3]
    printf "%s %s", (w > 0 ? sprintf("%.2f", (y[2] - x[2]) / w) : "-"), (f > 0 ? sprintf("%.2f", (y[4] - x[4]) / f) : "-")}'
}
# CPU time of the throwaway PostgreSQL's processes (its server processes, not counted otherwise).
db_ticks() {
  [ -n "${VOLTEA_TEST_PG_URL:-}" ] || { echo 0; return; }
  local master
  master=$(pgrep -f -- "-p ${VOLTEA_TEST_PG_URL##*:} " | head -1)
  [ -n "$master" ] || { echo 0; return; }
  { cat "/proc/$master/stat"; for p in $(pgrep -P "$master"); do cat "/proc/$p/stat" 2>/dev/null; done; } |
    awk '{t += $14 + $15} END {print t + 0}'
}

# Starts the server on DATABASE and waits until it says where it listens, or dies.
start_server() {
  : >"$work/server.log"
  taskset -c "$server_cpus" "$server" --listen 127.0.0.1:0 --db "$1" $access_log $server_args \
    2>>"$work/server.log" &
  pid=$!
  port=
  for _ in $(seq 600); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "the server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
  base="http://127.0.0.1:$port"
}

stop_server() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  [ -z "$server_log" ] || cat "$work/server.log" >>"$server_log"
}

percent_encode() {
  local s=${1//+/%2B}
  s=${s//\//%2F}; s=${s//=/%3D}; s=${s//;/%3B}
  printf '%s' "$s"
}

# One account, 120 levels of about 8 KB each (the recent list shows the newest 100).
seed() {
  curl -sf -d 'userName=bench&password=bench-password&email=b&orvant=1' "$base/alv/accounts/registerQVAccount.php" >/dev/null
  session=$(curl -sf -d 'userName=bench&password=bench-password' "$base/alv/accounts/loginQVAccount.php")
  level=$(for i in $(seq 600); do printf '%d %d.50\n' "$i" "$((i % 7))" | base64 -w0; printf ';'; done)
  level="MQ==;${level%;}"
  percent_encode "$level" >"$work/level.form"
  for i in $(seq 120); do
    printf 'levelname=Nivel %d&contenido=%s&accountID=%s&userId=%s&orvant=1&version=13' "$i" "$(cat "$work/level.form")" \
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

measure() {  # BACKEND NAME TARGET CONNECTIONS [SCRIPT [SCRIPT ARGUMENTS...]]
  local backend=$1 name=$2 target=$3 conns=$4 script=${5:-$here/report.lua} before after line cores
  shift 4
  [ $# -eq 0 ] || shift
  local db_before db_after db_cores disk_before disk_after sampler prober= probed=-
  disk_before=$(disk_stats)
  sample_disk "$work/disk.samples" &
  sampler=$!
  if [ "$script" = "$here/upload.lua" ] && [ "$disk" != tmpfs ]; then
    probe_sync "$work/sync.samples" &
    prober=$!
  fi
  before=$(cpu_ticks "$pid")
  db_before=$(db_ticks)
  line=$(taskset -c "$wrk_cpus" wrk -t "$((wrk_count < conns ? wrk_count : conns))" -c "$conns" -d "${seconds}s" \
    --timeout 5s -s "$script" "$base$target" -- "$@" | grep '^RESULT')
  after=$(cpu_ticks "$pid")
  db_after=$(db_ticks)
  disk_after=$(disk_stats)
  kill "$sampler"
  wait "$sampler" 2>/dev/null || true
  if [ -n "$prober" ]; then
    kill "$prober"
    wait "$prober" 2>/dev/null || true
    probed=$(probe_summary "$work/sync.samples")
  fi
  cores=$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" 'BEGIN {printf "%.2f", t / hz / s}')
  db_cores=$(awk -v t=$((db_after - db_before)) -v hz="$ticks" -v s="$seconds" 'BEGIN {printf "%.2f", t / hz / s}')
  eval "local ${line#RESULT }"
  [ "$errors" -eq 0 ] || echo "$backend $name $conns" >>"$work/with-errors"
  printf '%-9s %-22s %5d %8s %7s %7s %8s %8s %6s %6s %6s %8s %8s %5s %5s %6s %9s\n' "$backend" "$name" "$conns" "$rps" "$p50" \
    "$p99" "$p999" "$max" "$errors" "$cores" "$db_cores" \
    "$(awk -v r="$rps" -v c="$cores" 'BEGIN {printf "%.0f", (c > 0 ? r / c : 0)}')" \
    "$(awk -v r="$rps" -v c="$cores" -v d="$db_cores" 'BEGIN {printf "%.0f", (r > 0 ? (c + d) * 1e6 / r : 0)}')" \
    $(disk_latency "$disk_before" "$disk_after") "$(worst_disk "$work/disk.samples")" "$probed"
}

# Keeps $checks uploads with a winning run going for SECONDS in the background (checks_pid).
start_checks() {  # SECONDS
  "$replay_form" | sed 's/^contenido=//' >"$work/check.form"
  printf 'levelname=Comprobado&contenido=%s&accountID=%s&userId=%s&orvant=1&version=13' "$(cat "$work/check.form")" \
    "${session%,*}" "${session#*,}" | curl -sf --data-binary @- "$base/alv/subirlevel.php" >"$work/answer"
  [ "$(cat "$work/answer")" = 1 ] || { echo "an upload with its winning run answered $(cat "$work/answer")" >&2; exit 1; }
  taskset -c "$wrk_cpus" wrk -t 1 -c "$checks" -d "$1s" --timeout 30s -s "$here/upload.lua" "$base/alv/subirlevel.php" \
    -- "${session%,*}" "${session#*,}" "$work/check.form" >"$work/checks.out" &
  checks_pid=$!
}

stop_checks() {  # BACKEND
  wait "$checks_pid"
  local line
  line=$(grep '^RESULT' "$work/checks.out")
  eval "local ${line#RESULT }"
  [ "$errors" -eq 0 ] || echo "$1 checks" >>"$work/with-errors"
  echo "($1: $checks uploads with a winning run in the server all along: $rps checked and stored a second, p50 $p50 ms, p99 $p99 ms, $errors errors)"
}

run_backend() {  # BACKEND DATABASE
  start_server "$2"
  seed
  local runs
  runs=$(($(wc -w <<<"$connections") * 3))
  [ "$checks" -eq 0 ] || [ -z "$cached" ] || start_checks $((runs * seconds + 2))
  for c in ${cached:+$connections}; do
    measure "$1" "recent list" "$recent" "$c"
    measure "$1" "download" "$download" "$c"
    measure "$1" "login check" "$check" "$c"
  done
  [ "$checks" -eq 0 ] || [ -z "$cached" ] || stop_checks "$1"
  if [ -n "$uploads" ]; then
    for c in $connections; do
      measure "$1" "upload (8 KB)" /alv/subirlevel.php "$c" "$here/upload.lua" "${session%,*}" "${session#*,}" \
        "$work/level.form"
    done
  fi
  stop_server
}

# A fresh database of SIZE levels; a search for a word in ten of them and for one in a seventh.
run_search() {  # BACKEND DATABASE SIZE
  "$populate" "$2" "$3" >/dev/null
  start_server "$2"
  local rare="/alv/game/online_levels.php?version=122&search=zafiro"
  local common="/alv/game/online_levels.php?version=122&search=rojo"
  [ "$(curl -sf "$base$rare" | tr -cd '|' | wc -c)" -eq 10 ] || { echo "the rare word is not in 10 levels" >&2; exit 1; }
  [ "$(curl -sf "$base$common" | tr -cd '|' | wc -c)" -eq 100 ] || { echo "the common word fills no page" >&2; exit 1; }
  for c in $connections; do
    measure "$1" "search $3 rare" "$rare" "$c"
    measure "$1" "search $3 common" "$common" "$c"
  done
  stop_server
}

pg_database() {  # SIZE: a fresh database on the throwaway cluster
  local name="voltea_load_$1"
  psql -q "$VOLTEA_TEST_PG_URL/postgres" -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" >/dev/null
  echo "$VOLTEA_TEST_PG_URL/$name"
}

if [ -z "${VOLTEA_LOAD_INNER:-}" ]; then
  echo "voltea-server load, $(date -u +%FT%TZ), $cpus CPUs usable ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1))"
  echo "server on CPUs $server_cpus (${server_args:-default threads}${access_log:+, no access log}), wrk $wrk_count threads on CPUs $wrk_cpus, ${seconds}s per run"
  printf '%-9s %-22s %5s %8s %7s %7s %8s %8s %6s %6s %6s %8s %8s %5s %5s %6s %9s\n' backend request conns 'req/s' 'p50 ms' 'p99 ms' \
    'p99.9 ms' 'max ms' errors cores 'db' 'req/s/core' 'us/req' 'disk' 'flush' 'worst' 'lone sync'
  echo "(disk, flush: the milliseconds per write and per flush of the disk under the database, ${disk}, during the run;"
  echo " worst: per write in its worst 0.1 s; lone sync: p50/max ms of an 8 KB O_DSYNC write beside"
  echo " each upload run, ten a second; $(uptime | sed 's/.*load/load/'))"
fi
for backend in $backends; do
  case $backend in
    sqlite)
      run_backend sqlite "sqlite:$db_dir/levels.db"
      for size in $search_sizes; do run_search sqlite "sqlite:$db_dir/search-$size.db" "$size"; rm -f "$db_dir/search-$size.db"*; done
      ;;
    postgres)
      if [ -n "${VOLTEA_TEST_PG_URL:-}" ]; then
        run_backend postgres "$(pg_database main)"
        for size in $search_sizes; do run_search postgres "$(pg_database "$size")" "$size"; done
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
