#!/usr/bin/env bash
# Constant load on loopback for a while (callbacks, page loads and new
# visitors across many sessions) with the server's resident size sampled
# every 10 s, to show that it stays flat.
# Usage: bench/soak.sh [BUILD_DIR] [SECONDS] [SESSIONS]
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
sessions=${3:-1000}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
"$build/bench/tapkit-bench-server" --port 0 --threads 2 --max-sessions $((sessions * 10)) >"$out" &
pid=$!
wrkpid=
trap 'kill $pid $wrkpid 2>/dev/null; rm -f "$out" "$out.wrk"' EXIT
for _ in $(seq 100); do grep -q '^listening' "$out" && break; sleep 0.1; done
url=$(sed -n 's/^listening on //p' "$out")
wrk -t2 -c50 -d${seconds}s --latency -s "$here/sessions.lua" "$url" -- mix "$sessions" 2 >"$out.wrk" &
wrkpid=$!
echo "seconds  rss_kB"
start=$(date +%s)
while kill -0 "$wrkpid" 2>/dev/null; do
  echo "$(( $(date +%s) - start ))  $(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
  sleep 10
done
wait "$wrkpid" || true
cat "$out.wrk"
