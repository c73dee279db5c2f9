#!/usr/bin/env bash
# A few seconds of the server load script against the test build, so that the script keeps
# working; the figures of such a run mean nothing (sanitizers, no warm-up). One upload with a
# winning run rides along the cached answers; its checks run at nice 10 with room for the
# sanitizers' cost, since other tests may keep every CPU busy.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash bench/server/load.sh --server "${VOLTEA_TEST_BUILD:-build/test}/voltea-server" --seconds 1 \
  --connections 4 --backends sqlite --search-sizes 5000 --checks 1 \
  --server-args "--check-priority low --check-cpu-ms 20000"
