#!/usr/bin/env bash
# A new user's path, from the README as written: installs the built tree
# into a scratch prefix, builds the README's program with the README's CMake
# lines against it, opens it on a phone-sized browser (phone.mjs: header and
# both controls at phone size, captions whole, a tap answered), checks that
# a bad option ends it with the usage and status 2 and that the install
# holds the docs and the example; then that the installed showcase serves
# its images without the source tree.
set -euo pipefail
build=$(cd "$1" && pwd)
readme=$(cd "$2/../.." && pwd)/README.md
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# The first block of a language after a heading of the README.
block() {
  awk -v heading="$1" -v lang="$2" '
    index($0, heading) == 1 { found = 1; next }
    found && !inside && $0 == "```" lang { inside = 1; next }
    inside && $0 == "```" { exit }
    inside { print }
  ' "$readme"
}

# Starts a server program from the scratch folder, away from the source
# tree, and sets url once it listens.
serve() {
  local out=$1
  shift
  (cd "$work" && exec "$@" --port 0) >"$out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q '^listening on http://' "$out" && break
    sleep 0.1
  done
  url=$(sed -n 's/^listening on //p' "$out")
  [ -n "$url" ] || { echo "$* did not start:"; cat "$out"; exit 1; }
}

mkdir "$work/app"
block "# tapkit" cpp >"$work/app/main.cpp"
block "## Using the installed package" cmake >"$work/app/CMakeLists.txt"
[ -s "$work/app/main.cpp" ] && [ -s "$work/app/CMakeLists.txt" ] || { echo "README blocks not found"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$work/app" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" -j4 >/dev/null
app="$work/build/app"
[ -x "$app" ] || { echo "the README's CMake lines built no program called app"; exit 1; }

serve "$work/app.out" "$app"
node "$2/phone.mjs" "$url"

# The install carries the docs and the example, which is the README's program.
prefix=$work/prefix
# The README's links (docs/...) hold in the installed copy too.
for file in bin/tapkit-hello share/doc/tapkit/README.md share/doc/tapkit/docs/guide.md share/doc/tapkit/docs/hello.png \
    share/doc/tapkit/docs/controls/README.md share/doc/tapkit/docs/controls/TPEXIPhoneList.md \
    share/doc/tapkit/docs/controls/img/TPEXIPhoneList.png share/doc/tapkit/examples/hello/CMakeLists.txt; do
  [ -s "$prefix/$file" ] || { echo "the install has no $file"; exit 1; }
done
cmp -s "$work/app/main.cpp" "$prefix/share/doc/tapkit/examples/hello/main.cpp" ||
  { echo "the installed example is not the README's program"; exit 1; }

status=0
"$app" --bogus >"$work/bogus.out" 2>"$work/bogus.err" || status=$?
[ "$status" = 2 ] || { echo "--bogus exited with $status, not 2:"; cat "$work/bogus.err"; exit 1; }
grep -q '^Usage: ' "$work/bogus.err" || { echo "--bogus printed no usage:"; cat "$work/bogus.err"; exit 1; }

if [ -x "$work/prefix/bin/tapkit-showcase" ]; then
  serve "$work/showcase.out" "$work/prefix/bin/tapkit-showcase"
  images=$(curl -s "$url/" | grep -o 'src="/[^"]*\.svg"' | sed 's/^src="//; s/"$//' | sort -u)
  [ -n "$images" ] || { echo "the showcase page shows no images"; exit 1; }
  for image in $images; do
    code=$(curl -s -o /dev/null -w '%{http_code}' "$url$image")
    [ "$code" = 200 ] || { echo "installed showcase: $image answered $code"; exit 1; }
  done
fi
echo "the README's program built against the installed package, showed on a phone and refused --bogus; docs and example installed"
