#pragma once

#include <array>
#include <cstdint>

namespace moundex {

// One 8 x 14 glyph: a byte per row, leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, 14>;

// The glyph of a printable ASCII character; other characters are blank.
const Glyph& GlyphOf(char character);

}  // namespace moundex
