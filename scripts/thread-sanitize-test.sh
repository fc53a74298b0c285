#!/usr/bin/env bash
# Builds the test of runs computed on several threads at once with
# ThreadSanitizer into build-tsan/ and runs it: only that test and the program
# logic it links, so that the step stays short. A report fails the test.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOUNDEX_WERROR=ON -DMOUNDEX_THREAD_SANITIZE=ON \
  -DBUILD_WELLTIDE=OFF -DBUILD_BENCHMARKS=OFF -DBUILD_ACCURACY_TOOL=OFF >/dev/null
cmake --build build-tsan -j "$(nproc)" --target threads_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" build-tsan/tests/threads_tests
