#!/usr/bin/env bash
# Installs what is missing, then: the normal build and every test; the Release
# build (-O3) and the solutions' tests in it; the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer; runs on several threads at
# once under ThreadSanitizer; each libFuzzer target for a while (60 s each in
# CI, 10 s otherwise, or FUZZ_SECONDS); the session fuzzer's regression cases
# and 300 random sessions; the browser build and its tests (scripts/web-test.sh).
# The time of each part is shown at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${FUZZ_SECONDS:-10}"
[ "${CI:-}" = "true" ] && fuzz_seconds="${FUZZ_SECONDS:-60}"
times=()
timed() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  times+=("$(printf '%-28s %4d s' "$name" $((SECONDS - start)))")
}

timed "install" scripts/install-deps.sh
timed "build" scripts/build.sh
timed "tests" ctest --test-dir build --output-on-failure -j "$(nproc)"
timed "release build and tests" scripts/build-release.sh
timed "sanitizer build and tests" scripts/sanitize-test.sh
timed "thread sanitizer test" scripts/thread-sanitize-test.sh
timed "fuzz targets" scripts/fuzz.sh -t "$fuzz_seconds" -j "$(nproc)"
timed "session fuzzer" scripts/session-fuzz.sh -n 300 -s 1
timed "browser build and tests" scripts/web-test.sh

echo "Time of each part:"
printf '  %s\n' "${times[@]}"
