#!/usr/bin/env bash
# Runs every fuzzer (or those named) for SECONDS each, all at once, from the
# committed seeds plus what earlier runs found, with its dictionary and
# flags (fuzz/<target>.dict, fuzz/<target>.flags), in the sanitizer build
# (configured and built here when missing). Finds stay in
# $build/fuzz/work/<target>; a crash, leak or time-out leaves its input
# there as crash-*, leak-* or timeout-* and makes the script fail.
#
#   fuzz/run.sh [SECONDS] [TARGET...]      default 300 seconds, every target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
build=${TAPKIT_SAN_BUILD_DIR:-build-san}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DTAPKIT_BUILD_FUZZERS=ON -DTAPKIT_BUILD_APPS=OFF -DTAPKIT_BUILD_BENCHMARKS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz-}"

pids=()
for t in "${targets[@]}"; do
  work="$build/fuzz/work/$t"
  mkdir -p "$work"
  flags=()
  [ -f "fuzz/$t.flags" ] && read -r -a flags <"fuzz/$t.flags"
  [ -f "fuzz/$t.dict" ] && flags+=("-dict=fuzz/$t.dict")
  "$build/fuzz/fuzz-$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    "${flags[@]}" -artifact_prefix="$work/" "$work" "fuzz/corpus/$t" >"$work.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: clean, $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz/work/$t.log" | grep -o '[0-9]*$') runs"
  else
    status=1
    echo "$t: FAILED, see $build/fuzz/work/$t.log"
    ls "$build/fuzz/work/$t"/{crash,leak,timeout,oom}-* 2>/dev/null || true
  fi
done
exit $status
