#!/bin/bash
# The tests of the browser build (scripts/web.sh builds it):
#  1. the console tests built for node (number formats, prompted input);
#  2. the fuzz seeds' number texts, reply values and welltide texts, the node
#     build against the same program built natively;
#  3. recorded sessions replayed by the node build (NODERAWFS) against the
#     native program: the same exit status, printout, last page and drives;
#  4. the page in headless Chromium (web/tests/page_test.mjs): sessions typed
#     into the canvas against the native program, a run file kept across a
#     browser restart, an uploaded file that is no run file, refused storage,
#     and welltide's form against the native calculation.
# Skips, saying so, only when the tools cannot be installed. Needs the native
# build in build/ (scripts/build.sh); MOUNDEX_NATIVE names another program.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
started=$(date +%s)

mkdir -p build-web
if ! bash scripts/web.sh > build-web/build.log 2>&1; then
  if ! command -v em++ >/dev/null 2>&1; then
    echo "web-test: SKIPPED: Emscripten cannot be installed here (see build-web/build.log)"
    exit 0
  fi
  cat build-web/build.log
  echo "web-test: the browser build failed"
  exit 1
fi

native=${MOUNDEX_NATIVE:-$root/build/moundex/moundex}
if [ ! -x "$native" ]; then
  echo "web-test: no native moundex at $native: build it first (scripts/build.sh)"
  exit 1
fi
built=build-web/cmake
node_run() { node --no-experimental-fetch "$@"; }
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "  ok    $1"; }
fail() { failed=$((failed + 1)); echo "  FAIL  $1"; }

echo "web-test: console tests under node"
if node_run "$built/console-tests-node.js" > build-web/console-tests.log 2>&1; then
  pass "console tests ($(grep -o '[0-9]* tests from' build-web/console-tests.log | tail -1 | cut -d' ' -f1) tests)"
else
  cat build-web/console-tests.log
  fail "console tests"
fi

echo "web-test: fuzz seeds, node build against native"
g++ -std=c++20 -O1 -ffp-contract=off -I. -Iwelltide web/tests/seed_texts.cpp welltide/drawdown.cpp \
  moundex/console/*.cpp -o build-web/seed-texts-native
for kind in number_format reply welltide; do
  build-web/seed-texts-native "$kind" "fuzz/corpus/$kind" > "build-web/seeds-$kind-native.txt"
  node_run "$built/seed-texts-node.js" "$kind" "fuzz/corpus/$kind" > "build-web/seeds-$kind-node.txt" 2>&1
  if cmp -s "build-web/seeds-$kind-native.txt" "build-web/seeds-$kind-node.txt"; then
    pass "$kind seeds ($(wc -l < "build-web/seeds-$kind-native.txt") the same)"
  else
    diff "build-web/seeds-$kind-native.txt" "build-web/seeds-$kind-node.txt" | head -20
    fail "$kind seeds"
  fi
done

# One session: NAME, the keys, and "junk" to put a file that is no run file
# (and a good one) on A.
replays=build-web/replays
rm -rf "$replays"
mkdir -p "$replays"
same_pictures() {  # two PNGs with the same pixels
  [ "$(convert "$1" rgb:- | md5sum)" = "$(convert "$2" rgb:- | md5sum)" ]
}
replay() {
  local name=$1 keys=$2 extra=${3:-}
  local ok=1
  for build in native node; do
    local dir="$replays/$name/$build"
    mkdir -p "$dir/A" "$dir/B"
    if [ "$extra" = junk ]; then
      printf 'THIS IS NOT A RUN FILE\n1,2,3\n' > "$dir/A/JUNK.DAT"
      cp tests/data/run_file_default_well_boundary.dat "$dir/A/GOOD.DAT"
    fi
    printf '%b' "$keys" > "$dir/keys"
    if [ $build = native ]; then
      (cd "$dir" && "$native" --display headless --printer printout.txt --drive A=A --drive B=B --dump-page page.ppm \
        < keys > /dev/null 2> errors.txt; echo $? > status)
    else
      (cd "$dir" && node --no-experimental-fetch "$root/$built/moundex-node.js" --printer printout.txt --drive A=A \
        --drive B=B --dump-page page.ppm < keys > /dev/null 2> errors.txt; echo $? > status)
    fi
    touch "$dir/printout.txt"
  done
  local n="$replays/$name/native" w="$replays/$name/node"
  cmp -s "$n/status" "$w/status" || { echo "    status $(cat "$n/status") against $(cat "$w/status")"; ok=0; }
  cmp -s "$n/printout.txt" "$w/printout.txt" || { echo "    the printouts differ"; ok=0; }
  cmp -s "$n/page.ppm" "$w/page.ppm" || { echo "    the last pages differ"; ok=0; }
  for drive in A B; do
    (cd "$n/$drive" && ls) > "$replays/$name/list-native"
    (cd "$w/$drive" && ls) > "$replays/$name/list-node"
    cmp -s "$replays/$name/list-native" "$replays/$name/list-node" || { echo "    drive $drive holds other files"; ok=0; continue; }
    for file in $(cat "$replays/$name/list-native"); do
      case "$file" in
        *.png|*.PNG) same_pictures "$n/$drive/$file" "$w/$drive/$file" || { echo "    $drive:$file other pixels"; ok=0; } ;;
        *) cmp -s "$n/$drive/$file" "$w/$drive/$file" || { echo "    $drive:$file differs"; ok=0; } ;;
      esac
    done
  done
  if [ $ok = 1 ]; then pass "session $name"; else fail "session $name"; fi
}

echo "web-test: sessions replayed by the node build against the native program"
pit=' 1\n2\n0\n\n'
replay default-pit-printout "${pit}4\n8\n"
if cmp -s "$replays/default-pit-printout/node/printout.txt" tests/data/printout_default_pit_no_stream.txt; then
  pass "the default pit's printout is tests/data/printout_default_pit_no_stream.txt"
else
  fail "the default pit's printout is tests/data/printout_default_pit_no_stream.txt"
fi
replay pit-stream-tables ' 1\n1\n0\n\n\n1\n\n\n2\n\n\n\n4\n3\n\nn\n8\n'
replay well-boundary-all-options ' 2\n3\n0\n\n1\n\n2\n\n\n3\n\nn\n4\n8\n'
replay well-stream ' 2\n1\n0\n\n\n4\n8\n'
replay run-file-written-and-read "${pit}5\na\nPIT1\n7\n1\n4\na\ny\n\nPIT1\n4\n8\n"
replay screen-image-and-png "${pit}3\ny\na\nPIC1\n\n3\ny\nb\nPIC2\n\n8\n"
replay compared-runs-printed "${pit}5\na\nRUN1\n6\n3\na\nn\nRUN1\n1\n4\n8\n"
replay compared-runs-drawn "${pit}5\na\nRUN1\n6\n3\na\nn\nRUN1\n2\n\nn\n4\n8\n"
replay not-a-run-file ' 1\n4\na\nn\nJUNK\na\nn\nGOOD\n4\n8\n' junk
replay keys-run-out "${pit}4\n"

echo "web-test: the page in headless Chromium"
if [ ! -d build-web/node/node_modules/puppeteer-core ]; then
  echo "  SKIPPED: puppeteer-core could not be installed from npm (see build-web/build.log)"
elif ! command -v chromium-headless-shell >/dev/null 2>&1 && ! command -v chromium >/dev/null 2>&1; then
  echo "  SKIPPED: no headless Chromium could be installed"
elif node web/tests/page_test.mjs --site build-web/site --native "$native" --seed-texts build-web/seed-texts-native \
  --data tests/data --work build-web/page-test --modules build-web/node/node_modules; then
  pass "page tests"
else
  fail "page tests"
fi

echo "web-test: $(( $(date +%s) - started )) s"
echo "$passed passed, $failed failed"
[ $failed = 0 ]
