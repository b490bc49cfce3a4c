#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, builds the consumer program
# against it with find_package, and checks that it serves a page with the button.
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
pid=0
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$src" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" -j4 >/dev/null
"$work/build/consumer" --port 0 >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q '^listening on http://' "$work/out" && break
  sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$work/out")
[ -n "$url" ] || { echo "consumer did not start:"; cat "$work/out"; exit 1; }
page=$(curl -s "$url/")
grep -q 'id="BUTTON1Caption"' <<<"$page" || { echo "page without the button:"; echo "$page" | head -40; exit 1; }
echo "consumer built against the installed package and served its page"
