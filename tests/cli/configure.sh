#!/usr/bin/env bash
# Configuring the tree where GoogleTest or Google Benchmark is missing (as
# after scripts/install-deps.sh showcase) stops with what to install or
# which option leaves that part out; with both parts left out it succeeds.
# Usage: tests/cli/configure.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

configure() {  # NAME ARGS...: status in $status, output in $work/NAME.out
  local name=$1
  shift
  status=0
  cmake -S "$src" -B "$work/$name" -DTAPKIT_BUILD_APPS=OFF "$@" >"$work/$name.out" 2>&1 || status=$?
}

configure gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DTAPKIT_BUILD_BENCHMARKS=OFF
[ "$status" != 0 ] || fail "configured without GoogleTest"
grep -q 'The tests need GoogleTest' "$work/gtest.out" && grep -q -- '-DTAPKIT_BUILD_TESTS=OFF' "$work/gtest.out" ||
  fail "no word of GoogleTest: $(cat "$work/gtest.out")"

configure benchmark -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DTAPKIT_BUILD_TESTS=OFF
[ "$status" != 0 ] || fail "configured without Google Benchmark"
grep -q 'The benchmarks need Google Benchmark' "$work/benchmark.out" &&
  grep -q -- '-DTAPKIT_BUILD_BENCHMARKS=OFF' "$work/benchmark.out" || fail "no word of Google Benchmark: $(cat "$work/benchmark.out")"

configure neither -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DTAPKIT_BUILD_TESTS=OFF -DTAPKIT_BUILD_BENCHMARKS=OFF
[ "$status" = 0 ] || fail "did not configure with tests and benchmarks left out: $(cat "$work/neither.out")"
echo "missing test libraries named at configure time, with the option that leaves them out"
