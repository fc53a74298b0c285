// The page as an RGB picture, for screenshots that tests compare with the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "moundex/console/screen_page.h"

namespace moundex {

// 640 x 350 RGB triples, row by row, in the standard palette.
std::vector<std::uint8_t> PageRgb(const ScreenPage& page);
// Writes the page as a binary PPM (P6); throws std::runtime_error naming the file.
void WritePagePpm(const ScreenPage& page, const std::string& path);

}  // namespace moundex
