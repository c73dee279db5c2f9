#!/usr/bin/env bash
# The voltea-server executable as an operator uses it: --help, mistakes, serving, admin
# commands beside a running server, and a clean stop on SIGTERM.
# Usage: cli_test.sh PATH/TO/voltea-server
set -u
server=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/voltea-cli.XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect STATUS PATTERN COMMAND...: exit status and a pattern of its output (stdout and stderr).
expect() {
  local want=$1 pattern=$2 out status
  shift 2
  out=$("$@" 2>&1)
  status=$?
  [ "$status" -eq "$want" ] || fail "$* exited $status, not $want: $out"
  [[ "$out" =~ $pattern ]] || fail "$* printed no match for '$pattern': $out"
}
db="sqlite:$work/levels.db"

expect 0 'Usage:.*admin --db DATABASE' "$server" --help
expect 2 '--db is required' "$server" --listen 127.0.0.1:0
expect 2 'unknown option --bogus' "$server" --bogus
expect 1 'cannot serve' "$server" --listen 127.0.0.1:0 --db "sqlite:$work/missing/dir/levels.db"

"$server" --listen 127.0.0.1:0 --db "$db" --password-cost minimal 2>"$work/server.log" &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; fail "the server never said where it listens"; exit 1; }
base="http://127.0.0.1:$port"
expect 1 'cannot serve' "$server" --listen "127.0.0.1:$port" --db "$db"

[ "$(stat -c %a "$work/levels.db")" = 600 ] || fail "a new database file is readable by others"
answer=$(curl -s -d 'userName=Ana&password=Secreto99&email=a%40b.c&orvant=1' "$base/alv/accounts/registerQVAccount.php")
[ "$answer" = 1 ] || fail "register answered '$answer'"
expect 0 $'1\tAna\ta@b.c\tno\t0' "$server" admin --db "$db" list-users
expect 0 'banned Ana' "$server" admin --db "$db" ban Ana
expect 0 $'1\tAna\ta@b.c\tyes' "$server" admin --db "$db" list-users
expect 0 'unbanned ana' "$server" admin --db "$db" unban ana
expect 1 'no such user: Nadie' "$server" admin --db "$db" ban Nadie
expect 1 'no such level: 99' "$server" admin --db "$db" remove-level 99
expect 2 'level id must be a number' "$server" admin --db "$db" remove-level 9x
expect 2 'takes 1 argument' "$server" admin --db "$db" ban
expect 2 'unknown admin command' "$server" admin --db "$db" launch
expect 0 '^id	name	author$' "$server" admin --db "$db" list-levels
expect 0 '^ok \(0 levels\)$' "$server" admin --db "$db" check

# The running server answers with what the admin command stored: nothing is kept in the process.
printf 'Hola\r\nsegunda linea\n' | "$server" admin --db "$db" set-news - >/dev/null || fail "set-news from standard input"
news=$(curl -s "$base/noticias/index.php?ver=12" | od -An -c | tr -s ' ')
[ "$news" = "$(printf 'Hola\r\nsegunda linea\n' | od -An -c | tr -s ' ')" ] || fail "news came back as $news"

grep -q 'Secreto99' "$work/server.log" && fail "the log holds the password: $(cat "$work/server.log")"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "SIGTERM ended the server with status $status"
grep -q 'stopped' "$work/server.log" || fail "no stop line in the log"

[ "$failures" -eq 0 ] && echo "PASS: command line, admin commands and stop" || exit 1
