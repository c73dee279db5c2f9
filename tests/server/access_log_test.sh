#!/usr/bin/env bash
# The access log as an operator rotates it: --access-log FILE gets one line per request, SIGHUP
# after a move makes the server write a new FILE, "off" writes none, an unwritable FILE is refused.
# Usage: access_log_test.sh PATH/TO/voltea-server
set -u
server=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-access.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# until_true SECONDS COMMAND...: the command's condition, waited for (the server writes after answering).
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
start_server() {
  : >"$work/server.log"
  "$server" --listen 127.0.0.1:0 --db "sqlite:$work/levels.db" --password-cost minimal "$@" 2>>"$work/server.log" &
  pid=$!
  port=
  until_true 20 grep -q 'listening on' "$work/server.log" || { cat "$work/server.log"; fail "no start"; exit 1; }
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
}
stop_server() { kill "$pid"; wait "$pid"; pid=; }

start_server --access-log "$work/access.log"
curl -s "http://127.0.0.1:$port/noticias/index.php?ver=12" >/dev/null
until_true 10 grep -q 'path="/noticias/index.php"' "$work/access.log" || fail "no access line in the file"
grep -q 'path="/noticias' "$work/server.log" && fail "access lines also went to standard error"
mv "$work/access.log" "$work/access.log.1"
kill -HUP "$pid"
until_true 10 grep -q 'access log reopened' "$work/server.log" || fail "SIGHUP did not reopen the log"
curl -s "http://127.0.0.1:$port/alv/game/online_levels.php?version=13" >/dev/null
until_true 10 grep -q 'online_levels' "$work/access.log" || fail "no line in the new file after SIGHUP"
grep -q 'online_levels' "$work/access.log.1" && fail "the moved file got the line after SIGHUP"
[[ "$(stat -c %a "$work/access.log")" == *0 ]] || fail "others may read the access log: $(stat -c %a "$work/access.log")"
kill -0 "$pid" || fail "SIGHUP ended the server"
stop_server

start_server --access-log off
curl -s "http://127.0.0.1:$port/noticias/index.php?ver=12" >/dev/null
stop_server
grep -q 'path=' "$work/server.log" && fail "--access-log off still logs requests"

out=$("$server" --listen 127.0.0.1:0 --db "sqlite:$work/levels.db" --access-log "$work/no/such/dir/a.log" 2>&1)
[ $? -eq 1 ] || fail "an unwritable access log did not exit 1"
[[ "$out" == *"cannot open access log"* ]] || fail "no clear message for an unwritable access log: $out"

[ "$failures" -eq 0 ] && echo "PASS: access log file, rotation on SIGHUP, off" || exit 1
