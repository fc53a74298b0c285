// Which shared libraries a moundex session loads: SDL2 (and the dozens of
// libraries it brings) only when a window is opened, cairo and FreeType only
// when a plan map is drawn. The dynamic loader's own
// report (LD_DEBUG=files) lists every object it loads, also those loaded later
// with dlopen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

// The loader's reports of the command (and of anything it starts), joined.
std::string LoaderReport(const std::vector<std::string>& command, ProcessOptions options, ProcessResult& result) {
  const std::string folder = MakeTemporaryDirectory("loaded");
  options.directory = folder;
  options.environment.push_back("LD_DEBUG=files");
  options.environment.push_back("LD_DEBUG_OUTPUT=" + folder + "/loader");
  result = RunProcess(command, options);
  std::string report;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("loader", 0) == 0) report += ReadWholeFile(entry.path().string());
  }
  fs::remove_all(folder);
  return report;
}

TEST(LoadedLibraries, OnlyTheWindowLoadsSdlAndOnlyTheMapLoadsCairo) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
    bool loadsSdl;
    bool loadsCairo;
    int status;
  };
  const Case cases[] = {
      {"--version", {"--version"}, "", false, false, 0},
      {"--help", {"--help"}, "", false, false, 0},
      {"headless session", {"--display", "headless", "--printer", "p.txt"}, " 1\n2\n0\n\n4\n8\n", false, false, 0},
      {"export --csv", {"export", Data("run_file_pit_stream_two_times.dat"), "--csv", "run.csv"}, "", false, false, 0},
      {"export --png", {"export", Data("run_file_pit_surface.dat"), "--png", "run.png"}, "", false, false, 0},
      {"export --grid", {"export", Data("run_file_pit_surface.dat"), "--grid", "grid.csv"}, "", false, false, 0},
      {"export --map", {"export", Data("run_file_pit_stream_two_times.dat"), "--map", "map.png"}, "", false, true, 0},
      // The window is tried and cannot be shown: the module and SDL2 are
      // loaded for it, which shows that the report sees a loaded SDL2.
      {"window", {"--display", "window"}, "", true, false, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command = {MOUNDEX_BINARY};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    ProcessOptions options;
    options.input = c.input;
    options.environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
    ProcessResult result;
    const std::string report = LoaderReport(command, options, result);
    EXPECT_EQ(result.status, c.status) << c.what << ": " << result.errors;
    ASSERT_NE(report.find("libstdc++"), std::string::npos) << c.what << ": no loader report";
    EXPECT_EQ(report.find("libSDL2") != std::string::npos, c.loadsSdl) << c.what;
    EXPECT_EQ(report.find("moundex-window.so") != std::string::npos, c.loadsSdl) << c.what;
    EXPECT_EQ(report.find("libcairo") != std::string::npos, c.loadsCairo) << c.what;
    EXPECT_EQ(report.find("moundex-map.so") != std::string::npos, c.loadsCairo) << c.what;
  }
}

// The terminal display, on a terminal of its own that `script` provides.
TEST(LoadedLibraries, TerminalSessionLoadsNoSdl) {
  if (ProgramPath("script").empty()) GTEST_SKIP() << "script (util-linux) is not installed";
  ProcessOptions options;
  options.input = "x1\r5\r";
  options.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "TERM=xterm"};
  ProcessResult result;
  const std::string report =
      LoaderReport({"script", "-qefc",
                    "stty rows 25 cols 80; exec " + std::string(MOUNDEX_BINARY) + " --display terminal", "/dev/null"},
                   options, result);
  EXPECT_EQ(result.status, 0) << result.output << result.errors;
  ASSERT_NE(report.find("libncursesw"), std::string::npos) << "no loader report of moundex";
  EXPECT_EQ(report.find("libSDL2"), std::string::npos);
}

}  // namespace
}  // namespace moundex::external
