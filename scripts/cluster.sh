#!/usr/bin/env bash
# Several voltea-server processes on one PostgreSQL database behind haproxy, all on loopback:
# the way to serve from more cores (or, with the addresses changed, more machines) than one
# process has. Every process keeps its caches fresh through the database's change
# announcements, so any of them may answer any request. Runs until SIGINT or SIGTERM.
#
# Usage: scripts/cluster.sh --db postgresql://... [--servers N] [--listen 127.0.0.1:PORT]
#                           [--server PATH] [--work DIR] [--session-key FILE] [--server-args "..."]
# In DIR (a temporary folder unless given): haproxy.cfg, one log per process, "servers" (a line
# "PID PORT" per server process), "ready" once haproxy listens, and session.key unless FILE is
# given (every process shares one key; keep it, or sessions end when the cluster restarts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=$root/build/release/voltea-server
servers=2
listen=127.0.0.1:8765
db=
work=
server_args=
session_key=
while [ $# -gt 0 ]; do
  case $1 in
    --db) db=$2; shift 2 ;;
    --servers) servers=$2; shift 2 ;;
    --listen) listen=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --session-key) session_key=$2; shift 2 ;;
    --server-args) server_args=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cluster.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
[[ $db == postgresql://* || $db == postgres://* ]] || { echo "cluster.sh: --db needs a postgresql:// address" >&2; exit 2; }
[[ $servers =~ ^[1-9][0-9]*$ ]] || { echo "cluster.sh: --servers needs a number from 1" >&2; exit 2; }
[[ $listen =~ ^127\.[0-9.]+:[0-9]+$ ]] || { echo "cluster.sh: --listen takes a loopback 127.x.x.x:PORT" >&2; exit 2; }
command -v haproxy >/dev/null || { echo "cluster.sh: haproxy is missing (scripts/packages/server.txt)" >&2; exit 1; }
[ -x "$server" ] || { echo "cluster.sh: no server at $server (build it, or give --server)" >&2; exit 1; }
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-cluster.XXXXXX")
  own_work=1
else
  mkdir -p "$work"
  own_work=
fi
rm -f "$work/ready" "$work/servers"
[ -n "$session_key" ] || session_key=$work/session.key

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "$own_work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# The first start creates the tables; the others find them (the schema step takes a lock), and
# they agree on one session key when it is made. haproxy connects from 127.0.0.1 and names the
# client in X-Forwarded-For, which the servers then believe for their login limits.
for i in $(seq "$servers"); do
  : >"$work/server$i.log"
  "$server" --listen 127.0.0.1:0 --db "$db" --session-key "$session_key" --trusted-proxy 127.0.0.1 \
    $server_args 2>>"$work/server$i.log" &
  pids+=($!)
done
for i in $(seq "$servers"); do
  pid=${pids[$((i - 1))]}
  port=
  for _ in $(seq 600); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server$i.log")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "cluster.sh: server $i did not start:" >&2; cat "$work/server$i.log" >&2; exit 1; }
  echo "$pid $port" >>"$work/servers"
done

# haproxy needs two descriptors per connection and some to spare.
fds=$(ulimit -n)
[ "$fds" = unlimited ] && fds=40000
maxconn=$((fds / 2 - 64 < 20000 ? fds / 2 - 64 : 20000))
# Round robin; a refused connection is retried on another process, and a process that stops
# answering its checks is left out within a second.
{
  cat <<CFG
global
  maxconn $maxconn
defaults
  mode http
  timeout connect 2s
  timeout client 30s
  timeout server 30s
  retries 3
  option redispatch 1
  option forwardfor
frontend voltea
  bind $listen
  default_backend servers
backend servers
  balance roundrobin
  option httpchk GET /noticias/index.php
CFG
  i=0
  while read -r _ port; do
    i=$((i + 1))
    echo "  server s$i 127.0.0.1:$port check inter 500ms fall 2 rise 2"
  done <"$work/servers"
} >"$work/haproxy.cfg"
haproxy -c -q -f "$work/haproxy.cfg" || { echo "cluster.sh: haproxy refused $work/haproxy.cfg" >&2; exit 1; }
haproxy -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  (exec 3<>"/dev/tcp/${listen%:*}/${listen##*:}") 2>/dev/null && break
  kill -0 "${pids[-1]}" 2>/dev/null || { echo "cluster.sh: haproxy did not start:" >&2; cat "$work/haproxy.log" >&2; exit 1; }
  sleep 0.05
done
echo "cluster: http://$listen -> $(awk '{printf "127.0.0.1:%s ", $2}' "$work/servers")(work folder $work)"
touch "$work/ready"
# Serves until signalled, also after a server process has died.
wait "${pids[-1]}"
