// The moundex export command from a shell's point of view: what it writes where,
// its exit status, and that a refused file leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "process_runner.h"
#include "test_files.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

ProcessResult Export(const std::vector<std::string>& arguments, const std::string& directory,
                     const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> command = prefix;
  command.insert(command.end(), {MOUNDEX_BINARY, "export"});
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.directory = directory;
  return RunProcess(command, options);
}

// The whole contents of a file, read from a FIFO as the export writes it.
std::future<std::string> ReadFifoLater(const std::string& path) {
  return std::async(std::launch::async, [path] { return ReadWholeFile(path); });
}

TEST(ExportCommand, CsvGoesToTheFileOrToStandardOutput) {
  const std::string folder = MakeTemporaryDirectory("export");
  const ProcessResult toFile = Export({Data("run_file_pit_stream_two_times.dat"), "--csv", "run.csv"}, folder);
  EXPECT_EQ(toFile.status, 0) << toFile.errors;
  EXPECT_EQ(toFile.output, "");
  EXPECT_EQ(toFile.errors, "");
  const std::string expected = ReadWholeFile(folder + "/run.csv");
  EXPECT_EQ(testing::CsvDifference(ReadWholeFile(Data("export_pit_stream_two_times.csv")), expected), "");

  const ProcessResult toOutput = Export({Data("run_file_pit_stream_two_times.dat"), "--csv"}, folder);
  EXPECT_EQ(toOutput.status, 0) << toOutput.errors;
  EXPECT_EQ(toOutput.output, expected);
  fs::remove_all(folder);
}

TEST(ExportCommand, PngAndCsvInOneCall) {
  const std::string folder = MakeTemporaryDirectory("export");
  const ProcessResult both = Export({Data("run_file_pit_surface.dat"), "--png", "run.png", "--csv", "run.csv"}, folder);
  EXPECT_EQ(both.status, 0) << both.errors;
  EXPECT_EQ(both.output, "");
  EXPECT_EQ(testing::CsvDifference(ReadWholeFile(Data("export_pit_surface.csv")), ReadWholeFile(folder + "/run.csv")),
            "");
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
    for (const std::vector<std::string>& wanted : std::vector<std::vector<std::string>>{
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
  const ProcessResult made = Export({Data("run_file_pit_stream_two_times.dat"), "--map", "map.png", "--grid",
                                     "grid.csv", "--time", "15", "--extent", "300"},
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
  const ProcessResult refused = Export(
      {Data("run_file_pit_stream_two_times.dat"), "--map", "map.png", "--csv", "run.csv", "--time", "20"}, folder);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors, "moundex: --time 20 is not an output time of the run (15 to 30 days by 15)\n");
  EXPECT_FALSE(fs::exists(folder + "/map.png"));
  EXPECT_FALSE(fs::exists(folder + "/run.csv"));
  fs::remove_all(folder);
}

// Every number the map is given: an extent whose grid cannot keep its points
// apart is a wrong command line with the range; heights beyond the range of
// numbers and a time the run did not compute refuse the map. Nothing is written.
TEST(ExportCommand, NumbersTheMapCannotUseAreRefusedAndNothingIsWritten) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string surface = Data("run_file_pit_surface.dat");  // 1 to 5 days; stopped on day 3
  const std::string extent =
      "moundex: option --extent needs a number of feet from 2.47e-322 to 8.988465674311579e+307, not ";
  const std::string tryHelp = "\nTry 'moundex --help' for more information.\n";
  const std::string stopped = "the mound reached the ground surface by day 3 and the run stopped there";
  struct Case {
    std::vector<std::string> numbers;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {{"--extent", "1e308"}, 2, extent + "1e+308" + tryHelp},
      {{"--extent", "9e307"}, 2, extent + "9e+307" + tryHelp},
      {{"--extent", "1e-322"}, 2, extent + "1e-322" + tryHelp},
      {{"--extent", "1e-323"}, 2, extent + "1e-323" + tryHelp},
      {{"--extent", "4.9e-324"}, 2, extent + "5e-324" + tryHelp},
      {{"--extent", "nan"}, 2, "moundex: option --extent needs a positive number of feet, not 'nan'" + tryHelp},
      // The written method's squares of distances overflow there; the accurate
      // solution's heights stay numbers (below).
      {{"--extent", "1e160", "--method", "written"},
       1,
       "moundex: the heights of the run cannot be computed as far as 1e+160 ft from the source: a map needs a "
       "smaller --extent\n"},
      {{"--time", "-inf"}, 2, "moundex: option --time needs a positive number of days, not '-inf'" + tryHelp},
      {{"--time", "4"}, 1, "moundex: --time 4 is later than the run computed: " + stopped + "\n"},
      {{"--time", "1e308"},
       1,
       "moundex: --time 1e+308 is not an output time of the run (1 to 3 days by 1; " + stopped + ")\n"},
      {{"--time", "1e-320"},
       1,
       "moundex: --time 1e-320 is not an output time of the run (1 to 3 days by 1; " + stopped + ")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers[0] + " " + c.numbers[1]);
    std::vector<std::string> arguments = {surface, "--map", "map.png", "--grid", "grid.csv"};
    arguments.insert(arguments.end(), c.numbers.begin(), c.numbers.end());
    const ProcessResult result = Export(arguments, folder);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_FALSE(fs::exists(folder + "/map.png"));
    EXPECT_FALSE(fs::exists(folder + "/grid.csv"));
  }
  const ProcessResult accurate = Export({surface, "--grid", "grid.csv", "--extent", "1e160"}, folder);
  EXPECT_EQ(accurate.status, 0) << accurate.errors;
  EXPECT_NE(ReadWholeFile(folder + "/grid.csv").find("9.899497487437186e+159,9.899497487437186e+159,0\r\n"),
            std::string::npos);
  fs::remove(folder + "/grid.csv");
  // The two ends of the range, for a well whose heights are numbers that far out.
  for (const char* end : {"2.47e-322", "8.988465674311579e+307"}) {
    SCOPED_TRACE(end);
    const ProcessResult made =
        Export({Data("run_file_default_well_boundary.dat"), "--map", "map.png", "--grid", "grid.csv", "--extent", end},
               folder);
    EXPECT_EQ(made.status, 0) << made.errors;
    const std::string grid = ReadWholeFile(folder + "/grid.csv");
    EXPECT_EQ(grid.find("nan"), std::string::npos);
    EXPECT_EQ(grid.find("inf"), std::string::npos);
    EXPECT_EQ(std::count(grid.begin(), grid.end(), '\n'), 1 + 200 * 200);
    fs::remove(folder + "/map.png");
    fs::remove(folder + "/grid.csv");
  }
  fs::remove_all(folder);
}

// A well of 1E-45 GPM, run by the batch: its drawdowns of about 1E-47 ft get
// contour labels that are text, and the map is drawn.
TEST(ExportCommand, MapOfARunWithTinyDrawdownsIsDrawn) {
  const std::string folder = MakeTemporaryDirectory("export");
  WriteWholeFile(folder + "/cases.csv",
                 "name,SOURCE,SITE,DISCHARGE RATE (GPM)\r\ntiny,DISCHARGE WELL,NO STREAM IN VICINITY,1e-45\r\n");
  ProcessOptions options;
  options.directory = folder;
  const ProcessResult batch = RunProcess({MOUNDEX_BINARY, "batch", "cases.csv", "--out", "study", "--quiet"}, options);
  ASSERT_EQ(batch.status, 0) << batch.errors;
  const ProcessResult map = Export({"study/TINY.DAT", "--map", "map.png"}, folder);
  EXPECT_EQ(map.status, 0);
  EXPECT_EQ(map.errors, "");
  EXPECT_EQ(ReadWholeFile(folder + "/map.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  fs::remove_all(folder);
}

TEST(ExportCommand, WrongCommandLineIsAUsageError) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string run = Data("run_file_pit_surface.dat");
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{},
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

// The options as the manual page gives them: --help, and every value after "=".
TEST(ExportCommand, HelpAndOptionValuesAfterAnEqualsSign) {
  const std::string folder = MakeTemporaryDirectory("export-options");
  WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_stream_two_times.dat")));
  const ProcessResult help = Export({"--help"}, folder);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: moundex export RUN.DAT", 0), 0u) << help.output;
  EXPECT_EQ(help.errors, "");

  ASSERT_EQ(Export({"RUN.DAT", "--csv", "a.csv", "--png", "a.png", "--map", "a-map.png", "--grid", "a-grid.csv",
                    "--time", "30", "--extent", "600"},
                   folder)
                .status,
            0);
  const ProcessResult equals = Export({"RUN.DAT", "--csv=b.csv", "--png=b.png", "--map=b-map.png",
                                       "--grid=b-grid.csv", "--time=30", "--extent=600"},
                                      folder);
  EXPECT_EQ(equals.status, 0) << equals.errors;
  for (const char* made : {".csv", ".png", "-map.png", "-grid.csv"}) {
    EXPECT_EQ(ReadWholeFile(folder + "/b" + made), ReadWholeFile(folder + "/a" + made)) << made;
  }
  const ProcessResult toOutput = Export({"RUN.DAT", "--csv=-"}, folder);
  EXPECT_EQ(toOutput.status, 0) << toOutput.errors;
  EXPECT_EQ(toOutput.output, ReadWholeFile(folder + "/a.csv"));
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{"RUN.DAT", "--csv="}, "option --csv needs a file name after '='"},
      {{"RUN.DAT", "--png="}, "option --png needs a file name"},
      {{"RUN.DAT", "--map=m.png", "--time=soon"}, "option --time needs a positive number of days, not 'soon'"},
  };
  for (const auto& [arguments, message] : wrong) {
    SCOPED_TRACE(message);
    const ProcessResult result = Export(arguments, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(message), std::string::npos) << result.errors;
  }
  fs::remove_all(folder);
}

// A FIFO whose reader goes away before the end is a write error with a
// message, not a silent end by SIGPIPE; the other outputs are not placed.
TEST(ExportCommand, AReaderThatLeavesEarlyIsAWriteError) {
  const std::string folder = MakeTemporaryDirectory("export-pipe");
  WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_stream_two_times.dat")));
  ASSERT_EQ(::mkfifo((folder + "/grid").c_str(), 0600), 0);
  // The grid is far more than a pipe holds.
  const int reader = ::open((folder + "/grid").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::future<void> leaving = std::async(std::launch::async, [reader] {
    pollfd ready{reader, POLLIN, 0};
    char start[16];
    if (::poll(&ready, 1, 20000) == 1) (void)!::read(reader, start, sizeof start);
    ::close(reader);
  });
  const ProcessResult result = Export({"RUN.DAT", "--map", "map.png", "--grid", "grid"}, folder);
  leaving.get();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "moundex: cannot write grid: Broken pipe\n");
  EXPECT_FALSE(fs::exists(folder + "/map.png"));
  fs::remove_all(folder);
}

TEST(ExportCommand, OutputOverTheRunFileIsRefusedAndTheRunKept) {
  const std::string folder = MakeTemporaryDirectory("export");
  const std::string run = ReadWholeFile(Data("run_file_pit_surface.dat"));
  WriteWholeFile(folder + "/RUN.DAT", run);
  for (const std::vector<std::string>& over :
       std::vector<std::vector<std::string>>{{"RUN.DAT", "--png", "RUN.DAT"},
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

// Each output that cannot be written: the command fails with a message naming
// it, and nothing under the folder has changed, the output least of all.
TEST(ExportCommand, AnOutputThatCannotBeWrittenIsLeftAsItWas) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    std::function<bool(const std::string& folder)> make;  // false: cannot be made here
    std::vector<std::string> outputs;
    std::string message;
    bool unprivileged = false;  // run with the privileges dropped
  };
  const auto existing = [](const std::string& path, mode_t mode) {
    WriteWholeFile(path, "an earlier file\n");
    return ::chmod(path.c_str(), mode) == 0;
  };
  const std::vector<Case> cases = {
      {"a folder",
       [](const std::string& f) { return fs::create_directory(f + "/emptydir"); },
       {"--png", "emptydir"},
       "emptydir: it is a folder"},
      {"a full device",
       [](const std::string& f) { return ::mknod((f + "/myfull").c_str(), S_IFCHR | 0644, makedev(1, 7)) == 0; },
       {"--csv", "myfull"},
       "myfull: No space left on device"},
      {"a link to standard output, which is full",
       [](const std::string& f) { return ::symlink("/proc/self/fd/1", (f + "/mystdout").c_str()) == 0; },
       {"--csv", "mystdout"},
       "the CSV to standard output: No space left on device"},
      {"a read-only file",
       [&](const std::string& f) { return existing(f + "/report.csv", 0444); },
       {"--csv", "report.csv"},
       "report.csv: the file is read-only"},
      {"a read-only file, unprivileged",
       [&](const std::string& f) { return existing(f + "/report.csv", 0444); },
       {"--csv", "report.csv"},
       "report.csv: the file is read-only",
       true},
      {"a link to nothing",
       [](const std::string& f) { return ::symlink("gone.csv", (f + "/dangling").c_str()) == 0; },
       {"--csv", "dangling"},
       "dangling: it is a symbolic link to nothing"},
      {"a file in no folder, beside one that could be written",
       [&](const std::string& f) { return existing(f + "/ok.csv", 0644); },
       {"--csv", "ok.csv", "--png", "nodir/x.png"},
       "nodir/x.png: no such folder"},
      {"a new file beside a folder",
       [](const std::string& f) { return fs::create_directory(f + "/pic"); },
       {"--csv", "new.csv", "--png", "pic"},
       "pic: it is a folder"},
  };
  const std::string setpriv = ProgramPath("setpriv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = MakeTemporaryDirectory("export-kept");
    ::chmod(folder.c_str(), 0777);  // for the unprivileged runs
    WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
    if (!c.make(folder) || (c.unprivileged && (!root || setpriv.empty()))) {
      std::printf("skipped here: %s\n", c.what);
      continue;
    }
    const auto before = testing::FolderListing(folder);
    std::vector<std::string> command;
    if (c.unprivileged) command = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    command.insert(command.end(), {MOUNDEX_BINARY, "export", "RUN.DAT"});
    command.insert(command.end(), c.outputs.begin(), c.outputs.end());
    // Standard output is the full device, as in "> /dev/full".
    std::string shell = "exec";
    for (const std::string& word : command) shell += " '" + word + "'";
    ProcessOptions options;
    options.directory = folder;
    const ProcessResult result = RunProcess({"/bin/sh", "-c", shell + " >/dev/full"}, options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(result.errors, "moundex: cannot write " + c.message + "\n");
    EXPECT_EQ(testing::FolderListing(folder), before);
  }
}

TEST(ExportCommand, AFullDiskLeavesTheEarlierFileWhole) {
  const std::string folder = MakeTemporaryDirectory("export-full");
  const std::string disk = folder + "/disk";
  fs::create_directory(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  WriteWholeFile(disk + "/big.csv", "an earlier export\n");
  WriteWholeFile(disk + "/filler", std::string(8192, 'x'));  // cut short where the disk is full
  WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
  const auto before = testing::FolderListing(folder);
  const ProcessResult result = Export({"RUN.DAT", "--csv", "disk/big.csv"}, folder);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "moundex: cannot write disk/big.csv: No space left on device\n");
  EXPECT_EQ(testing::FolderListing(folder), before);
  ::umount2(disk.c_str(), MNT_DETACH);
}

// Outputs that are not regular files are written as they are; a regular file
// reached through a link is replaced, the link kept, its permissions too.
TEST(ExportCommand, EachKindOfOutputGetsTheWholeExport) {
  const std::string folder = MakeTemporaryDirectory("export-kinds");
  WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
  // Every kind of output gets the very bytes a plain file does.
  ASSERT_EQ(Export({"RUN.DAT", "--csv", "plain.csv"}, folder).status, 0);
  const std::string csv = ReadWholeFile(folder + "/plain.csv");
  EXPECT_EQ(testing::CsvDifference(ReadWholeFile(Data("export_pit_surface.csv")), csv), "");
  fs::remove(folder + "/plain.csv");

  ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
  std::future<std::string> fromFifo = ReadFifoLater(folder + "/pipe");
  const ProcessResult toFifo = Export({"RUN.DAT", "--csv", "pipe"}, folder);
  EXPECT_EQ(toFifo.status, 0) << toFifo.errors;
  EXPECT_EQ(fromFifo.get(), csv);
  EXPECT_EQ(testing::DescribeEntry(folder + "/pipe"), "fifo 384");

  const ProcessResult dash = Export({"RUN.DAT", "--csv", "-"}, folder);
  EXPECT_EQ(dash.status, 0) << dash.errors;
  EXPECT_EQ(dash.output, csv);

  fs::create_directory(folder + "/reports");
  WriteWholeFile(folder + "/reports/run.csv", "an earlier export\n");
  ASSERT_EQ(::chmod((folder + "/reports/run.csv").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("reports/run.csv", (folder + "/latest.csv").c_str()), 0);
  const ProcessResult throughLink = Export({"RUN.DAT", "--csv", "latest.csv"}, folder);
  EXPECT_EQ(throughLink.status, 0) << throughLink.errors;
  EXPECT_EQ(testing::DescribeEntry(folder + "/latest.csv"), "link -> reports/run.csv");
  EXPECT_EQ(ReadWholeFile(folder + "/reports/run.csv"), csv);
  EXPECT_EQ(testing::DescribeEntry(folder + "/reports/run.csv").substr(0, 9), "file 384 ");
  EXPECT_EQ(fs::directory_iterator(folder + "/reports")->path().filename(), "run.csv");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/reports"), fs::directory_iterator()), 1);

  for (const std::vector<std::string>& twice : std::vector<std::vector<std::string>>{
           {"--csv", "--png", "-"}, {"--png", "-", "--grid", "-"}, {"--map", "-", "--csv", "-"}}) {
    std::vector<std::string> arguments = {"RUN.DAT"};
    arguments.insert(arguments.end(), twice.begin(), twice.end());
    const ProcessResult both = Export(arguments, folder);
    EXPECT_EQ(both.status, 2) << twice[0];
    EXPECT_NE(both.errors.find("cannot both go to standard output"), std::string::npos) << both.errors;
    EXPECT_EQ(both.output, "");
  }
}

// An export killed while one output waits for a FIFO's reader has its other
// output aside, unnamed: nothing of it is left, and the earlier file stays.
TEST(ExportCommand, AKilledExportLeavesNothingBehind) {
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string folder = MakeTemporaryDirectory("export-killed");
    WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
    WriteWholeFile(folder + "/run.csv", "an earlier export\n");
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    const auto before = testing::FolderListing(folder);
    ProcessOptions options;
    options.directory = folder;
    BackgroundProcess exporting({MOUNDEX_BINARY, "export", "RUN.DAT", "--csv", "run.csv", "--png", "pipe"}, options);
    // The CSV is written aside once the export holds a file of the folder open.
    const std::string descriptors = "/proc/" + std::to_string(exporting.Pid()) + "/fd";
    const bool holdsAFile = WaitUntil(
        [&] {
          std::error_code error;
          for (const auto& fd : fs::directory_iterator(descriptors, error)) {
            if (fs::read_symlink(fd.path(), error).string().rfind(folder + "/", 0) == 0) return true;
          }
          return false;
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(holdsAFile);
    ::kill(exporting.Pid(), signal);
    EXPECT_EQ(exporting.WaitForExit(std::chrono::seconds(10)), 128 + signal);
    EXPECT_EQ(testing::FolderListing(folder), before);
  }
}

// Where the file system has no unnamed files, the file aside has a name: a
// termination signal while a FIFO waits for its reader removes it before it
// ends the export, whichever signal it is.
TEST(ExportCommand, AKilledExportLeavesNoNamedFileAside) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string folder = MakeTemporaryDirectory("export-killed-named");
    WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    const auto before = testing::FolderListing(folder);
    ProcessOptions options;
    options.directory = folder;
    // The unnamed file cannot be made: the first open of the folder fails.
    BackgroundProcess exporting(
        {strace, "-f", "-o", "/dev/null", "-E", SanitizerOptionsUnderTrace(), "-P", folder, "-P", folder + "/run.csv",
         "-e", "inject=openat:error=EOPNOTSUPP:when=1", MOUNDEX_BINARY, "export", folder + "/RUN.DAT", "--csv",
         folder + "/run.csv", "--png", folder + "/pipe"},
        options);
    const std::string children =
        "/proc/" + std::to_string(exporting.Pid()) + "/task/" + std::to_string(exporting.Pid()) + "/children";
    pid_t traced = 0;
    const auto namedAside = [&] {
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".moundex-", 0) == 0) return true;
      }
      return false;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::istringstream(ReadWholeFile(children)) >> traced;
          return traced > 0 && namedAside();
        },
        std::chrono::seconds(10)));
    ASSERT_EQ(::kill(traced, signal), 0);
    EXPECT_EQ(exporting.WaitForExit(std::chrono::seconds(10)), 128 + signal);
    EXPECT_EQ(testing::FolderListing(folder), before);
  }
}

// Both files are put in place or neither: the second failing to take its name
// gives the first one's earlier file back.
TEST(ExportCommand, AllOutputsOrNone) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  const std::string folder = MakeTemporaryDirectory("export-all");
  WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
  WriteWholeFile(folder + "/run.csv", "an earlier export\n");
  WriteWholeFile(folder + "/run.png", "an earlier picture\n");
  const auto before = testing::FolderListing(folder);
  // The first rename puts the CSV in place; the second, the PNG's, fails.
  const ProcessResult result = Export(
      {"RUN.DAT", "--csv", "run.csv", "--png", "run.png"}, folder,
      {strace, "-f", "-o", "/dev/null", "-E", SanitizerOptionsUnderTrace(), "-e", "inject=renameat2:error=EIO:when=2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "moundex: cannot write run.png: Input/output error\n");
  EXPECT_EQ(testing::FolderListing(folder), before);
}

// A write that takes nothing (a device at its end, a file system that reports
// no room that way) is a failure, not a reason to try again for ever: on a
// device every write takes nothing, on a new file the first one does.
TEST(ExportCommand, AWriteThatTakesNothingFails) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  struct Case {
    std::string output;
    std::vector<std::string> injection;
  };
  std::vector<Case> cases = {
      {"/dev/null", {"-P", "/dev/null", "-e", "trace=write", "-e", "inject=write:retval=0"}},
  };
#ifndef __SANITIZE_ADDRESS__
  // The sanitizers' runtime probes memory with writes of its own before the
  // program writes anything, so there the first write is not the output's.
  cases.push_back({"new.csv", {"-e", "trace=write", "-e", "inject=write:retval=0:when=1"}});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string folder = MakeTemporaryDirectory("export-nothing-taken");
    WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
    const auto before = testing::FolderListing(folder);
    std::vector<std::string> tracing = {strace, "-f", "-o", "/dev/null", "-E", SanitizerOptionsUnderTrace()};
    tracing.insert(tracing.end(), c.injection.begin(), c.injection.end());
    const ProcessResult result = Export({"RUN.DAT", "--csv", c.output}, folder, tracing);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "moundex: cannot write " + c.output + ": No space left on device\n");
    EXPECT_EQ(testing::FolderListing(folder), before);
  }
}

// Where neither a rename that refuses to replace nor a hard link works, the
// new file is created exclusively under its name; also where the file aside
// cannot be unnamed and has a name of its own.
TEST(ExportCommand, WritesWhereTheFileSystemHasNoLinks) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  const std::vector<std::string> noLinks = {"-e", "inject=renameat2:error=EINVAL", "-e", "inject=link:error=EOPNOTSUPP",
                                            "-e", "inject=linkat:error=EOPNOTSUPP"};
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed files" : "no unnamed files");
    const std::string folder = MakeTemporaryDirectory("export-nolinks");
    const std::string output = folder + "/run.csv";
    WriteWholeFile(folder + "/RUN.DAT", ReadWholeFile(Data("run_file_pit_surface.dat")));
    const std::string log = MakeTemporaryDirectory("export-nolinks-log") + "/strace.log";
    std::vector<std::string> tracing = {strace, "-f", "-o", log, "-E", SanitizerOptionsUnderTrace()};
    if (!unnamedFiles) {
      // Only the calls on the folder and the output fail, the first open of
      // the folder (the unnamed file) among them.
      tracing.insert(tracing.end(), {"-P", folder, "-P", output, "-e", "inject=openat:error=EOPNOTSUPP:when=1"});
    }
    tracing.insert(tracing.end(), noLinks.begin(), noLinks.end());
    const ProcessResult result = Export({"RUN.DAT", "--csv", output}, folder, tracing);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(testing::CsvDifference(ReadWholeFile(Data("export_pit_surface.csv")), ReadWholeFile(output)), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // The ways that failed were tried, and the last one took the name.
    const std::string calls = ReadWholeFile(log);
    const auto failedCall = [&calls](const std::string& call) {
      std::istringstream lines(calls);
      for (std::string line; std::getline(lines, line);) {
        if (line.find(call) != std::string::npos && line.find("(INJECTED)") != std::string::npos) return true;
      }
      return false;
    };
    EXPECT_EQ(failedCall("O_TMPFILE"), !unnamedFiles);
    EXPECT_TRUE(failedCall(unnamedFiles ? "linkat(" : "link(\"")) << calls;
    EXPECT_NE(calls.find("run.csv\", O_WRONLY|O_CREAT|O_EXCL"), std::string::npos) << calls;
  }
}

}  // namespace
}  // namespace moundex::external
