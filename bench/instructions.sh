#!/usr/bin/env bash
# Instructions the server runs for one asynchronous callback with a
# browser's header fields (callgrind counts instructions, so the figure does
# not move with the machine's load): the bench server on one thread under
# valgrind, 100 and then 400 callbacks, the difference over 300.
# Usage: bench/instructions.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" \
    "$build/bench/tapkit-bench-server" --port 0 --threads 1 >"$out/$1.log" 2>"$out/$1.err" &
  local pid=$!
  for _ in $(seq 200); do grep -q '^listening' "$out/$1.log" && break; sleep 0.1; done
  local port
  port=$(sed -n 's/^listening on http:\/\/[^:]*://p' "$out/$1.log")
  node "$here/browser_request.mjs" "$port" "$1"
  kill -INT $pid
  wait $pid || true
  # The serving threads' own count (the loops, and the watch that looks
  # for a handler holding one), without start-up and loading.
  callgrind_annotate --inclusive=yes "$out/$1.out" |
    awk '/TServerCore::(Serve|Watch)\(/ { gsub(",", "", $1); n += $1 } END { print n }'
}
few=$(run 100)
many=$(run 400)
echo "instructions per callback with a browser's header fields: $(( (many - few) / 300 ))"
