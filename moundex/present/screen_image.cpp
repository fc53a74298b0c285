/*
 * Turns a screen page into the bytes of two files, leaving the writing to the caller: a two-colour
 * image in interleaved banks and a larger PNG in colour. Both read the page as one byte per pixel
 * and match rows by integer scaling, but the image merges page rows where the PNG repeats them. A
 * compile-time switch picks the PNG encoder; the pixel indices are prepared the same way for
 * either.
 */
#include "moundex/present/screen_image.h"

// The browser build has no libpng: it writes the PNG with the program's own
// small encoder.
#ifdef MOUNDEX_PNG_WITHOUT_LIBPNG
#include "moundex/present/indexed_png.h"
#else
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace moundex {

namespace {

// Identifier, segment word 0xB800, offset word 0, data size 0x4000, low byte first.
constexpr std::array<std::uint8_t, ScreenImageHeaderSize> ScreenImageHeader = {0xFD, 0x00, 0xB8, 0x00,
                                                                               0x00, 0x00, 0x40};

}  // namespace

// The division rounds down: page rows 0 and 1 share image row 0, row 6 has row 3 to itself, and
// row 349 gives 199.
int ScreenImageRowOf(int pageY) { return pageY * ScreenImageRows / PageHeight; }

// Even rows fill the first bank and odd rows the second, so row 3 starts at 8192 + 80 = 8272.
std::size_t ScreenImageRowOffset(int imageRow) {
  const std::size_t bank = (imageRow % 2 == 0) ? 0 : ScreenImageOddBankOffset;
  return bank + static_cast<std::size_t>(imageRow / 2) * ScreenImageRowBytes;
}

std::vector<std::uint8_t> ScreenImageBytes(const ScreenPage& page) {
  // The zero fill matters twice: rows are merged into it by OR, and the bytes after each bank's
  // 100 rows are never written.
  std::vector<std::uint8_t> file(ScreenImageFileSize, 0);
  std::copy(ScreenImageHeader.begin(), ScreenImageHeader.end(), file.begin());
  std::uint8_t* data = file.data() + ScreenImageHeaderSize;
  for (int y = 0; y < PageHeight; ++y) {
    std::uint8_t* row = data + ScreenImageRowOffset(ScreenImageRowOf(y));
    const std::uint8_t* pixel = &page.pixels[static_cast<std::size_t>(y) * PageWidth];
    for (int byte = 0; byte < ScreenImageRowBytes; ++byte) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (pixel[byte * 8 + bit] != 0) bits = static_cast<std::uint8_t>(bits | (0x80u >> bit));
      }
      // Two page rows can land on this image row; plain assignment would lose the pixels of the
      // first.
      row[byte] = static_cast<std::uint8_t>(row[byte] | bits);
    }
  }
  return file;
}

// PNG rows 0 to 2 show page row 0, rows 3 to 5 row 1, and row 959 row 349.
int PageRowOfPngRow(int pngRow) { return pngRow * PageHeight / PngHeight; }

std::vector<std::uint8_t> PagePngBytes(const ScreenPage& page) {
  constexpr int ColumnsPerPixel = PngWidth / PageWidth;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(PngWidth) * PngHeight);
  for (int r = 0; r < PngHeight; ++r) {
    const std::uint8_t* source = &page.pixels[static_cast<std::size_t>(PageRowOfPngRow(r)) * PageWidth];
    std::uint8_t* row = &indices[static_cast<std::size_t>(r) * PngWidth];
    for (int x = 0; x < PngWidth; ++x) row[x] = static_cast<std::uint8_t>(source[x / ColumnsPerPixel] & 15u);
  }
#ifdef MOUNDEX_PNG_WITHOUT_LIBPNG
  const int highest = *std::max_element(indices.begin(), indices.end());
  return EncodeIndexedPng(PngWidth, PngHeight, indices,
                          std::vector<Rgb>(StandardPalette.begin(), StandardPalette.begin() + highest + 1));
#else
  // The program draws in colours 0 to 3; a palette of four keeps two bits a pixel.
  const int highest = *std::max_element(indices.begin(), indices.end());
  const int entries = std::max(4, highest + 1);
  std::vector<std::uint8_t> colourMap;
  for (int n = 0; n < entries; ++n) {
    const Rgb& shade = StandardPalette[static_cast<std::size_t>(n)];
    colourMap.insert(colourMap.end(), {shade.r, shade.g, shade.b});
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = PngWidth;
  image.height = PngHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(entries);
  png_alloc_size_t size = 0;
  // This call only measures; the next one takes the size as capacity and sets it to the length
  // written.
  if (png_image_write_get_memory_size(image, size, 0, indices.data(), PngWidth, colourMap.data()) == 0) {
    throw std::runtime_error(std::string("cannot encode the page as PNG: ") + image.message);
  }
  std::vector<std::uint8_t> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, indices.data(), PngWidth, colourMap.data()) == 0) {
    throw std::runtime_error(std::string("cannot encode the page as PNG: ") + image.message);
  }
  png.resize(size);
  return png;
#endif
}

}  // namespace moundex
