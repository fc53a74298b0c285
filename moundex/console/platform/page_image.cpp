/*
 * Expands the page's colour numbers through the palette into packed RGB bytes, which the PPM
 * writer puts after a short text header.
 */
#include "moundex/console/platform/page_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace moundex {

std::vector<std::uint8_t> PageRgb(const ScreenPage& page) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(page.pixels.size() * 3);
  for (const std::uint8_t colour : page.pixels) {
    // Only the low four bits choose the shade, so a pixel of 18 takes entry 2.
    const Rgb& shade = StandardPalette[colour & 15u];
    rgb.push_back(shade.r);
    rgb.push_back(shade.g);
    rgb.push_back(shade.b);
  }
  return rgb;
}

void WritePagePpm(const ScreenPage& page, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write the page image " + path + ": " + std::strerror(errno));
  const std::vector<std::uint8_t> rgb = PageRgb(page);
  std::fprintf(file, "P6\n%d %d\n255\n", PageWidth, PageHeight);
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  // Closing flushes buffered bytes, so a full disk may show only here; it runs even after a short
  // write.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error("cannot write the page image " + path);
}

}  // namespace moundex
