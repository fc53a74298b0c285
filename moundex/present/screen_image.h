// The screen image file: seven header bytes and 16384 data bytes holding the page
// as a 640 x 200 two-colour picture in two interleaved banks (docs/screen-images.md).
// Beside each one a PNG keeps the whole page in its colours, at 4:3.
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

// The PNG shows the page at 4:3, as the window does, at a size fit for a report:
// each page pixel becomes a block of whole pixels, 2 wide and 2 or 3 high.
inline constexpr int PngWidth = 1280;
inline constexpr int PngHeight = 960;
// The page row that PNG row r (0 to 959) shows: the 350 rows spread over the
// 960 as evenly as whole pixels allow, in order.
int PageRowOfPngRow(int pngRow);

// The page as a PNG (palette of the colours in use, 1280 x 960, no smoothing);
// throws std::runtime_error when the encoder fails.
std::vector<std::uint8_t> PagePngBytes(const ScreenPage& page);

}  // namespace moundex
