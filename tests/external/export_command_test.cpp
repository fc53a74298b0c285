// The moundex export command from a shell's point of view: what it writes where,
// its exit status, and that a refused file leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

ProcessResult Export(const std::vector<std::string>& arguments, const std::string& directory) {
  std::vector<std::string> command = {MOUNDEX_BINARY, "export"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.directory = directory;
  return RunProcess(command, options);
}

TEST(ExportCommand, CsvGoesToTheFileOrToStandardOutput) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string expected = ReadWholeFile(Data("export_pit_stream_two_times.csv"));

  const ProcessResult toFile = Export({Data("run_file_pit_stream_two_times.dat"), "--csv", "run.csv"}, folder);
  EXPECT_EQ(toFile.status, 0) << toFile.errors;
  EXPECT_EQ(toFile.output, "");
  EXPECT_EQ(toFile.errors, "");
  EXPECT_EQ(ReadWholeFile(folder + "/run.csv"), expected);

  const ProcessResult toOutput = Export({Data("run_file_pit_stream_two_times.dat"), "--csv"}, folder);
  EXPECT_EQ(toOutput.status, 0) << toOutput.errors;
  EXPECT_EQ(toOutput.output, expected);
  fs::remove_all(folder);
}

TEST(ExportCommand, PngAndCsvInOneCall) {
  const std::string folder = MakeTemporaryDirectory("export");
  const ProcessResult both =
      Export({Data("run_file_pit_surface.dat"), "--png", "run.png", "--csv", "run.csv"}, folder);
  EXPECT_EQ(both.status, 0) << both.errors;
  EXPECT_EQ(both.output, "");
  EXPECT_EQ(ReadWholeFile(folder + "/run.csv"), ReadWholeFile(Data("export_pit_surface.csv")));
  EXPECT_EQ(ReadWholeFile(folder + "/run.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  fs::remove_all(folder);
}

TEST(ExportCommand, RefusedFileGetsTheReadFilesMessageAndNothingIsWritten) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string whole = ReadWholeFile(Data("run_file_pit_surface.dat"));
  WriteWholeFile(folder + "/FOREIGN.DAT", "section,quantity\r\nparameter,1\r\n");
  WriteWholeFile(folder + "/SHORT.DAT", whole.substr(0, 40));
  for (const char* name : {"FOREIGN.DAT", "SHORT.DAT"}) {
    SCOPED_TRACE(name);
    for (const std::vector<std::string>& wanted :
         std::vector<std::vector<std::string>>{
             {"--csv", "out.csv"}, {"--png", "out.png"}, {"--csv"}, {"--map", "out.png", "--grid", "out.csv"}}) {
      std::vector<std::string> arguments = {name};
      arguments.insert(arguments.end(), wanted.begin(), wanted.end());
      const ProcessResult refused = Export(arguments, folder);
      EXPECT_EQ(refused.status, 1);
      EXPECT_EQ(refused.output, "");
      EXPECT_EQ(refused.errors,
                std::string("moundex: ") + name + ": The file isn't a legal data file. Plese respecify\n");
      EXPECT_FALSE(fs::exists(folder + "/out.csv"));
      EXPECT_FALSE(fs::exists(folder + "/out.png"));
    }
  }
  const ProcessResult missing = Export({"NONE.DAT", "--csv", "out.csv"}, folder);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("NONE.DAT"), std::string::npos) << missing.errors;
  EXPECT_FALSE(fs::exists(folder + "/out.csv"));
  fs::remove_all(folder);
}

TEST(ExportCommand, MapAndGridOfARun) {
  const std::string folder = MakeTemporaryDirectory("export");
  const ProcessResult made = Export(
      {Data("run_file_pit_stream_two_times.dat"), "--map", "map.png", "--grid", "grid.csv", "--time", "15",
       "--extent", "300"},
      folder);
  EXPECT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(made.output + made.errors, "");
  const std::string png = ReadWholeFile(folder + "/map.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The width and height of the header chunk: 1280 x 960.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\x00\0\0\x03\xc0", 8));
  const std::string grid = ReadWholeFile(folder + "/grid.csv");
  // The first node is the corner the extent asks for; the last lies beyond the stream.
  EXPECT_EQ(grid.substr(0, 37), "x (ft),y (ft),height (ft)\r\n-300,-300,") << grid.substr(0, 80);
  EXPECT_EQ(grid.substr(grid.size() - 12), "\r\n300,300,\r\n");
  std::size_t lines = 0;
  for (const char c : grid) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 1u + 200u * 200u);
  fs::remove_all(folder);
}

TEST(ExportCommand, MapAtATimeThatIsNoOutputTimeIsRefusedAndNothingWritten) {
  const std::string folder = MakeTemporaryDirectory("export");
  const ProcessResult refused =
      Export({Data("run_file_pit_stream_two_times.dat"), "--map", "map.png", "--csv", "run.csv", "--time", "20"},
             folder);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "moundex: --time 20 is not an output time of the run (15 to 30 days by 15)\n");
  EXPECT_FALSE(fs::exists(folder + "/map.png"));
  EXPECT_FALSE(fs::exists(folder + "/run.csv"));
  fs::remove_all(folder);
}

TEST(ExportCommand, WrongCommandLineIsAUsageError) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string run = Data("run_file_pit_surface.dat");
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {},
           {run},
           {"--png"},
           {run, "--map"},
           {run, "--csv", "--time", "5"},  // a time without a map or grid
           {run, "--map", "m.png", "--extent", "0"},
           {run, "--map", "m.png", "--extent", "1,5"},
           {run, "--grid", "g.csv", "--time", "inf"},
           {run, "--map", "same", "--grid", "same"}}) {
    const ProcessResult result = Export(wrong, folder);
    EXPECT_EQ(result.status, 2) << wrong.size() << ": " << result.errors;
    EXPECT_NE(result.errors.find("Try 'moundex --help'"), std::string::npos);
  }
  fs::remove_all(folder);
}

TEST(ExportCommand, OutputOverTheRunFileIsRefusedAndTheRunKept) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string run = ReadWholeFile(Data("run_file_pit_surface.dat"));
  WriteWholeFile(folder + "/RUN.DAT", run);
  for (const std::vector<std::string>& over : std::vector<std::vector<std::string>>{
           {"RUN.DAT", "--png", "RUN.DAT"},
           {"RUN.DAT", "--csv", "./RUN.DAT"},
           {"RUN.DAT", "--csv", "same.out", "--png", "same.out"}}) {
    SCOPED_TRACE(over.back());
    const ProcessResult result = Export(over, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("Try 'moundex --help'"), std::string::npos) << result.errors;
    EXPECT_EQ(ReadWholeFile(folder + "/RUN.DAT"), run);
    EXPECT_FALSE(fs::exists(folder + "/same.out"));
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace moundex::external
