// The whole page against a reference picture in tests/data. Header-only.
#pragma once

#include <string>
#include <vector>

#include "moundex/console/screen_page.h"
#include "png_writer.h"
#include "test_files.h"

namespace moundex::testing {

// Compares the page, as PNG, with tests/data/NAME.png through
// ExpectMatchesReference: a differing page is written as NAME-ACTUAL.png in the
// working directory, and MOUNDEX_UPDATE_GOLDEN=1 rewrites the reference instead.
inline void ExpectPageMatchesReference(const std::string& name) {
  const std::vector<std::uint8_t> png = EncodePagePng(Page());
  ExpectMatchesReference(name + ".png", std::string(png.begin(), png.end()));
}

}  // namespace moundex::testing
