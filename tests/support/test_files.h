// Whole files as bytes, and the comparison of a test's output with its reference
// file in tests/data (see tests/data/README.md). Header-only.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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


// The fields of one CSV line (RFC 4180 quoting, no line end).
inline std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t n = 0; n < line.size(); ++n) {
    const char c = line[n];
    if (quoted && c == '"' && n + 1 < line.size() && line[n + 1] == '"') {
      fields.back() += '"';
      ++n;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Whether a column holds values of the accurate solution, which come from the C
// library's erf and exp and may differ in the last bits between processors.
inline bool AccurateColumn(const std::string& header) {
  std::string lower = header;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("accurate") != std::string::npos || header == "TIME TO REACH THE SURFACE (DAYS)";
}

// The first difference of two CSV texts, or empty when they agree: byte for byte
// but in the accurate columns (named in the first line), whose numbers agree to
// 1E-12 relative; a difference from accurate to 1E-11 ft besides, since it
// carries the error of a value many times its size.
inline std::string CsvDifference(const std::string& expected, const std::string& actual) {
  std::istringstream want(expected);
  std::istringstream got(actual);
  std::string wantLine;
  std::string gotLine;
  std::vector<bool> accurate;
  std::vector<bool> differenceFromAccurate;
  for (int line = 1;; ++line) {
    const bool moreWanted = static_cast<bool>(std::getline(want, wantLine));
    const bool moreGot = static_cast<bool>(std::getline(got, gotLine));
    if (!moreWanted && !moreGot) return {};
    const std::string where = "line " + std::to_string(line) + ": expected '" + wantLine + "', got '" + gotLine + "'";
    if (moreWanted != moreGot) return where;
    if (line == 1) {
      if (wantLine != gotLine) return where;
      for (const std::string& header : CsvFields(wantLine)) {
        accurate.push_back(AccurateColumn(header));
        differenceFromAccurate.push_back(header.find("DIFFERENCE FROM ACCURATE") != std::string::npos);
      }
      continue;
    }
    const std::vector<std::string> a = CsvFields(wantLine);
    const std::vector<std::string> b = CsvFields(gotLine);
    if (a.size() != b.size()) return where;
    for (std::size_t n = 0; n < a.size(); ++n) {
      if (a[n] == b[n]) continue;
      if (n >= accurate.size() || !accurate[n] || a[n].empty() || b[n].empty()) return where;
      const double x = std::strtod(a[n].c_str(), nullptr);
      const double y = std::strtod(b[n].c_str(), nullptr);
      const double tolerance = 1e-12 * std::max(std::fabs(x), std::fabs(y)) + (differenceFromAccurate[n] ? 1e-11 : 0);
      if (!(std::fabs(x - y) <= tolerance)) return where;
    }
  }
}

// Compares the output with tests/data/NAME by `difference` (the first difference
// of the expected and the actual text, empty when they agree). A differing output
// is written as NAME with "-ACTUAL" before its extension in the working
// directory; with MOUNDEX_UPDATE_GOLDEN=1 the reference is rewritten instead.
inline void ExpectReferenceBy(const std::string& name, const std::string& actual,
                              std::string (*difference)(const std::string&, const std::string&)) {
  const std::filesystem::path reference = TestDataPath(name);
  const char* update = std::getenv("MOUNDEX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteBytes(reference, actual)) << "cannot write " << reference;
    return;
  }
  const std::optional<std::string> expected = ReadFileBytes(reference);
  const std::string found = expected ? difference(*expected, actual) : "no reference file";
  if (found.empty()) return;
  const std::filesystem::path file(name);
  const std::filesystem::path actualPath =
      std::filesystem::current_path() / (file.stem().string() + "-ACTUAL" + file.extension().string());
  WriteBytes(actualPath, actual);
  ADD_FAILURE() << reference << ": " << found << "; the output is in " << actualPath;
}

// Compares the output with tests/data/NAME byte for byte.
inline void ExpectMatchesReference(const std::string& name, const std::string& actual) {
  ExpectReferenceBy(name, actual, [](const std::string& expected, const std::string& output) {
    return expected == output ? std::string() : std::string("the output differs");
  });
}

// Compares a CSV output with tests/data/NAME as CsvDifference does.
inline void ExpectCsvMatchesReference(const std::string& name, const std::string& actual) {
  ExpectReferenceBy(name, actual, CsvDifference);
}
#endif

}  // namespace moundex::testing
