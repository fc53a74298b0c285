#!/usr/bin/env bash
# The Release configuration (-O3, the one the benchmarks are built in) into
# build-release/: the programs, tests and benchmarks, warnings as errors, then
# the solutions' tests there (the lanes against PointHeight bit for bit, and the
# run values of every processor variant). The optimiser of this configuration
# is not the normal build's: a compiler fault or warning that only -O3 shows
# stops the test run here.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DMOUNDEX_WERROR=ON -DMOUNDEX_TESTS=ON >/dev/null
cmake --build build-release -j "$(nproc)"
build-release/tests/solutions_tests --gtest_brief=1
build-release/tests/external_tests --gtest_brief=1 --gtest_filter='CpuVariants.*'
