#!/usr/bin/env bash
# Installs what the showcase needs (not the test toolchain: that is
# scripts/test.sh's), builds it and serves it (default
# http://127.0.0.1:8080; pass --host/--port to change, --host 0.0.0.0 to
# open it on a phone on the same network).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh showcase
build=${TAPKIT_BUILD_DIR:-build}
# A build folder of its own configuration (scripts/test.sh's, say) is kept
# as it is; a new one leaves out the tests and benchmarks, whose libraries
# the showcase does not need.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build"
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAPKIT_BUILD_TESTS=OFF -DTAPKIT_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" -j"$(nproc)" --target tapkit-showcase
exec "$build/apps/tapkit-showcase" "$@"
