// The screen image file: seven header bytes and 16384 data bytes holding the page
// as a 640 x 200 two-colour picture in two interleaved banks (docs/screen-images.md).
// Beside each one a PNG keeps the whole page in its colours at full size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "moundex/console/screen_page.h"

namespace moundex {

inline constexpr std::size_t ScreenImageHeaderSize = 7;
inline constexpr std::size_t ScreenImageDataSize = 16384;
inline constexpr std::size_t ScreenImageFileSize = ScreenImageHeaderSize + ScreenImageDataSize;
inline constexpr int ScreenImageRows = 200;
inline constexpr int ScreenImageRowBytes = PageWidth / 8;
inline constexpr std::size_t ScreenImageOddBankOffset = 8192;

// The image row that page row y (0 to 349) is merged into: 7 page rows make 4
// image rows, so every drawn pixel of the page keeps a bit in the image.
int ScreenImageRowOf(int pageY);
// Offset in the data bytes (after the header) of the first byte of image row r.
std::size_t ScreenImageRowOffset(int imageRow);

// The whole file: header, then the data bytes, 16391 bytes whatever is drawn.
std::vector<std::uint8_t> ScreenImageBytes(const ScreenPage& page);

// The page as a PNG (palette of the colours in use, full 640 x 350); throws
// std::runtime_error when the encoder fails.
std::vector<std::uint8_t> PagePngBytes(const ScreenPage& page);

}  // namespace moundex
