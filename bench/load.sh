#!/usr/bin/env bash
# Page loads and asynchronous callbacks across many live sessions on
# loopback: events per second and latency from wrk, and the server's memory
# per session (its resident size with the sessions open, less its size
# before, over their number).
# Usage: bench/load.sh [BUILD_DIR] [SESSIONS] [SERVER_THREADS] [SECONDS]
set -euo pipefail
build=${1:-build}
sessions=${2:-1000}
threads=${3:-1}
seconds=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
"$build/bench/tapkit-bench-server" --port 0 --threads "$threads" --max-sessions $((sessions * 4)) >"$out" &
pid=$!
trap 'kill $pid 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 100); do grep -q '^listening' "$out" && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' "$out")
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
before=$(rss)
wt=4
conns=100
# The first run opens the sessions; memory is read once they are all live.
wrk -t$wt -c$conns -d2s -s "$here/sessions.lua" "$url" -- page "$sessions" $wt >/dev/null
after=$(rss)
echo "== $sessions sessions: RSS ${before} kB idle, ${after} kB with them, $(( (after - before) * 1024 / sessions )) bytes a session"
for mode in page callback; do
  echo "== $mode ($sessions sessions, $conns connections, $threads server threads)"
  wrk -t$wt -c$conns -d${seconds}s --latency -s "$here/sessions.lua" "$url" -- "$mode" "$sessions" $wt
done
echo "== server CPU (user+system seconds)"
ps -o times= -p "$pid"
