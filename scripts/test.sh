#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the unit
# tests, the browser tests (Chromium, and the showcase suite in WebKitGTK
# and Firefox ESR too), and a program outside this
# tree built against the installed package; then, in a second build
# directory, the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer and a short run of each fuzzer from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
npm ci --no-audit --no-fund --loglevel=error
build=${TAPKIT_BUILD_DIR:-build}
# Tests and benchmarks on, also in a folder that scripts/showcase.sh made.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPKIT_BUILD_TESTS=ON -DTAPKIT_BUILD_BENCHMARKS=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# The sanitizer build holds the library, the unit tests and the fuzzers
# (no apps, benchmarks, browser or package tests), built with clang so that
# the fuzzers and the tests share one instrumented library.
san=${TAPKIT_SAN_BUILD_DIR:-build-san}
cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DTAPKIT_BUILD_FUZZERS=ON -DTAPKIT_BUILD_APPS=OFF -DTAPKIT_BUILD_BENCHMARKS=OFF
cmake --build "$san" -j"$(nproc)"
ctest --test-dir "$san" --output-on-failure -j"$(nproc)"
