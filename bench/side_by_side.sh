#!/usr/bin/env bash
# Load to interactive of tapkit and of the peer framework side by side, in
# one run: on loopback and under a phone's network, first and returning
# visit, with the bytes on the wire (bench/network_load.mjs), for pages of
# one and of twenty push buttons with their labels, one server thread each.
#
# Builds into WORKDIR what it does not find there: the peer from a bare git
# directory of its public source (with zlib, since tapkit compresses), this
# tree's tapkit installed, and the two small apps of the peer harness (its
# folder, PEER_DIR, holds their sources and the peer's build script; none of
# it is copied into this tree).
# Usage: bench/side_by_side.sh WORKDIR PEER_GIT [PEER_DIR]
#   LOADS (default 10 a cell), ROUNDS (2), PAIRS ("1 20"), JOBS (6);
#   TAPKIT_TREES: tapkit source trees to measure, each its own column
#   (default this one), e.g. "$PWD /path/to/an/older/checkout".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/.." && pwd)
W=${1:?usage: bench/side_by_side.sh WORKDIR PEER_GIT [PEER_DIR]}
peer_git=${2:?usage: bench/side_by_side.sh WORKDIR PEER_GIT [PEER_DIR]}
peer_dir=${3:-$(cd "$tree/../shared/peer" 2>/dev/null && pwd || echo /work/shared/peer)}
loads=${LOADS:-10}
rounds=${ROUNDS:-2}
pairs=${PAIRS:-1 20}
jobs=${JOBS:-6}
trees=${TAPKIT_TREES:-$tree}
mkdir -p "$W"
W=$(cd "$W" && pwd)
log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

if [ ! -x "$W/wt-inst/lib/libwt.so" ] && [ ! -e "$W/wt-inst/lib/libwt.so" ]; then
  log "building the peer (with zlib)"
  sed 's/ -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON//' "$peer_dir/build-wt.sh" > "$W/build-peer.sh"
  nice bash "$W/build-peer.sh" "$peer_git" "$W" "$jobs" >&2
fi
if [ ! -x "$W/wt-app-build/wt-app1" ]; then
  log "building the peer's app"
  cmake -S "$peer_dir/wt-app" -B "$W/wt-app-build" -DCMAKE_PREFIX_PATH="$W/wt-inst" >/dev/null
  nice cmake --build "$W/wt-app-build" -j"$jobs" >/dev/null
fi
sed 's|<log-config>\* -debug</log-config>|<log-config>-*</log-config>|' "$W/wt-inst/etc/wt/wt_config.xml" > "$W/wt-quiet.xml"

# Each tapkit tree installed and its app built, under a name of its own.
names=()
for t in $trees; do
  name=tapkit-$(git -C "$t" rev-parse --short HEAD)$(git -C "$t" diff --quiet HEAD || echo "+")
  names+=("$name")
  if [ ! -x "$W/$name-app/tk-app1" ]; then
    log "building $name from $t"
    rm -rf "$W/$name-build" "$W/$name-inst" "$W/$name-app"
    cmake -S "$t" -B "$W/$name-build" -DCMAKE_BUILD_TYPE=Release -DTAPKIT_BUILD_TESTS=OFF \
      -DTAPKIT_BUILD_BENCHMARKS=OFF -DTAPKIT_BUILD_APPS=OFF -DCMAKE_INSTALL_PREFIX="$W/$name-inst" >/dev/null
    nice cmake --build "$W/$name-build" -j"$jobs" >/dev/null
    cmake --install "$W/$name-build" >/dev/null
    cmake -S "$peer_dir/tk-app" -B "$W/$name-app" -DCMAKE_PREFIX_PATH="$W/$name-inst" >/dev/null
    nice cmake --build "$W/$name-app" -j"$jobs" >/dev/null
  fi
done

pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; pids=(); }
trap stop_all EXIT
free_port() {
  local p
  while :; do p=$((20000 + RANDOM % 10000)); ss -ltn "sport = :$p" | grep -q LISTEN || { echo $p; return; }; done
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in $pairs; do
  targets=()
  for name in "${names[@]}"; do
    out=$W/$name-$n.log
    "$W/$name-app/tk-app$n" --port 0 --threads 1 >"$out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q '^listening' "$out" && break; sleep 0.1; done
    targets+=("$name=$(sed -n 's/^listening on //p' "$out")/")
  done
  port=$(free_port)
  "$W/wt-app-build/wt-app$n" --docroot "$W/wt-inst/share/Wt" --http-address 127.0.0.1 --http-port "$port" \
    --threads 1 -c "$W/wt-quiet.xml" >"$W/wt-$n.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do ss -ltn "sport = :$port" | grep -q LISTEN && break; sleep 0.1; done
  targets+=("wt=http://127.0.0.1:$port/")
  echo "== $n pair(s) of a push button and a label"
  node "$here/network_load.mjs" --loads "$loads" --rounds "$rounds" "${targets[@]}"
  stop_all
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
