#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh
scripts/build-asan.sh
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 600
