#!/usr/bin/env bash
# Installs what is needed, builds the showcase and serves it
# (default http://127.0.0.1:8080; pass --host/--port to change).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${TAPKIT_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target tapkit-showcase
exec "$build/apps/tapkit-showcase" "$@"
