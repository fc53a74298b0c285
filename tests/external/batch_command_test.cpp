// The moundex batch command from a shell's point of view: its exit status and
// messages, files that are never replaced unless asked, the same bytes again on
// a rerun, and a batch killed half-way leaving only whole files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

constexpr const char* Table =
    "name,SOURCE,SITE,FINAL TIME (DAYS),DEPTH (FT),RECHARGE RATE (FT/DAY)\r\n"
    "a,RECHARGE PIT,STREAM IN VICINITY,30,,\r\n"
    "b,RECHARGE PIT,NO STREAM IN VICINITY,,5,20\r\n"
    "c,DISCHARGE WELL,IMPERMEABLE BOUNDARY,45,,\r\n";

ProcessResult Batch(const std::vector<std::string>& arguments, const std::string& directory) {
  std::vector<std::string> command = {MOUNDEX_BINARY, "batch"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.directory = directory;
  options.timeout = std::chrono::milliseconds(60000);
  return RunProcess(command, options);
}

// The names in a folder and their bytes.
std::vector<std::pair<std::string, std::string>> FilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.emplace_back(entry.path().filename().string(), ReadWholeFile(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(BatchCommand, EveryRowRunIsStatusZeroAndARerunGivesTheSameBytes) {
  const std::string folder = MakeTemporaryDirectory("batch");
  WriteWholeFile(folder + "/cases.csv", Table);
  const ProcessResult first = Batch({"cases.csv", "--out", "one"}, folder);
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.output + first.errors, "");  // no terminal: no progress bar
  const auto files = FilesIn(folder + "/one");
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT", "results.csv", "summary.csv"}));

  // Into a new folder, and over the same one with --replace: the same bytes.
  EXPECT_EQ(Batch({"cases.csv", "--out", "two", "--quiet"}, folder).status, 0);
  EXPECT_EQ(FilesIn(folder + "/two"), files);
  const ProcessResult again = Batch({"cases.csv", "--out", "one", "--replace"}, folder);
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(FilesIn(folder + "/one"), files);

  // Without --replace nothing is touched.
  const ProcessResult refused = Batch({"cases.csv", "--out", "one"}, folder);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.errors.find("give --replace to replace them"), std::string::npos) << refused.errors;
  EXPECT_EQ(FilesIn(folder + "/one"), files);

  // Nor is the table, when it lies where the batch writes.
  fs::create_directory(folder + "/three");
  WriteWholeFile(folder + "/three/summary.csv", Table);
  const ProcessResult overTable = Batch({"three/summary.csv", "--out", "three", "--replace"}, folder);
  EXPECT_EQ(overTable.status, 2);
  EXPECT_NE(overTable.errors.find("it would be replaced"), std::string::npos) << overTable.errors;
  EXPECT_EQ(ReadWholeFile(folder + "/three/summary.csv"), Table);
  EXPECT_FALSE(fs::exists(folder + "/three/results.csv"));

  // A run file of the batch is one export reads like any other.
  const ProcessResult exported = RunProcess({MOUNDEX_BINARY, "export", folder + "/one/A.DAT", "--csv"});
  EXPECT_EQ(exported.status, 0) << exported.errors;
  EXPECT_NE(files[3].second.find("A," + exported.output.substr(exported.output.find("\r\n") + 2, 30)),
            std::string::npos);
  fs::remove_all(folder);
}

// Where the folder takes no unnamed file, or links none, or links an open file
// only through /proc, every file still takes its name whole, with the same
// bytes, and nothing else is left.
TEST(BatchCommand, WritesTheSameFilesWhereTheFileSystemHasNoUnnamedFilesOrNoLinks) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  const std::string folder = MakeTemporaryDirectory("batch-ways");
  WriteWholeFile(folder + "/cases.csv", Table);
  ASSERT_EQ(Batch({"cases.csv", "--out", "plain"}, folder).status, 0);
  const auto expected = FilesIn(folder + "/plain");
  struct Way {
    const char* name;
    std::vector<std::string> tracing;
    const char* failedCall;
  };
  const std::vector<Way> ways = {
      // The calls on the out folder in turn: its listing, its opening, the
      // unnamed results file, then the first run file's, which fails.
      {"no unnamed files", {"-P", folder + "/out", "-e", "inject=openat:error=EOPNOTSUPP:when=4"}, "O_TMPFILE"},
      {"no links",
       {"-e", "inject=renameat2:error=EINVAL", "-e", "inject=link:error=EOPNOTSUPP", "-e",
        "inject=linkat:error=EOPNOTSUPP"},
       "linkat("},
      // A kernel that links an open file only through /proc.
      {"no link of the descriptor itself", {"-e", "inject=linkat:error=ENOENT:when=1"}, "AT_EMPTY_PATH"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    fs::remove_all(folder + "/out");
    const std::string log = folder + "/strace.log";
    std::vector<std::string> command = {strace, "-f", "-o", log, "-E", SanitizerOptionsUnderTrace()};
    command.insert(command.end(), way.tracing.begin(), way.tracing.end());
    // One job: strace counts the calls of each thread apart.
    command.insert(command.end(), {MOUNDEX_BINARY, "batch", "cases.csv", "--out", folder + "/out", "--jobs", "1"});
    ProcessOptions options;
    options.directory = folder;
    const ProcessResult result = RunProcess(command, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(FilesIn(folder + "/out"), expected);
    const std::string calls = ReadWholeFile(log);
    bool failed = false;
    std::istringstream lines(calls);
    for (std::string line; std::getline(lines, line);) {
      failed =
          failed || (line.find(way.failedCall) != std::string::npos && line.find("(INJECTED)") != std::string::npos);
    }
    EXPECT_TRUE(failed) << calls;
  }
  fs::remove_all(folder);
}

TEST(BatchCommand, RefusedRowsAreReportedAndTheOthersRun) {
  const std::string folder = MakeTemporaryDirectory("batch");
  WriteWholeFile(folder + "/cases.csv", std::string(Table) +
                                            "late,RECHARGE PIT,NO STREAM IN VICINITY,17,,\r\n"
                                            "wet,RECHARGE PIT,NO STREAM IN VICINITY,,0.5,\r\n");
  const ProcessResult result = Batch({"cases.csv", "--out", "out", "--verbose"}, folder);
  EXPECT_EQ(result.status, 1);
  // In the order of the rows, whatever order the threads finish them in.
  EXPECT_EQ(result.errors,
            "moundex: row 2, run A: A.DAT\n"
            "moundex: row 3, run B: B.DAT\n"
            "moundex: row 4, run C: C.DAT\n"
            "moundex: row 5, run LATE: PLEASE MAKE BEGINNING AND FINAL TIMES   INTERGER MULTIPLES OF TIME "
            "INCREMENT.\n"
            "moundex: row 6, run WET: DEPTH (FT) must be more than 1\n"
            "moundex: 3 runs, 2 refused, in out\n");
  EXPECT_TRUE(fs::exists(folder + "/out/C.DAT"));
  EXPECT_FALSE(fs::exists(folder + "/out/LATE.DAT"));
  EXPECT_FALSE(fs::exists(folder + "/out/WET.DAT"));
  fs::remove_all(folder);
}

TEST(BatchCommand, WrongCommandLineOrUnreadableTableIsStatusTwoAndWritesNothing) {
  const std::string folder = MakeTemporaryDirectory("batch");
  WriteWholeFile(folder + "/cases.csv", Table);
  WriteWholeFile(folder + "/colours.csv", "SOURCE,SITE,COLOUR,SHADE\r\nRECHARGE PIT,NO STREAM IN VICINITY,1,2\r\n");
  WriteWholeFile(folder + "/open.csv", "SOURCE,SITE\r\n\"RECHARGE PIT,NO STREAM IN VICINITY\r\n");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{}, "batch needs a table of runs"},
      {{"cases.csv"}, "batch needs --out DIR"},
      {{"cases.csv", "--out", "out", "--jobs", "0"}, "option --jobs needs a whole number from 1 to 1024, not '0'"},
      {{"cases.csv", "--out", "out", "--fast"}, "unknown batch option '--fast'"},
      {{"none.csv", "--out", "out"}, "moundex: none.csv: cannot be read: No such file or directory\n"},
      {{"colours.csv", "--out", "out"}, "moundex: colours.csv: unknown columns 'COLOUR', 'SHADE'"},
      {{"open.csv", "--out", "out"}, "moundex: open.csv: row 2: a quoted cell is not closed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult result = Batch(c.arguments, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(folder + "/out/results.csv"));
  }
  fs::remove_all(folder);
}

// Killed at any moment, a batch leaves whole run files or none, and no file in
// the making under a name of its own.
TEST(BatchCommand, KilledBatchLeavesOnlyWholeFiles) {
  const std::string folder = MakeTemporaryDirectory("batch");
  std::string table = "SOURCE,SITE,FINAL TIME (DAYS),TIME INCREMENT (DAYS),BEGINNING TIME (DAYS)\r\n";
  // Runs of about 1400 values each.
  for (int n = 0; n < 6000; ++n) table += "RECHARGE PIT,IMPERMEABLE BOUNDARY,200,1,1\r\n";
  WriteWholeFile(folder + "/cases.csv", table);
  for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string out = folder + "/out" + std::to_string(signal);
    ProcessOptions options;
    options.directory = folder;
    BackgroundProcess batch({MOUNDEX_BINARY, "batch", "cases.csv", "--out", out}, options);
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::error_code ignored;
          int made = 0;
          for (fs::directory_iterator entry(out, ignored), end; !ignored && entry != end; entry.increment(ignored)) {
            ++made;
          }
          return made >= 3;
        },
        std::chrono::milliseconds(30000)));
    ::kill(batch.Pid(), signal);
    EXPECT_NE(batch.WaitForExit(std::chrono::milliseconds(10000)), 0);
    ASSERT_FALSE(fs::exists(out + "/results.csv")) << "the batch ended before it was killed; make it longer";
    const auto files = FilesIn(out);
    ASSERT_FALSE(files.empty());
    const std::string whole = files.front().second;
    EXPECT_EQ(whole.substr(whole.size() - 5), " 0 \r\n");  // a run file's last line
    int runFiles = 0;
    for (const auto& [name, bytes] : files) {
      ASSERT_EQ(name.substr(0, 3), "ROW") << name;
      ASSERT_EQ(name.substr(name.size() - 4), ".DAT") << name;
      EXPECT_EQ(bytes, whole) << name;  // every row is the same run
      ++runFiles;
    }
    EXPECT_GE(runFiles, 2);
  }
  fs::remove_all(folder);
}

// The README's example table.
constexpr const char* ExampleTable =
    "name,SOURCE,SITE,TRANSMISSIVITY (SQ.FT/DAY),WIDTH (FT),LENGTH (FT)\n"
    "low,RECHARGE PIT,NO STREAM IN VICINITY,5000,100,100\n"
    "high,RECHARGE PIT,NO STREAM IN VICINITY,20000,300,300\n"
    "well,DISCHARGE WELL,IMPERMEABLE BOUNDARY,,,\n";

// However the table is reached (a symbolic link, a hard link, a folder of
// another name), a file the batch would replace that is the table refuses it.
TEST(BatchCommand, TheTableIsNeverReplacedUnderAnyOfItsNames) {
  const std::string folder = MakeTemporaryDirectory("batch-table");
  struct Case {
    const char* label;
    std::function<void()> make;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {"a link to a run file of the batch",
       [&] {
         WriteWholeFile(folder + "/study/LOW.DAT", ExampleTable);
         fs::create_symlink("study/LOW.DAT", folder + "/cases.csv");
       },
       {"cases.csv", "--out", "study", "--replace"}},
      {"a hard link named like the summary",
       [&] {
         WriteWholeFile(folder + "/cases.csv", ExampleTable);
         fs::create_hard_link(folder + "/cases.csv", folder + "/study/summary.csv");
       },
       {"cases.csv", "--out", "study", "--replace"}},
      {"the results, through a linked folder",
       [&] {
         WriteWholeFile(folder + "/study/results.csv", ExampleTable);
         fs::create_directory_symlink("study", folder + "/other");
       },
       {"other/results.csv", "--out", "study", "--replace"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(folder + "/study");
    fs::remove(folder + "/cases.csv");
    fs::remove(folder + "/other");
    fs::create_directory(folder + "/study");
    c.make();
    const auto before = testing::FolderListing(folder);
    const ProcessResult result = Batch(c.arguments, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(": it would be replaced"), std::string::npos) << result.errors;
    EXPECT_EQ(testing::FolderListing(folder), before);
  }
  fs::remove_all(folder);
}

// Where the file system has no unnamed files, the files aside of a --replace
// batch have names: a termination signal stops the batch, removes them and
// then ends it, leaving the earlier batch as it was.
TEST(BatchCommand, AStoppedReplaceLeavesNoNamedFileAside) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  const std::string folder = MakeTemporaryDirectory("batch-stopped-named");
  std::string table = "SOURCE,SITE\n";
  for (int n = 0; n < 5000; ++n) table += "RECHARGE PIT,NO STREAM IN VICINITY\n";
  WriteWholeFile(folder + "/cases.csv", table);
  ASSERT_EQ(Batch({"cases.csv", "--out", "out", "--quiet"}, folder).status, 0);
  const auto before = testing::FolderListing(folder + "/out");
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ProcessOptions options;
    options.directory = folder;
    // The folder's listing and its opening succeed; every unnamed file fails
    // (one job: strace counts the calls of each thread apart).
    BackgroundProcess batch({strace, "-f", "-o", "/dev/null", "-E", SanitizerOptionsUnderTrace(), "-P",
                             folder + "/out", "-e", "inject=openat:error=EOPNOTSUPP:when=3+", MOUNDEX_BINARY,
                             "batch", "cases.csv", "--out", folder + "/out", "--replace", "--jobs", "1"},
                            options);
    const std::string children =
        "/proc/" + std::to_string(batch.Pid()) + "/task/" + std::to_string(batch.Pid()) + "/children";
    pid_t traced = 0;
    const auto namedAside = [&] {
      std::error_code ignored;
      for (fs::directory_iterator entry(folder + "/out", ignored), end; !ignored && entry != end;
           entry.increment(ignored)) {
        if (entry->path().filename().string().rfind(".moundex-", 0) == 0) return true;
      }
      return false;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::istringstream(ReadWholeFile(children)) >> traced;
          return traced > 0 && namedAside();
        },
        std::chrono::seconds(20)));
    ASSERT_EQ(::kill(traced, signal), 0);
    EXPECT_EQ(batch.WaitForExit(std::chrono::seconds(30)), 128 + signal);
    EXPECT_EQ(testing::FolderListing(folder + "/out"), before);
  }
  fs::remove_all(folder);
}

// A --replace batch holds its files open until all are placed: the limit of
// open files is raised as far as the batch needs, and a batch beyond the hard
// limit is refused before anything is written.
TEST(BatchCommand, AReplaceBeyondTheLimitOfOpenFilesIsRefused) {
  const std::string prlimit = ProgramPath("prlimit");
  if (prlimit.empty()) GTEST_SKIP() << "prlimit is not installed";
  const std::string folder = MakeTemporaryDirectory("batch-open-files");
  for (const int rows : {100, 200}) {
    std::string table = "SOURCE,SITE\n";
    for (int n = 0; n < rows; ++n) table += "RECHARGE PIT,NO STREAM IN VICINITY\n";
    WriteWholeFile(folder + "/cases" + std::to_string(rows) + ".csv", table);
  }
  ASSERT_EQ(Batch({"cases200.csv", "--out", "out"}, folder).status, 0);
  const auto before = testing::FolderListing(folder + "/out");
  ProcessOptions options;
  options.directory = folder;
  const ProcessResult refused = RunProcess({prlimit, "--nofile=50:400", MOUNDEX_BINARY, "batch", "cases200.csv",
                                            "--out", "out", "--replace"},
                                           options);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.errors.find("202 files need 468 open files, more than the 400 this process may have"),
            std::string::npos)
      << refused.errors;
  EXPECT_EQ(testing::FolderListing(folder + "/out"), before);
  const ProcessResult raised = RunProcess({prlimit, "--nofile=50:400", MOUNDEX_BINARY, "batch", "cases100.csv",
                                           "--out", "out", "--replace"},
                                          options);
  EXPECT_EQ(raised.status, 0) << raised.errors;
  fs::remove_all(folder);
}

// A tmpfs of `size` mounted at `path` for the test's life.
class MountedTmpfs {
 public:
  MountedTmpfs(const std::string& path, const std::string& size) : path_(path) {
    fs::create_directories(path);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~MountedTmpfs() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // Fills the disk but for `free` bytes.
  void LeaveFree(unsigned long long free) const {
    fs::remove(path_ + "/filler");
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(path_.c_str(), &disk), 0);
    const unsigned long long available = disk.f_bavail * disk.f_frsize;
    ASSERT_GT(available, free);
    WriteWholeFile(path_ + "/filler", std::string(available - free, 'x'));
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

std::string StreamPits(int transmissivity) {
  std::string table = "name,SOURCE,SITE,TRANSMISSIVITY (SQ.FT/DAY)\n";
  for (int n = 0; n < 20; ++n) {
    table += "r" + std::to_string(n) + ",RECHARGE PIT,STREAM IN VICINITY," + std::to_string(transmissivity + n) + "\n";
  }
  return table;
}

// A --replace batch that fails, wherever the disk fills up or a file cannot
// take its name, leaves the folder of the earlier batch as it was; with room
// it replaces every file.
TEST(BatchCommand, AReplaceThatFailsLeavesTheEarlierBatchAsItWas) {
  const std::string folder = MakeTemporaryDirectory("batch-full");
  const MountedTmpfs disk(folder + "/disk", "1m");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  WriteWholeFile(folder + "/first.csv", StreamPits(5000));
  WriteWholeFile(folder + "/second.csv", StreamPits(9000));
  ASSERT_EQ(Batch({"first.csv", "--out", "disk/study"}, folder).status, 0);
  const auto before = testing::FolderListing(folder + "/disk/study");
  ASSERT_EQ(before.size(), 22u);
  for (const unsigned long long freeKiB : {4, 20, 40}) {
    SCOPED_TRACE(freeKiB);
    disk.LeaveFree(freeKiB * 1024);
    const ProcessResult result = Batch({"second.csv", "--out", "disk/study", "--replace"}, folder);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("No space left on device"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("nothing in disk/study was replaced"), std::string::npos) << result.errors;
    EXPECT_EQ(testing::FolderListing(folder + "/disk/study"), before);
  }
  fs::remove(folder + "/disk/filler");

  // A file that cannot take its name, after others took theirs.
  const std::string strace = UsableStrace();
  if (!strace.empty()) {
    ProcessOptions options;
    options.directory = folder;
    const ProcessResult result =
        RunProcess({strace, "-f", "-o", "/dev/null", "-E", SanitizerOptionsUnderTrace(), "-e",
                    "inject=renameat2:error=EIO:when=6", MOUNDEX_BINARY, "batch", "second.csv", "--out",
                    "disk/study", "--replace", "--jobs", "1"},
                   options);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("Input/output error; nothing in disk/study was replaced"), std::string::npos)
        << result.errors;
    EXPECT_EQ(testing::FolderListing(folder + "/disk/study"), before);
  }

  ASSERT_EQ(Batch({"second.csv", "--out", "fresh"}, folder).status, 0);
  const ProcessResult replaced = Batch({"second.csv", "--out", "disk/study", "--replace"}, folder);
  EXPECT_EQ(replaced.status, 0) << replaced.errors;
  EXPECT_EQ(FilesIn(folder + "/disk/study"), FilesIn(folder + "/fresh"));
}

// A table that is no file, or beyond the bounds, is refused before it is read
// into memory: a device that never ends, a file larger than 64 MiB, a row
// longer than 1 MiB, more than a million rows.
TEST(BatchCommand, ATableBeyondItsBoundsIsRefusedBeforeItIsRead) {
  const std::string folder = MakeTemporaryDirectory("batch-bounds");
  {
    const int fd = ::open((folder + "/large.csv").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (off_t{64} << 20) + 1), 0);  // sparse: takes no room
    ::close(fd);
  }
  ASSERT_EQ(::mkfifo((folder + "/fifo.csv").c_str(), 0600), 0);
  WriteWholeFile(folder + "/long.csv", "name,SOURCE,SITE\n" + std::string(std::size_t{2} << 20, 'n') +
                                           ",RECHARGE PIT,NO STREAM IN VICINITY\n");
  WriteWholeFile(folder + "/many.csv", "SOURCE,SITE\n" + std::string(1000000, '\n'));
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "moundex: /dev/zero: is not a regular file; a table is read from a file\n"},
      {"fifo.csv", "moundex: fifo.csv: is not a regular file; a table is read from a file\n"},
      {"large.csv", "moundex: large.csv: is larger than 64 MiB, the most a table may hold\n"},
      {"long.csv", "moundex: long.csv: row 2 is longer than 1 MiB, the most a row may hold\n"},
      {"many.csv", "moundex: many.csv: the table has more than 1000000 rows, the most a table may hold\n"},
  };
  for (const auto& [table, message] : cases) {
    SCOPED_TRACE(table);
    const ProcessResult result = Batch({table, "--out", "out"}, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, message);
    EXPECT_FALSE(fs::exists(folder + "/out/results.csv"));
  }
  fs::remove_all(folder);
}

// A cell in a message is cut short and its control characters written as
// escapes: nothing of it reaches the terminal as a command or ends the line.
TEST(BatchCommand, CellsInMessagesAreShortAndCarryNoControlCharacters) {
  const std::string folder = MakeTemporaryDirectory("batch-echo");
  WriteWholeFile(folder + "/cases.csv", std::string("name,SOURCE,SITE,DEPTH (FT)\n"
                                                    "x,RECHARGE PIT,NO STREAM IN VICINITY,\x1B]0;owned\x07\x1B[2J") +
                                            std::string(1, '\0') + "abc\n" +
                                            "y,RECHARGE PIT,NO STREAM IN VICINITY,1" + std::string(100000, '0') +
                                            "x\n");
  const ProcessResult result = Batch({"cases.csv", "--out", "out"}, folder);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "moundex: row 2, run X: DEPTH (FT) '\\x1B]0;owned\\x07\\x1B[2J\\x00abc' is not a number\n"
            "moundex: row 3, run Y: DEPTH (FT) '1000000000000000000000000000000000000000...' is not a number\n");
  fs::remove_all(folder);
}

// The options as the manual page gives them: --help, every value after "=",
// and an --out that is a link to nowhere said to be one.
TEST(BatchCommand, HelpAndOptionValuesAfterAnEqualsSign) {
  const std::string folder = MakeTemporaryDirectory("batch-options");
  WriteWholeFile(folder + "/cases.csv", ExampleTable);
  const ProcessResult help = Batch({"--help"}, folder);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: moundex batch CASES.csv --out DIR", 0), 0u) << help.output;
  EXPECT_EQ(help.errors, "");

  ASSERT_EQ(Batch({"cases.csv", "--out", "spaced", "--jobs", "2"}, folder).status, 0);
  const ProcessResult equals = Batch({"cases.csv", "--out=joined", "--jobs=2"}, folder);
  EXPECT_EQ(equals.status, 0) << equals.errors;
  EXPECT_EQ(FilesIn(folder + "/joined"), FilesIn(folder + "/spaced"));
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{"cases.csv", "--out=", "x"}, "option --out needs a folder"},
      {{"cases.csv", "--out", "x", "--jobs=many"}, "option --jobs needs a whole number from 1 to 1024, not 'many'"},
      {{"cases.csv", "--out", "x", "--replace=yes"}, "option --replace takes no value"},
  };
  for (const auto& [arguments, message] : wrong) {
    SCOPED_TRACE(message);
    const ProcessResult result = Batch(arguments, folder);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(message), std::string::npos) << result.errors;
  }

  fs::create_symlink("nowhere", folder + "/dangling");
  const ProcessResult dangling = Batch({"cases.csv", "--out", "dangling"}, folder);
  EXPECT_EQ(dangling.status, 2);
  EXPECT_EQ(dangling.errors,
            "moundex: cannot make the folder dangling: it is a symbolic link to 'nowhere', which does not exist\n");
  EXPECT_FALSE(fs::exists(folder + "/nowhere"));
  fs::remove_all(folder);
}

// As CREATE FILE, the batch makes no run file beside one whose name differs
// only in case: without --replace the batch is refused, with it the row.
TEST(BatchCommand, NoRunFileBesideOneOfTheSameNameInAnotherCase) {
  const std::string folder = MakeTemporaryDirectory("batch-case");
  WriteWholeFile(folder + "/cases.csv", ExampleTable);
  fs::create_directory(folder + "/study");
  WriteWholeFile(folder + "/study/low.dat", "an earlier run\n");
  const auto before = testing::FolderListing(folder + "/study");
  const ProcessResult kept = Batch({"cases.csv", "--out", "study"}, folder);
  EXPECT_EQ(kept.status, 2);
  EXPECT_EQ(kept.errors,
            "moundex: in study LOW.DAT beside low.dat: a run file is never made beside a file whose name differs "
            "from it only in case; rename or remove that file\n");
  EXPECT_EQ(testing::FolderListing(folder + "/study"), before);

  const ProcessResult replaced = Batch({"cases.csv", "--out", "study", "--replace"}, folder);
  EXPECT_EQ(replaced.status, 1);
  EXPECT_EQ(replaced.errors,
            "moundex: row 2, run LOW: FILE ALREADY EXISTS. PLEASE RENAME. (low.dat differs from LOW.DAT only in "
            "case)\n");
  EXPECT_EQ(ReadWholeFile(folder + "/study/low.dat"), "an earlier run\n");
  std::vector<std::string> names;
  for (const auto& file : FilesIn(folder + "/study")) names.push_back(file.first);
  EXPECT_EQ(names, (std::vector<std::string>{"HIGH.DAT", "WELL.DAT", "low.dat", "results.csv", "summary.csv"}));
  fs::remove_all(folder);
}

// What the batch writes on standard error when that is a terminal.
std::string ErrorsOnATerminal(const std::vector<std::string>& arguments, const std::string& directory) {
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pseudo-terminal";
  std::vector<std::string> command = {MOUNDEX_BINARY, "batch"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = PointersTo(command);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(slave, STDERR_FILENO);
    ::close(master);
    ::close(slave);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(slave);
  std::string written;
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 20000) <= 0) break;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has closed its side
    written.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  return written;
}

TEST(BatchCommand, ProgressBarOnlyOnATerminalAndNotWithQuiet) {
  const std::string folder = MakeTemporaryDirectory("batch");
  std::string table = "SOURCE,SITE,FINAL TIME (DAYS),TIME INCREMENT (DAYS),BEGINNING TIME (DAYS)\r\n";
  for (int n = 0; n < 60; ++n) table += "RECHARGE PIT,IMPERMEABLE BOUNDARY,200,1,1\r\n";
  WriteWholeFile(folder + "/cases.csv", table);
  const std::string shown = ErrorsOnATerminal({"cases.csv", "--out", "shown"}, folder);
  EXPECT_NE(shown.find("] 60/60 runs, 0 refused, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" runs/s, "), std::string::npos) << shown;
  // The bar is cleared at the end, leaving the line as it was.
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;
  EXPECT_EQ(ErrorsOnATerminal({"cases.csv", "--out", "quiet", "--quiet"}, folder), "");
  EXPECT_TRUE(fs::exists(folder + "/quiet/summary.csv"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace moundex::external
