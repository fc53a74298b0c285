// Readers for the pictures the program saves: the screen image file back into its
// 640 x 200 bits, and a PNG back into RGB triples (through libpng).
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "moundex/console/screen_page.h"
#include "moundex/present/screen_image.h"

namespace moundex::testing {

// One flag a pixel, row by row: true where the image has its bit set.
struct ScreenImageBits {
  std::vector<bool> lit = std::vector<bool>(static_cast<std::size_t>(PageWidth) * ScreenImageRows);
  bool At(int x, int row) const { return lit[static_cast<std::size_t>(row) * PageWidth + x]; }
};

// Reads the bits after the seven header bytes: even rows from the start of the
// data, odd rows from 8192 bytes on, 80 bytes a row, the leftmost pixel in the
// high bit. Nothing when the file is not 16391 bytes long.
inline std::optional<ScreenImageBits> DecodeScreenImage(const std::vector<std::uint8_t>& file) {
  if (file.size() != ScreenImageFileSize) return std::nullopt;
  ScreenImageBits bits;
  for (int row = 0; row < ScreenImageRows; ++row) {
    const std::size_t bank = row % 2 == 0 ? 0 : 8192;
    const std::size_t start = ScreenImageHeaderSize + bank + static_cast<std::size_t>(row / 2) * 80;
    for (int x = 0; x < PageWidth; ++x) {
      const std::uint8_t byte = file[start + static_cast<std::size_t>(x / 8)];
      bits.lit[static_cast<std::size_t>(row) * PageWidth + x] = (byte & (0x80 >> (x % 8))) != 0;
    }
  }
  return bits;
}

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row by row
};

inline std::optional<DecodedPng> DecodePng(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  DecodedPng decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) return std::nullopt;
  return decoded;
}

// The page's RGB triples as the saved PNG must show them: 1280 x 960, every page
// pixel 2 columns wide, PNG row r showing page row r * 350 / 960 (rounded down),
// so that each page row is 2 or 3 rows high.
inline std::vector<std::uint8_t> PageRgbAtReportSize(const std::vector<std::uint8_t>& pageRgb) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(1280) * 960 * 3);
  for (int r = 0; r < 960; ++r) {
    const std::size_t row = static_cast<std::size_t>(r * 350 / 960) * PageWidth * 3;
    for (int x = 0; x < 1280; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x / 2) * 3;
      rgb.insert(rgb.end(), pageRgb.begin() + static_cast<std::ptrdiff_t>(at),
                 pageRgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
    }
  }
  return rgb;
}

}  // namespace moundex::testing
