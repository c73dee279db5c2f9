#!/usr/bin/env bash
# Installs what is missing, builds in Release, starts the level server and the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOLTEA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

data="${XDG_DATA_HOME:-$HOME/.local/share}/voltea-server"
mkdir -p "$data"
port=${VOLTEA_PORT:-8765}
server_pid=
if [ -x "$build/voltea-server" ]; then
  "$build/voltea-server" --listen "127.0.0.1:$port" --db "sqlite:$data/levels.db" >>"$data/server.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null || true' EXIT
fi
"$build/voltea" --server "http://127.0.0.1:$port" "$@"
