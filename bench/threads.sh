#!/usr/bin/env bash
# Asynchronous events a second of one server process with 1, 2, 4 and 8
# threads, beside the floor server's (bench/floor: plain epoll, a fixed
# answer, nothing parsed) with as many: wrk on loopback, CONNECTIONS
# connections over 16 wrk threads (one session each), SECONDS a run,
# tapkit and the floor in turn ROUNDS times, so that both see the same
# load. Cores is the server's CPU time over the run's length; the last
# column is tapkit's rate over the floor's, from the medians.
# Usage: bench/threads.sh [BUILD_DIR] [SECONDS] [CONNECTIONS] [ROUNDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
conns=${3:-64}
rounds=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
tick=$(getconf CLK_TCK)
wrk_threads=$(( conns < 16 ? conns : 16 ))
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# run BINARY THREADS: prints "events/s cores p99"
run() {
  local out pid url before after result
  out=$(mktemp)
  "$1" --port 0 --threads "$2" $([ "$(basename "$1")" = tapkit-bench-server ] && echo --max-sessions 1000) >"$out" &
  pid=$!
  for _ in $(seq 100); do grep -q '^listening' "$out" && break; sleep 0.1; done
  url=$(sed -n 's/^listening on //p' "$out")
  before=$(cpu $pid)
  result=$(wrk -t"$wrk_threads" -c"$conns" -d"${seconds}s" --latency -s "$here/session.lua" "$url" -- callback)
  after=$(cpu $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  rm -f "$out"
  awk -v c=$((after - before)) -v t="$tick" -v s="$seconds" '
    /^Requests\/sec/ { rate = $2 } $1 == "99%" { p99 = $2 }
    END { printf "%.0f %.2f %s\n", rate, c / t / s, p99 }' <<<"$result"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %12s %8s %10s %12s %8s %8s\n' threads tapkit cores p99 floor cores ratio
for threads in 1 2 4 8; do
  tk=() fl=()
  for _ in $(seq "$rounds"); do
    tk+=("$(run "$build/bench/tapkit-bench-server" "$threads")")
    fl+=("$(run "$build/bench/tapkit-floor-server" "$threads")")
  done
  tkr=$(printf '%s\n' "${tk[@]}" | awk '{ print $1 }' | median)
  flr=$(printf '%s\n' "${fl[@]}" | awk '{ print $1 }' | median)
  tkc=$(printf '%s\n' "${tk[@]}" | awk '{ print $2 }' | median)
  flc=$(printf '%s\n' "${fl[@]}" | awk '{ print $2 }' | median)
  p99=$(printf '%s\n' "${tk[@]}" | awk '{ print $3 }' | tail -1)
  printf '%-8s %12.0f %8s %10s %12.0f %8s %7.0f%%\n' "$threads" "$tkr" "$tkc" "$p99" "$flr" "$flc" \
    "$(awk -v a="$tkr" -v b="$flr" 'BEGIN { print (b > 0 ? 100 * a / b : 0) }')"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
