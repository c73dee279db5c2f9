#!/usr/bin/env bash
# Concurrent uploads lose nothing, and killing the server in the middle of them leaves a sound
# database that still holds every upload that was answered "1".
# Usage: uploads_survive_kill.sh PATH/TO/voltea-server [UPLOADS [CLIENTS [DATABASE]]]
# DATABASE defaults to a fresh SQLite file; the kill part runs on SQLite only.
set -u
server=$1
uploads=${2:-1000}
clients=${3:-16}
work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-uploads.XXXXXX")
db=${4:-sqlite:$work/levels.db}
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
die() { echo "FAIL: $*"; exit 1; }

start_server() {
  : >"$work/server.log"
  "$server" --listen 127.0.0.1:0 --db "$db" --session-key "$work/session.key" --password-cost minimal --no-access-log \
    2>>"$work/server.log" &
  pid=$!
  port=
  for _ in $(seq 200); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { cat "$work/server.log"; die "the server did not start"; }
  base="http://127.0.0.1:$port"
}

# A body of a few kilobytes shared by every upload; each one starts with its own name.
filler=$(for i in $(seq 300); do printf 'x %d 12.50\n' "$i" | base64 -w0; printf ';'; done)
filler=${filler%;}
body_of() { printf '%s;%s' "$(printf '%s' "$1" | base64 -w0)" "$filler"; }
encode() {
  local s=${1//%/%25}
  s=${s//+/%2B}; s=${s//\//%2F}; s=${s//=/%3D}; s=${s//;/%3B}; s=${s// /%20}; s=${s//&/%26}
  printf '%s' "$s"
}

# One user and one session per client.
log_in_clients() {
  for c in $(seq "$clients"); do
    curl -sf -d "userName=u$1$c&password=pw$c&email=e&orvant=1" "$base/alv/accounts/registerQVAccount.php" >/dev/null
    curl -sf -d "userName=u$1$c&password=pw$c" "$base/alv/accounts/loginQVAccount.php" >"$work/session$c"
    grep -qE '^[0-9]{15},[0-9]+$' "$work/session$c" || die "login of client $c answered $(cat "$work/session$c")"
  done
}

# Client C uploads levels named PREFIX-C-1, PREFIX-C-2, ... (COUNT of them, or until the server
# is gone when COUNT is 0) and notes every name answered "1".
client() {
  local prefix=$1 c=$2 count=$3 session i=0 answer name
  session=$(cat "$work/session$c")
  while [ "$count" -eq 0 ] || [ "$i" -lt "$count" ]; do
    i=$((i + 1))
    name="$prefix-$c-$i"
    answer=$(printf 'levelname=%s&contenido=%s&accountID=%s&userId=%s&orvant=1&version=13' "$name" \
      "$(encode "$(body_of "$name")")" "${session%,*}" "${session#*,}" |
      curl -s --max-time 10 --data-binary @- "$base/alv/subirlevel.php"
    ) || { [ "$count" -eq 0 ] && return; }
    [ "$answer" = 1 ] && echo "$name" >>"$work/acked-$prefix-$c"
    [ "$answer" = 1 ] || [ "$count" -eq 0 ] || echo "client $c: $name answered '$answer'" >>"$work/errors"
  done
}

stored_names() { "$server" admin --db "$db" list-levels | tail -n +2 | cut -f2 | sort; }

# Part one: every upload answered "1", stored once, downloaded byte for byte.
start_server
log_in_clients a
started=$(date +%s%N)
for c in $(seq "$clients"); do
  share=$((uploads / clients + (c <= uploads % clients ? 1 : 0)))
  client all "$c" "$share" &
done
wait $(jobs -p | grep -v "^$pid$")
took_ms=$((($(date +%s%N) - started) / 1000000))
[ -s "$work/errors" ] && die "refused uploads: $(head -5 "$work/errors")"
cat "$work"/acked-all-* | sort >"$work/acked"
[ "$(wc -l <"$work/acked")" -eq "$uploads" ] || die "$(wc -l <"$work/acked") of $uploads uploads answered 1"
stored_names >"$work/stored"
cmp -s "$work/acked" "$work/stored" || die "stored levels differ from the answered ones: $(diff "$work/acked" "$work/stored" | head -5)"
"$server" admin --db "$db" list-levels | tail -n +2 | while IFS=$'\t' read -r id name _; do
  [ "$(curl -s "$base/alv/game/levels/$id")" = "$(body_of "$name")" ] || echo "$id"
done >"$work/mismatch"
[ -s "$work/mismatch" ] && die "downloads differ from the uploads for ids $(head -5 "$work/mismatch" | tr '\n' ' ')"
echo "PASS: $uploads uploads from $clients clients in $took_ms ms, all stored and downloaded byte for byte"

[[ "$db" == sqlite:* ]] || exit 0

# Part two: kill -9 while the clients keep uploading.
log_in_clients k
for c in $(seq "$clients"); do client kill "$c" 0 & done
sleep "${VOLTEA_KILL_AFTER:-2}"
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=
wait
"$server" admin --db "$db" check >"$work/check" 2>&1 || die "integrity check after the kill: $(cat "$work/check")"
cat "$work"/acked-kill-* 2>/dev/null | sort >"$work/acked-kill"
acked=$(wc -l <"$work/acked-kill")
[ "$acked" -gt 0 ] || die "no upload was answered before the kill"
stored_names | grep '^kill-' >"$work/stored-kill"
missing=$(comm -23 "$work/acked-kill" "$work/stored-kill" | wc -l)
[ "$missing" -eq 0 ] || die "$missing uploads answered 1 are gone after the kill"
start_server
last=$("$server" admin --db "$db" list-levels | tail -n1 | cut -f1)
session=$(cat "$work/session1")
answer=$(curl -s -d "levelname=after&contenido=MA%3D%3D&accountID=${session%,*}&userId=${session#*,}&orvant=1&version=13" "$base/alv/subirlevel.php")
[ "$answer" = 1 ] || die "upload after the restart answered $answer"
newest=$(curl -s "$base/alv/game/online_levels.php?version=13" | cut -d: -f1)
[ "$newest" -gt "$last" ] || die "the id after the restart ($newest) is not above $last"
echo "PASS: killed during uploads: $(cat "$work/check"); all $acked answered uploads kept, $(wc -l <"$work/stored-kill") stored"
