#!/usr/bin/env bash
# Renders the PNG sizes of the program icons from their SVG drawings
# (packaging/icons/*.svg) into packaging/icons/png/. The PNGs are checked in, so
# a build needs no SVG renderer; run this after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (Debian: librsvg2-bin)" >&2; exit 1; }
mkdir -p png
for program in moundex welltide; do
  for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$program.svg" --output "png/$program-$size.png"
  done
done
