#!/usr/bin/env bash
# Two server processes on one PostgreSQL behind haproxy (scripts/cluster.sh): a session made
# through one is valid on the other, uploads through both land once each with growing ids, a
# list kept in memory by one is refreshed by an upload on the other, and killing one process
# leaves the cluster serving with every answered upload kept.
# Usage: cluster_test.sh PATH/TO/voltea-server POSTGRESQL_URL (with_postgres.sh gives one)
set -u
server=$1
db=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v haproxy >/dev/null || { echo "SKIP: no haproxy"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-cluster-test.XXXXXX")
cluster=
cleanup() {
  [ -n "$cluster" ] && kill "$cluster" 2>/dev/null && wait "$cluster" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
die() { echo "FAIL: $*"; exit 1; }
until_true() {  # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# A free loopback port for haproxy: drawn at random, tried again if someone took it meanwhile.
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
  bash "$root/scripts/cluster.sh" --server "$server" --db "$db" --servers 2 --listen "127.0.0.1:$port" \
    --work "$work/c" --server-args "--password-cost minimal --no-access-log" >"$work/cluster.out" 2>&1 &
  cluster=$!
  until_true 30 test -e "$work/c/ready" -o ! -e "/proc/$cluster" && [ -e "$work/c/ready" ] && break
  wait "$cluster"; cluster=
done
[ -n "$cluster" ] || die "the cluster did not start: $(cat "$work/cluster.out")"
lb="http://127.0.0.1:$port"
read -r pid1 port1 < <(sed -n 1p "$work/c/servers")
read -r pid2 port2 < <(sed -n 2p "$work/c/servers")
s1="http://127.0.0.1:$port1" s2="http://127.0.0.1:$port2"

# A session from the first process, checked on the second.
[ "$(curl -s -d 'userName=Ana&password=pw&email=e&orvant=1' "$s1/alv/accounts/registerQVAccount.php")" = 1 ] ||
  die "register failed"
session=$(curl -s -d 'userName=Ana&password=pw' "$s1/alv/accounts/loginQVAccount.php")
[[ $session =~ ^[0-9]{15},[0-9]+$ ]] || die "login answered $session"
check="/?accountID=${session%,*}&userID=${session#*,}"
[ "$(curl -s "$s2$check")" = '{"userName":"Ana"}' ] || die "the session is not valid on the second process"
[ "$(curl -s "$lb$check")" = '{"userName":"Ana"}' ] || die "the session is not valid through haproxy"
grep -h 'session-key=' "$work/c/server1.log" "$work/c/server2.log" | sed 's/.*session-key=//' | sort -u |
  grep -qx "$work/c/session.key" || die "the processes do not share the cluster's session key file"

# A logout through one process ends the session on both, cached or not; haproxy names the
# client (here 127.0.0.2) after any X-Forwarded-For the client made up.
gone=$(curl -s -d 'userName=Ana&password=pw' "$s1/alv/accounts/loginQVAccount.php")
gone_check="/?accountID=${gone%,*}&userID=${gone#*,}"
for base in "$s1" "$s2" "$s1" "$s2"; do
  [ "$(curl -s "$base$gone_check")" = '{"userName":"Ana"}' ] || die "the second session is not valid on $base"
done
[ "$(curl -s --interface 127.0.0.2 -H 'X-Forwarded-For: 10.9.9.9' -d "accountID=${gone%,*}&userId=${gone#*,}" \
  "$lb/alv/accounts/logout")" = 1 ] || die "logout through haproxy failed"
grep -h 'session ended' "$work/c/server1.log" "$work/c/server2.log" | grep -q 'from=127\.0\.0\.2$' ||
  die "the logout was not logged from the client's address: $(grep -h 'session ended' "$work/c"/server*.log)"
logged_out() { [ "$(curl -s "$s1$gone_check")" = -1 ] && [ "$(curl -s "$s2$gone_check")" = -1 ]; }
until_true 5 logged_out || die "a logged-out session still answers: $(curl -s "$s1$gone_check") $(curl -s "$s2$gone_check")"
[ "$(curl -s "$lb$check")" = '{"userName":"Ana"}' ] || die "the logout ended the other session too"

upload() {  # BASE NAME -> the answer
  curl -s --max-time 10 -d "levelname=$2&contenido=MA%3D%3D&accountID=${session%,*}&userId=${session#*,}&orvant=1&version=13" \
    "$1/alv/subirlevel.php"
}
listed() { "$server" admin --db "$db" list-levels | tail -n +2; }

# Uploads through both, one after the other: each stored once, ids growing in answer order.
for i in 1 2 3 4 5 6; do
  base=$s1
  [ $((i % 2)) -eq 0 ] && base=$s2
  [ "$(upload "$base" "both$i")" = 1 ] || die "upload both$i failed"
done
[ "$(listed | cut -f2 | tr '\n' ' ')" = "both1 both2 both3 both4 both5 both6 " ] ||
  die "uploads through both processes: $(listed | tr '\n' ' ')"
listed | cut -f1 | sort -c -n -u || die "ids do not grow: $(listed | cut -f1 | tr '\n' ' ')"

# The second process keeps its recent list in memory; an upload on the first refreshes it.
recent="/alv/game/online_levels.php?version=13"
curl -s "$s2$recent" >/dev/null
[ "$(curl -s "$s2$recent" | cut -d'|' -f1 | cut -d: -f2)" = both6 ] || die "recent list of the second process"
[ "$(upload "$s1" fresh)" = 1 ] || die "upload fresh failed"
newest() { [ "$(curl -s "$s2$recent" | cut -d'|' -f1 | cut -d: -f2)" = fresh ]; }
until_true 5 newest || die "the second process still lists $(curl -s "$s2$recent" | cut -d'|' -f1)"

# Uploads through haproxy while the first process is killed: every answered one is kept, and
# the ones after the kill are answered by the survivor.
for i in $(seq 40); do
  [ "$i" -eq 15 ] && kill -9 "$pid1"
  [ "$(upload "$lb" "kill$i")" = 1 ] && echo "kill$i" >>"$work/acked"
done
listed | cut -f2 | grep '^kill' | sort >"$work/stored"
sort "$work/acked" >"$work/acked.sorted"
missing=$(comm -23 "$work/acked.sorted" "$work/stored")
[ -z "$missing" ] || die "answered uploads missing: $missing"
[ "$(sort "$work/stored" | uniq -d)" = "" ] || die "uploads stored twice: $(uniq -d "$work/stored")"
for i in $(seq 31 40); do grep -qx "kill$i" "$work/acked" || die "kill$i was not answered after the kill"; done
[ "$(curl -s "$lb$check")" = '{"userName":"Ana"}' ] || die "the survivor does not answer the login check"
[ "$(curl -s "$lb$recent" | cut -d'|' -f1 | cut -d: -f2)" = kill40 ] || die "the survivor's recent list is stale"
echo "PASS: two processes on one PostgreSQL: shared sessions, uploads once each in order, caches refreshed, $(wc -l <"$work/acked") of 40 uploads answered across a kill"
