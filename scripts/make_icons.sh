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

# moundex's window icon, built into its window display: the 48-pixel picture as
# 0xAARRGGBB words (ImageMagick's convert gives the RGBA bytes).
command -v convert >/dev/null || { echo "needs convert (Debian: imagemagick)" >&2; exit 1; }
size=48
{
  echo "// Made by scripts/make_icons.sh from packaging/icons/png/moundex-$size.png; do not edit."
  echo '#include "moundex/console/platform/window_icon.h"'
  echo
  echo 'namespace moundex {'
  echo
  echo '// The picture data keeps its rows of eight pixels.'
  echo '// clang-format off'
  echo "const std::array<std::uint32_t, WindowIconSize * WindowIconSize> WindowIconPixels = {{"
  convert "png/moundex-$size.png" -depth 8 rgba:- | od -An -v -tx1 -w32 |
    awk '{ line = " "; for (i = 1; i <= NF; i += 4) line = line " 0x" $(i + 3) $i $(i + 1) $(i + 2) "u,"; print line }'
  echo '}};'
  echo '// clang-format on'
  echo
  echo '}  // namespace moundex'
} > ../../moundex/console/platform/window_icon.cpp
