#!/usr/bin/env bash
# Page loads and asynchronous callbacks against the bench server on one
# server thread, 16 sessions (one per wrk thread and connection), 10 s each.
# Usage: bench/wrk.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
"$build/bench/tapkit-bench-server" --port 0 --threads 1 --max-sessions 100 >"$out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 100); do grep -q '^listening' "$out" && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' "$out")
for mode in page callback; do
  echo "== $mode"
  wrk -t16 -c16 -d10s --latency -s "$here/session.lua" "$url" -- "$mode"
done
echo "== server CPU (user+system seconds)"
ps -o times= -p "$pid"
