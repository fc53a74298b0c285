#!/usr/bin/env python3
"""Writes moundex/console/font_data.cpp, the 8 x 14 glyphs of the printable
ASCII characters, from Debian's Lat15-Terminus14 console font (package
console-setup-linux). Run once; the output is committed with its licence."""
import gzip
import struct
import sys

source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts/Lat15-Terminus14.psf.gz"
data = gzip.open(source).read()
magic, mode, height = struct.unpack_from("<HBB", data)
assert magic == 0x0436 and height == 14, "expected a PSF1 font of height 14"
count = 512 if mode & 1 else 256
glyphs = [data[4 + i * height: 4 + (i + 1) * height] for i in range(count)]
table = data[4 + count * height:]
codepoint_glyph = {}
pos = 0
for index in range(count):
    while True:
        (value,) = struct.unpack_from("<H", table, pos)
        pos += 2
        if value == 0xFFFF:
            break
        if value != 0xFFFE:
            codepoint_glyph.setdefault(value, index)

lines = []
for code in range(32, 127):
    rows = glyphs[codepoint_glyph[code]]
    lines.append("    {" + ", ".join(f"0x{b:02x}" for b in rows) + "},  // " + repr(chr(code)))

print("""// Glyphs of the printable ASCII characters, 8 x 14 pixels, one byte a row with
// the leftmost pixel in the high bit. Made by scripts/make_font.py from
// Terminus Font 14 (Lat15-Terminus14 as shipped by Debian's console-setup-linux).
//
// Copyright (c) 2010 Dimitar Toshkov Zhekov, with Reserved Font Name "Terminus Font".
// Licensed under the SIL Open Font License, Version 1.1; the full licence text is
// in LICENSES/OFL-1.1-Terminus.txt.
#include "moundex/console/font.h"

namespace moundex {

namespace {
const std::array<Glyph, 95> PrintableGlyphs = {{""")
print("\n".join(lines))
print("""}};
const Glyph BlankGlyph{};
}  // namespace

const Glyph& GlyphOf(char character) {
  const int code = static_cast<unsigned char>(character);
  if (code < 32 || code > 126) return BlankGlyph;
  return PrintableGlyphs[static_cast<std::size_t>(code - 32)];
}

}  // namespace moundex""")
