// The whole page against a reference picture in tests/data. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "moundex/console/screen_page.h"
#include "png_writer.h"

namespace moundex::testing {

// Compares the page with tests/data/NAME.png. A differing page is written as
// NAME-ACTUAL.png in the working directory; MOUNDEX_UPDATE_GOLDEN=1 rewrites the
// reference instead (tests/data/README.md).
inline void ExpectPageMatchesReference(const std::string& name) {
  const std::string reference = std::string(TEST_DATA_DIR) + "/" + name + ".png";
  const std::vector<std::uint8_t> actual = EncodePagePng(Page());
  const char* update = std::getenv("MOUNDEX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteBytes(reference, actual)) << "cannot write " << reference;
    return;
  }
  const auto expected = ReadBytes(reference);
  if (expected && *expected == actual) return;
  const std::string actualPath = (std::filesystem::current_path() / (name + "-ACTUAL.png")).string();
  WriteBytes(actualPath, actual);
  ADD_FAILURE() << (expected ? "page differs from " : "no reference picture ") << reference
                << "; the page drawn is in " << actualPath;
}

}  // namespace moundex::testing
