// Whole files as bytes, and the comparison of a test's output with its reference
// file in tests/data (see tests/data/README.md). Header-only.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace moundex::testing {

// The scratch folders of one test program: removed when it ends with every test
// passed, kept for a look at what went wrong otherwise.
class ScratchFolders {
 public:
  ~ScratchFolders() {
    if (!::testing::UnitTest::GetInstance()->Passed()) return;
    for (const std::string& folder : folders_) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
  void Add(const std::string& folder) { folders_.push_back(folder); }

 private:
  std::vector<std::string> folders_;
};

// A new empty folder "moundex-LABEL-XXXXXX" in the test's temporary folder.
inline std::string MakeScratchFolder(const std::string& label) {
  static ScratchFolders made;
  std::string pattern = ::testing::TempDir() + "moundex-" + label + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  made.Add(pattern);
  return pattern;
}

// The bytes of the file, or nothing when it cannot be opened.
inline std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The bytes of the file, empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) { return ReadFileBytes(path).value_or(""); }

inline bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

#ifdef TEST_DATA_DIR
inline std::filesystem::path TestDataPath(const std::string& name) {
  return std::filesystem::path(TEST_DATA_DIR) / name;
}

inline std::string TestData(const std::string& name) { return ReadBytes(TestDataPath(name)); }

// Compares the output with tests/data/NAME byte for byte. A differing output is
// written as NAME with "-ACTUAL" before its extension in the working directory;
// with MOUNDEX_UPDATE_GOLDEN=1 the reference is rewritten instead.
inline void ExpectMatchesReference(const std::string& name, const std::string& actual) {
  const std::filesystem::path reference = TestDataPath(name);
  const char* update = std::getenv("MOUNDEX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteBytes(reference, actual)) << "cannot write " << reference;
    return;
  }
  const std::optional<std::string> expected = ReadFileBytes(reference);
  if (expected && *expected == actual) return;
  const std::filesystem::path file(name);
  const std::filesystem::path actualPath =
      std::filesystem::current_path() / (file.stem().string() + "-ACTUAL" + file.extension().string());
  WriteBytes(actualPath, actual);
  ADD_FAILURE() << (expected ? "output differs from " : "no reference file ") << reference << "; the output is in "
                << actualPath;
}
#endif

}  // namespace moundex::testing
