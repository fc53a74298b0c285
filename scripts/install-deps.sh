#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing. Safe to run again.
#   install-deps.sh             what building and running the programs needs, and
#                               what the tests, fuzzers, benchmarks and package checks need
#   install-deps.sh --programs  only what building and running the programs needs
#   install-deps.sh --web       what the browser build and its tests need (scripts/web.sh)
set -euo pipefail

# Compiler and build tools, the libraries of moundex (window, terminal, PNG,
# cairo for the anti-aliased plan map and the font of its labels, Boost.Math's
# headers for the accurate solution) and of welltide (Qt 6 Widgets and Print
# Support).
program_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libncurses-dev libpng-dev libcairo2-dev fonts-dejavu-core libboost-dev
  qt6-base-dev
)
# GoogleTest, Google Benchmark, NumPy and SciPy (the
# peer of the solutions benchmark, bench/numpy_peer.py), the tools the tests
# drive (tmux, a virtual X display, xdotool, ImageMagick), the package checks,
# and clang with libFuzzer and the sanitizer runtimes.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-numpy python3-scipy python3-mpmath
  tmux xvfb xauth x11-apps xdotool imagemagick strace
  dpkg-dev file lintian desktop-file-utils appstream man-db
  clang-14 libclang-rt-14-dev llvm-14
)

# The browser build (Emscripten), the browser its tests drive, node and npm for
# those tests, and GoogleTest's sources for the console tests built for node.
web_packages=(emscripten chromium-headless-shell googletest cmake make)
# node and npm may come from elsewhere than Debian; only a missing one is installed.
command -v node >/dev/null 2>&1 || web_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

case "${1:-}" in
  --programs) packages=("${program_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  "") packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--programs|--web]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
