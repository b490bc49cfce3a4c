#!/usr/bin/env bash
# Asynchronous events a second of one server process with 1, 2, 4 and 8
# threads: wrk on loopback, one session per connection (CONNECTIONS of
# them, one wrk thread each), SECONDS a run. Per core is the rate over the
# cores the server kept busy (its CPU time over the run's length).
# Usage: bench/threads.sh [BUILD_DIR] [SECONDS] [CONNECTIONS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
conns=${3:-16}
here=$(cd "$(dirname "$0")" && pwd)
tick=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
printf '%-8s %12s %8s %14s %10s\n' threads events/s cores events/s/core p99
for threads in 1 2 4 8; do
  out=$(mktemp)
  "$build/bench/tapkit-bench-server" --port 0 --threads "$threads" --max-sessions 1000 >"$out" &
  pid=$!
  for _ in $(seq 100); do grep -q '^listening' "$out" && break; sleep 0.1; done
  url=$(sed -n 's/^listening on //p' "$out")
  before=$(cpu $pid)
  result=$(wrk -t"$conns" -c"$conns" -d"${seconds}s" --latency -s "$here/session.lua" "$url" -- callback)
  after=$(cpu $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  rm -f "$out"
  rate=$(awk '/^Requests\/sec/ { print $2 }' <<<"$result")
  p99=$(awk '$1 == "99%" { print $2 }' <<<"$result")
  cores=$(awk -v c=$((after - before)) -v t="$tick" -v s="$seconds" 'BEGIN { printf "%.2f", c / t / s }')
  per=$(awk -v r="$rate" -v c="$cores" 'BEGIN { printf "%.0f", (c > 0 ? r / c : 0) }')
  printf '%-8s %12.0f %8s %14s %10s\n' "$threads" "$rate" "$cores" "$per" "$p99"
done
