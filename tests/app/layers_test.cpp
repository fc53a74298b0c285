// Every #include of the program's sources against the layer table of
// docs/architecture.md: a file includes its own folder, the layers its row
// names in backticks, the records where the row says so, and every layer below
// it for "everything below".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace moundex {
namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = fs::path(TEST_DATA_DIR) / ".." / "..";
constexpr const char* Records = "moundex/params/run_parameters.h";

struct Layer {
  std::string path;  // a folder under the source root, or the records' header
  std::set<std::string> mayInclude;
};

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
  return cells;
}

std::vector<std::string> Backticked(const std::string& text) {
  static const std::regex quoted("`([^`]+)`");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// The rows of the table under "| Folder | What it holds | May include |".
std::vector<Layer> LayerTable() {
  std::ifstream in(SourceRoot / "docs" / "architecture.md");
  std::vector<Layer> layers;
  std::vector<bool> everythingBelow;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| Folder |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable || line.rfind("|---", 0) == 0) continue;
    if (line.rfind("|", 0) != 0) break;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 4) break;
    const std::vector<std::string> folder = Backticked(cells[1]);
    if (folder.empty()) break;
    Layer layer{folder.back(), {}};
    for (const std::string& name : Backticked(cells[3])) layer.mayInclude.insert("moundex/" + name);
    if (cells[3].find("the records") != std::string::npos) layer.mayInclude.insert(Records);
    everythingBelow.push_back(cells[3].find("everything below") != std::string::npos);
    layers.push_back(layer);
  }
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!everythingBelow[i]) continue;
    for (std::size_t j = i + 1; j < layers.size(); ++j) layers[i].mayInclude.insert(layers[j].path);
  }
  return layers;
}

// The layer of a source file or included header (relative to the source
// root): the records for their header and its source, else the deepest folder
// of the table that holds it; empty when none does.
std::string LayerOf(const std::string& file, const std::vector<Layer>& layers) {
  if (fs::path(file).replace_extension("").string() == fs::path(Records).replace_extension("").string()) {
    return Records;
  }
  std::string best;
  for (const Layer& layer : layers) {
    if (layer.path == Records) continue;
    const bool inside = file.rfind(layer.path + "/", 0) == 0;
    if (inside && layer.path.size() > best.size()) best = layer.path;
  }
  return best;
}

TEST(Layers, EveryIncludeOfTheProgramIsOneTheLayerTableAllows) {
  const std::vector<Layer> layers = LayerTable();
  ASSERT_FALSE(layers.empty()) << "no layer table in docs/architecture.md";
  ASSERT_TRUE(std::any_of(layers.begin(), layers.end(), [](const Layer& l) { return l.path == Records; }));

  static const std::regex include(R"(^\s*#\s*include\s*"(moundex/[^"]+)\")");
  std::vector<fs::path> sources;
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot / "moundex")) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) sources.push_back(entry.path());
  }
  ASSERT_FALSE(sources.empty());
  for (const fs::path& source : sources) {
    const std::string file = fs::relative(source, SourceRoot).generic_string();
    const std::string layer = LayerOf(file, layers);
    if (layer.empty()) {
      ADD_FAILURE() << file << " lies in no folder of the layer table";
      continue;
    }
    const auto row = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.path == layer; });
    std::ifstream in(source);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      const std::string target = LayerOf(match[1], layers);
      const bool allowed = target == layer || row->mayInclude.count(target) > 0;
      EXPECT_TRUE(allowed) << file << ":" << lineNumber << " (" << layer << ") includes " << match[1] << " ("
                           << (target.empty() ? "no layer" : target) << ")";
    }
  }
}

// The table runs from the top layer down: a layer may name only the rows under
// its own, so that no two layers can include each other.
TEST(Layers, EachLayerNamesOnlyLayersBelowIt) {
  const std::vector<Layer> layers = LayerTable();
  ASSERT_FALSE(layers.empty()) << "no layer table in docs/architecture.md";
  for (std::size_t i = 0; i < layers.size(); ++i) {
    for (const std::string& named : layers[i].mayInclude) {
      if (named == layers[i].path) continue;  // a folder always includes its own files
      const auto row = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.path == named; });
      ASSERT_NE(row, layers.end()) << layers[i].path << " names " << named << ", which is not a row of the table";
      EXPECT_GT(row - layers.begin(), static_cast<std::ptrdiff_t>(i))
          << layers[i].path << " names " << named << ", which stands above it in the table";
    }
  }
}

}  // namespace
}  // namespace moundex
