// The page as a PNG for the tests' pictures: the standard palette, 4 bits a
// pixel (moundex/present/indexed_png.h).
#pragma once

#include <cstdint>
#include <vector>

#include "moundex/console/screen_page.h"
#include "moundex/present/indexed_png.h"

namespace moundex::testing {

inline std::vector<std::uint8_t> EncodePagePng(const ScreenPage& page) {
  std::vector<std::uint8_t> indices(page.pixels.begin(), page.pixels.end());
  return EncodeIndexedPng(PageWidth, PageHeight, indices,
                          std::vector<Rgb>(StandardPalette.begin(), StandardPalette.end()));
}

}  // namespace moundex::testing
