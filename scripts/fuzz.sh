#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a
# given time. The seed inputs in fuzz/corpus/ stay as they are; what a run adds
# is kept in build-fuzz/corpus/ for the next run, and any input that fails is
# saved in build-fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [TARGET...]
#
# SECONDS per target (default 60); PARALLEL targets at a time (default 1);
# TARGET names such as reply_fuzz (default: every fuzz/*_fuzz.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
parallel=1
while getopts "t:j:" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) parallel="$OPTARG" ;;
    *) echo "usage: scripts/fuzz.sh [-t SECONDS] [-j PARALLEL] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMOUNDEX_FUZZ=ON -DMOUNDEX_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# Names the lines of a report when the symbolizer is installed.
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

run_target() {
  local name="$1" seeds="fuzz/corpus/${1%_fuzz}"
  local corpus="build-fuzz/corpus/${1%_fuzz}" findings="build-fuzz/findings/$1" log="build-fuzz/logs/$1.log"
  mkdir -p "$corpus" "$findings" build-fuzz/logs
  local status=0
  build-fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "$name: ${runs:-?} runs in ${seconds}s, nothing found"
  else
    echo "$name: FAILED (status $status) after ${runs:-?} runs; input saved in $findings/, log in $log"
    grep -m 5 -E 'ERROR|property failed|runtime error|SUMMARY' "$log" || true
  fi
  return "$status"
}

failed=0
pids=()
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
