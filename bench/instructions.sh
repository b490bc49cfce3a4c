#!/usr/bin/env bash
# Instructions the server runs for one asynchronous callback with a
# browser's header fields (callgrind counts instructions, so the figure does
# not move with the machine's load): the bench server on one thread under
# valgrind, 100 and then 400 callbacks, the difference over 300 (the least
# of three such pairs).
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
  # The serving loop's own count, without start-up and loading. The watch
  # thread beside it (which looks for a handler that holds its loop) ticks
  # by the clock, a few instructions a request at full speed but many more
  # under valgrind's slowness, so it is left out.
  callgrind_annotate --inclusive=yes "$out/$1.out" |
    awk '/TServerCore::Serve\(/ && !seen { gsub(",", "", $1); print $1; seen = 1 }'
}
# Under valgrind a callback runs some fifty times slower, and one may now
# and then run long enough for the watch to hand its loop to another
# thread, which costs a thread's start: the least of three runs is the
# figure.
best=
for _ in 1 2 3; do
  few=$(run 100)
  many=$(run 400)
  n=$(( (many - few) / 300 ))
  if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n; fi
done
echo "instructions per callback with a browser's header fields: $best"
