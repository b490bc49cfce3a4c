#!/usr/bin/env bash
# The reference pages' check catches what it is for: in a scratch copy of
# the tree, a page edited by hand, a page no class writes any more, a
# missing picture and a README whose first program is not the example's
# each fail `tapkit-docgen --check` with a line naming the file.
# Usage: tests/docs/check.sh TAPKIT_DOCGEN SOURCE_DIR
set -euo pipefail
docgen=$1
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

fresh() {
  rm -rf "$work/root"
  mkdir "$work/root"
  cp -r "$src/docs" "$src/examples" "$src/README.md" "$work/root/"
  ln -s "$src/runtime" "$src/platform" "$work/root/"
}
# check EXPECTED_STATUS TEXT: runs the check and looks for TEXT in what it says.
check() {
  local status=0
  "$docgen" --check --root "$work/root" >"$work/out" 2>&1 || status=$?
  [ "$status" = "$1" ] || fail "status $status, not $1: $(cat "$work/out")"
  [ -z "${2:-}" ] || grep -qF -- "$2" "$work/out" || fail "no '$2' in: $(cat "$work/out")"
}

fresh
check 0
echo "edited by hand" >>"$work/root/docs/controls/TPEXIPhoneButton.md"
check 1 "out of date: docs/controls/TPEXIPhoneButton.md"

fresh
cp "$work/root/docs/controls/TPEXIPhoneButton.md" "$work/root/docs/controls/TPEXIPhoneGone.md"
check 1 "no longer written: docs/controls/TPEXIPhoneGone.md"

fresh
rm "$work/root/docs/controls/img/TPEXIPhoneMenu.png"
check 1 "no picture docs/controls/img/TPEXIPhoneMenu.png"

fresh
sed -i 's/SetCaption("Tap me")/SetCaption("Tap")/' "$work/root/README.md"
check 1 "differs from examples/hello/main.cpp"
echo "the pages' check catches hand edits, stale pages, missing pictures and a drifted README"
