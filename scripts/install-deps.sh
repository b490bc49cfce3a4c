#!/usr/bin/env bash
# Installs what tapkit needs on Debian 12, by set:
#   showcase  building the library, the showcase and the design tools: the
#             C++ toolchain and the libraries (Boost, Cairo and its font,
#             nlohmann-json, zlib and brotli for compressed answers)
#   test      (the default) all of that, and what building and running the
#             tests and benchmarks adds: GoogleTest, Google Benchmark,
#             the three engines of the browser tests (Chromium; WebKitGTK's
#             MiniBrowser with its WebDriver, shown on an X server through
#             xvfb-run with xauth; Firefox ESR), Node.js for their runner,
#             nginx for the test of several processes behind it, wrk for
#             load runs, valgrind for the instruction count, and clang with
#             its sanitizer and libFuzzer runtimes (libclang-rt-14-dev) and
#             llvm's symbolizer for the sanitizer build
# Safe to run again; uses sudo when not root.
set -euo pipefail
set_name=${1:-test}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages=(
  build-essential cmake pkg-config
  libboost-dev libcairo2-dev fonts-dejavu-core nlohmann-json3-dev zlib1g-dev libbrotli-dev
)
case "$set_name" in
  showcase) ;;
  test)
    packages+=(
      git ca-certificates curl
      libgtest-dev libgmock-dev libbenchmark-dev
      chromium webkit2gtk-driver xvfb xauth firefox-esr
      nginx wrk valgrind locales
      clang libclang-rt-14-dev llvm
    )
    command -v node >/dev/null 2>&1 || packages+=(nodejs)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    ;;
  *) echo "usage: $0 [showcase|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
