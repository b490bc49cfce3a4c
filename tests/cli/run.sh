#!/usr/bin/env bash
# What the programs say on their command line: --version on each, the
# help texts (exit 0, the options a user looks for), a preview of an
# unknown class or enumeration value naming the valid ones, and a port
# that another program holds.
# Usage: tests/cli/run.sh PROGRAM... (the showcase, preview and design
# tools are found among them by name).
set -euo pipefail
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
version=
declare -A bin
for program in "$@"; do
  name=$(basename "$program")
  bin[$name]=$program
  out=$("$program" --version) || fail "$name --version exited with $?"
  [[ "$out" =~ ^$name\ \(tapkit\ [0-9]+\.[0-9]+\.[0-9]+\)$ ]] || fail "$name --version printed: $out"
  this=${out#*tapkit }
  this=${this%)}
  [ -z "$version" ] || [ "$this" = "$version" ] || fail "$name says $this, another program $version"
  version=$this
done

# Each says "name: text" and exits with status; text must appear in its stderr.
expect_error() {
  local status=$1 text=$2
  shift 2
  local got=0
  "$@" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$status" ] || fail "$* exited with $got, not $status: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "$* did not say '$text': $(cat "$work/err")"
}

showcase=${bin[tapkit-showcase]:?the showcase is needed}
preview=${bin[tapkit-preview]:?the preview tool is needed}

help=$("$showcase" --help) || fail "tapkit-showcase --help exited with $?"
for option in --form-file --save-form --port --host --dev --version; do
  grep -q -- "^  $option " <<<"$help" || fail "tapkit-showcase --help does not list $option: $help"
done
expect_error 2 "tapkit-showcase: --form-file needs a file" "$showcase" --form-file

help=$("$preview" --help) || fail "tapkit-preview --help exited with $?"
grep -q -- '--set Prop=Value' <<<"$help" || fail "tapkit-preview --help: $help"
expect_error 1 "no control class TPEXIPhoneButon (one of TIWCustomEdit, TIWLabel, TIWRegion, TPEXIPhoneButton," \
  "$preview" TPEXIPhoneButon "$work/x.png"
grep -qF 'TPEXIPhoneTrackbar)' "$work/err" || fail "the class list is cut: $(cat "$work/err")"
expect_error 1 '"btRund" is no value of ButtonType (one of btBack, btDefault, btRound, btSquare)' \
  "$preview" TPEXIPhoneButton "$work/x.png" --set ButtonType=btRund
expect_error 1 "is no value of Style (one of fsBold, fsItalic, fsUnderline, fsStrikeOut)" \
  "$preview" TPEXIPhoneButton "$work/x.png" --set Font.Style=fsHeavy
"$preview" TPEXIPhoneButton "$work/x.png" --set ButtonType=btRound || fail "a valid preview failed"
[ -s "$work/x.png" ] || fail "the preview wrote no picture"

if [ -n "${bin[tapkit-design]:-}" ]; then
  design=${bin[tapkit-design]}
  "$design" --help | grep -q 'tapkit-design palette' || fail "tapkit-design --help"
  # serve and run list the server's options under their own usage line.
  for verb in serve run; do
    help=$("$design" $verb --help) || fail "tapkit-design $verb --help exited with $?"
    grep -q "^usage: tapkit-design $verb " <<<"$help" && grep -q -- '^  --port N ' <<<"$help" ||
      fail "tapkit-design $verb --help: $help"
  done
  # A command line it cannot follow says what is wrong before the usage.
  expect_error 2 'tapkit-design: unknown command "bogus"' "$design" bogus
  expect_error 2 'tapkit-design: draw needs a form file and a picture to write' "$design" draw "$work/form.json"
  expect_error 2 'tapkit-design: palette: unknown option "--bogus"' "$design" palette --bogus
  expect_error 2 'tapkit-design: dialog: --click needs X,Y, not "abc"' "$design" dialog --click abc
  expect_error 2 'tapkit-design run: which form file?' "$design" run --port 0
  expect_error 2 'tapkit-design serve: unknown option "--bogus"' "$design" serve "$work/form.json" --bogus
  grep -q '^usage: tapkit-design serve ' "$work/err" || fail "no serve usage after a bad option: $(cat "$work/err")"
  # A form file's reason names the file.
  printf '{"class": "TIWAppForm", "components": [{"class": "TPEXIPhoneButon"}]}' >"$work/typo.json"
  expect_error 1 "tapkit-design: $work/typo.json: " "$design" draw "$work/typo.json" "$work/typo.png"
  expect_error 1 "tapkit-design: $work/typo.json: " "$design" run "$work/typo.json" --port 0
  # A new form in a folder that is not there could never be saved.
  expect_error 1 "tapkit-design: cannot make $work/none/form.json: there is no folder $work/none" \
    "$design" serve "$work/none/form.json" --port 0
fi

# A second showcase on the first one's port.
"$showcase" --port 0 >"$work/first" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q '^listening on' "$work/first" && break; sleep 0.1; done
port=$(sed -n 's/^listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/first")
[ -n "$port" ] || fail "the showcase did not start: $(cat "$work/first")"
expect_error 1 "tapkit-showcase: port $port on 127.0.0.1 is in use by another program" "$showcase" --port "$port"
grep -qF -- "--port 0" "$work/err" || fail "no hint at --port 0: $(cat "$work/err")"
echo "command lines: versions $version, help texts and errors as expected"
