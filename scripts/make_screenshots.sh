#!/usr/bin/env bash
# Makes the README pictures in docs/images/ from a build in build/: four moundex
# screens from headless sessions (each ends where its screen shows, and
# --dump-page keeps the page), and the welltide window after a calculation on a
# virtual X display. Needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
images=docs/images
moundex=build/moundex/moundex
welltide=build/welltide/welltide
for program in "$moundex" "$welltide"; do
  [ -x "$program" ] || { echo "build first (bash scripts/build.sh): $program is missing" >&2; exit 1; }
done
for tool in Xvfb xdotool convert import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A moundex page: the keys are typed headless; the session ends when its keys
# run out (status 2, expected here) and leaves its last page.
moundex_screen() {
  local name=$1 keys=$2
  printf '%b' "$keys" | "$moundex" --display headless --printer "$work/printout.txt" \
    --dump-page "$work/$name.ppm" 2>/dev/null || [ $? -eq 2 ]
  convert "$work/$name.ppm" -strip "$images/$name.png"
}

# The title screen, waiting for the space bar.
moundex_screen moundex-title ''
# Recharge pit, stream in vicinity: the parameter screen with the defaults.
moundex_screen moundex-parameters ' 1\n1\n'
# A stream run from 10 to 50 days, recharge until 50 days, a point every 20 ft:
# the profile as the run draws it, at its last output time.
moundex_screen moundex-profile ' 1\n1\n4\n10\n50\n10\n5\n50\n6\n0\n400\n20\n\n'
# The default pit run without a stream, then RESULTS DISPLAY.
moundex_screen moundex-results ' 1\n2\n0\n\n2\n'

# The first page of the report of two runs in tests/data, rendered by poppler
# (scripts/install-deps.sh), dated by a fixed clock.
command -v pdftoppm >/dev/null || { echo "needs pdftoppm (bash scripts/install-deps.sh)" >&2; exit 1; }
SOURCE_DATE_EPOCH=1700000000 "$moundex" report tests/data/run_file_pit_stream_two_times.dat \
  tests/data/run_file_pit_surface.dat --title "Basin trials" --pdf "$work/report.pdf"
pdftoppm -png -r 90 -f 2 -l 2 -singlefile "$work/report.pdf" "$work/moundex-report"
convert "$work/moundex-report.png" -strip "$images/moundex-report.png"

# welltide on a virtual display: the default aquifer of moundex, 100 ft from a
# well pumping 500 gpm for a day.
display_number=$((90 + RANDOM % 100))
while [ -e "/tmp/.X$display_number-lock" ]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
welltide_pid=
stop_programs() {
  [ -n "$welltide_pid" ] && kill "$welltide_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_programs EXIT
export DISPLAY=":$display_number"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
"$welltide" >/dev/null 2>&1 &
welltide_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Welltide$' | head -1)
sleep 0.5

# Positions inside the window, in pixels from its top left corner.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.1; }
fill() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 10 "$3"; }
fill 228 42 10000    # transmissivity
click 320 35         #   ft2/day
fill 228 74 0.0005   # storage coefficient
fill 228 106 100     # radius
click 320 99         #   ft
fill 228 138 1       # time
click 320 131        #   its list, where "d" picks day
xdotool key d
fill 228 170 500     # discharge
click 320 163        #   gal/min
click 275 283        # Calculate
xdotool mousemove 1000 700
sleep 0.5
import -window "$window" "$work/welltide.png"
convert "$work/welltide.png" -strip "$images/welltide.png"
echo "pictures written to $images/"
