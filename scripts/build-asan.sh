#!/usr/bin/env bash
# Configures and builds the sanitizer build (g++, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-asan/; no benchmarks, no accuracy tool.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOUNDEX_WERROR=ON -DMOUNDEX_SANITIZE=ON \
  -DBUILD_BENCHMARKS=OFF -DBUILD_ACCURACY_TOOL=OFF >/dev/null
cmake --build build-asan -j "$(nproc)"
