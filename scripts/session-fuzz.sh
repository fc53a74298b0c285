#!/usr/bin/env bash
# Runs the kept regression sessions and random sessions through moundex built
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). A failing
# random session's keys are saved in build-asan/session-findings/.
#
#   scripts/session-fuzz.sh [-n SESSIONS] [-s FIRST_SEED] [-j PARALLEL]
#
# SESSIONS defaults to 300 and FIRST_SEED to 1, so that two runs test the same
# sessions; a longer search takes more sessions and another seed.
set -euo pipefail
cd "$(dirname "$0")/.."

sessions=300
seed=1
jobs="$(nproc)"
while getopts "n:s:j:" option; do
  case "$option" in
    n) sessions="$OPTARG" ;;
    s) seed="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) echo "usage: scripts/session-fuzz.sh [-n SESSIONS] [-s FIRST_SEED] [-j PARALLEL]" >&2; exit 2 ;;
  esac
done

source scripts/sanitizer-env.sh
scripts/build-asan.sh >/dev/null
build-asan/fuzz/sessions/session_fuzzer --program build-asan/moundex/moundex --cases fuzz/sessions/cases \
  --sessions "$sessions" --seed "$seed" --jobs "$jobs" --findings build-asan/session-findings
