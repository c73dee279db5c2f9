#!/usr/bin/env bash
# Drives voltea-tool through every command on files in a temporary folder.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
b64() { printf %s "$1" | base64 -w0; }
form() { local out="" v; for v in "$@"; do out+="${out:+;}$(b64 "$v")"; done; printf %s "$out"; }

good=$(form 0 1000 1 0 life 10 20 1 1 0 obj_D2_e)
"$tool" transport decode "$good" "$dir/lvl.cry"
"$tool" level check "$dir/lvl.cry" >/dev/null || fail "decoded level does not check"
[ "$("$tool" transport encode "$dir/lvl.cry")" = "$good" ] || fail "transport round trip"
printf '%s;\n' "$good" | "$tool" transport decode - "$dir/stdin.cry"
cmp -s "$dir/lvl.cry" "$dir/stdin.cry" || fail "decode from standard input, final ;"

"$tool" level show "$dir/lvl.cry" | grep -q 'O_DECO_004 (kind 46) at (10, 20)' || fail "show"

# Scrambled at rest, plain once unscrambled; in place and to another name.
"$tool" unscramble "$dir/lvl.cry" "$dir/lvl.txt"
[ "$(head -n1 "$dir/lvl.txt")" = "$(b64 0)" ] || fail "unscramble to another name"
"$tool" level check "$dir/lvl.txt" --plain >/dev/null || fail "check --plain"
"$tool" scramble "$dir/lvl.txt"
cmp -s "$dir/lvl.txt" "$dir/lvl.cry" || fail "scramble in place"

head -c 1000 /dev/urandom >"$dir/random"
"$tool" scramble "$dir/random" "$dir/random.cry"
cmp -s "$dir/random" "$dir/random.cry" && fail "scrambling changed nothing"
"$tool" unscramble "$dir/random.cry"
cmp -s "$dir/random" "$dir/random.cry" || fail "round trip of 1000 bytes"
: >"$dir/empty"
"$tool" scramble "$dir/empty" "$dir/empty.cry"
[ ! -s "$dir/empty.cry" ] || fail "empty file"

# A bad level: exit 1 with the line of the first problem.
"$tool" transport decode "$(form 0 1000 1 0 life 10 20 1 1 0 obj_nope_e)" "$dir/bad.cry"
set +e
out=$("$tool" level check "$dir/bad.cry"); rc=$?
"$tool" level check "$dir/missing.cry" >/dev/null 2>&1; missing=$?
"$tool" scramble "$dir/missing" 2>/dev/null; scramble_missing=$?
"$tool" frobnicate 2>/dev/null; unknown=$?
set -e
[ $rc -eq 1 ] || fail "bad level exit $rc"
[[ $out == *":11: unknown item identifier"* ]] || fail "bad level message: $out"
[ $missing -eq 1 ] || fail "missing level exit $missing"
[ $scramble_missing -eq 1 ] || fail "missing input exit $scramble_missing"
[ ! -e "$dir/missing" ] || fail "missing input created a file"
[ $unknown -eq 2 ] || fail "unknown command exit $unknown"
"$tool" --help | grep -q 'transport decode TEXT OUT' || fail "help"
echo "voltea-tool: all commands behave"
