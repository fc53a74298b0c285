#!/usr/bin/env bash
# Configures and builds into build/.
#   build.sh             everything: the programs, tests, fuzz targets, benchmarks
#   build.sh --programs  only moundex and welltide (a build/ configured for the
#                        tests before keeps its tests, which are then not rebuilt)
set -euo pipefail
cd "$(dirname "$0")/.."
configure=(cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOUNDEX_WERROR=ON)
case "${1:-}" in
  --programs)
    tests=OFF
    grep -q '^MOUNDEX_TESTS:BOOL=ON$' build/CMakeCache.txt 2>/dev/null && tests=ON
    "${configure[@]}" -DMOUNDEX_TESTS="$tests" >/dev/null
    cmake --build build -j "$(nproc)" --target moundex welltide
    ;;
  "")
    "${configure[@]}" -DMOUNDEX_TESTS=ON >/dev/null
    cmake --build build -j "$(nproc)"
    ;;
  *) echo "usage: $0 [--programs]" >&2; exit 2 ;;
esac
