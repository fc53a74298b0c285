// The moundex command without a screen: keys from standard input, the command
// line, the printer outputs and the page image written at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "moundex/console/screen_page.h"
#include "process_runner.h"

namespace moundex::external {
namespace {

// Title, recharge pit, no stream, the defaults, the run and its pause.
constexpr const char* DefaultPitRun = " 1\n2\n0\n\n";
constexpr const char* InputEndedMessage = "moundex: standard input ended before the program did\n";

ProcessResult RunMoundex(const std::vector<std::string>& arguments, const ProcessOptions& options) {
  std::vector<std::string> command = {MOUNDEX_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProcess(command, options);
}

ProcessResult RunHeadless(const std::string& keys, std::vector<std::string> arguments = {},
                          ProcessOptions options = {}) {
  arguments.insert(arguments.begin(), {"--display", "headless"});
  options.input = keys;
  return RunMoundex(arguments, options);
}

TEST(HeadlessSession, MenusLeadToExitWhateverTheLineEndsAndErasingKeys) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"newlines", "x1\n5\n"},
      {"carriage returns", "x1\r5\r"},
      {"CRLF counts as one Enter", "x1\r\n5\r\n"},
      {"backspace erases", "x3\b1\n5\n"},
      {"DEL erases",
       "x3\x7f"
       "1\n5\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunHeadless(c.keys);
    EXPECT_EQ(result.status, 0) << c.what << "\n" << result.errors;
    EXPECT_EQ(result.errors, "") << c.what;
    EXPECT_FALSE(result.timedOut) << c.what;
  }
}

TEST(HeadlessSession, PlainCommandWithPipedInputRunsWithoutAScreen) {
  // No option at all: not a terminal and no graphical display, so headless.
  ProcessOptions options;
  options.input = "x1\n5\n";
  options.environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
  const ProcessResult result = RunMoundex({}, options);
  EXPECT_EQ(result.status, 0) << result.errors;
}

TEST(HeadlessSession, InputEndingBeforeTheProgramIsReported) {
  for (const std::string keys : {"", "x", "x1\n", "x1\n5"}) {
    const ProcessResult result = RunHeadless(keys);
    EXPECT_EQ(result.status, 2) << '"' << keys << '"';
    EXPECT_EQ(result.errors, InputEndedMessage) << '"' << keys << '"';
  }
}

TEST(HeadlessSession, ExtremeRepliesNeverEndTheSession) {
  // Replies that once ended the program with an error: now each leads to a
  // message or a result, and the program waits for more keys.
  const char* const sessions[] = {
      "x\n1\n2\n12\n1E-300\n\n\n4\n",              // basin 1E-300 ft wide, printout
      "x\n1\n2\n12\n1E-300\n\n\n2\n",              // ... results table
      "x\n1\n1\n1\n1E308\n\n\n",                   // recharge 1E308 with a stream
      "x\n1\n2\n4\n15\n15\n1E18\n\n\n2\n",         // time increment far beyond the times
      "x\n1\n2\n4\n3103\n3387\n1E-9\n\n\n4\n8\n",  // 2.84E11 output times
      "x\n1\n2\n4\n60\n10\n10\n\n\n4\n8\n",        // final time before the beginning
  };
  for (const char* keys : sessions) {
    // The printouts go nowhere: never to a real spooler or into the current folder.
    const ProcessResult result = RunHeadless(keys, {"--printer", "/dev/null"});
    EXPECT_EQ(result.status, 2) << keys;
    EXPECT_EQ(result.errors, InputEndedMessage) << keys;
  }
  // Times 1E10 to 1E10 by 1: computed at that time, printed, and EXIT.
  const ProcessResult far = RunHeadless("x\n1\n2\n4\n1E10\n1E10\n1\n\n\n4\n8\n", {"--printer", "/dev/null"});
  EXPECT_EQ(far.status, 0) << far.errors;
}

TEST(CommandLine, HelpAndVersion) {
  const ProcessResult version = RunMoundex({"--version"}, {});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "moundex 3.0\n");

  const ProcessResult help = RunMoundex({"--help"}, {});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--display", "window", "terminal", "headless", "--printer FILE", "--dump-page FILE",
                             "--version", "NAME.pic", "NAME.pic.png"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
}

TEST(CommandLine, HelpTellsWherePrintoutsGo) {
  const std::string directory = MakeTemporaryDirectory("help");
  const std::string fakeSpooler = directory + "/lp";
  WriteWholeFile(fakeSpooler, "#!/bin/sh\ncat > /dev/null\n");
  chmod(fakeSpooler.c_str(), 0755);
  ProcessOptions withSpooler;
  withSpooler.environment = {"PATH=" + directory};
  ProcessOptions withoutSpooler;
  withoutSpooler.environment = {"PATH=" + directory + "/none"};

  EXPECT_NE(RunMoundex({"--help"}, withSpooler).output.find("print spooler 'lp'"), std::string::npos);
  EXPECT_NE(RunMoundex({"--help"}, withoutSpooler).output.find("moundex-printout.txt"), std::string::npos);
  EXPECT_NE(RunMoundex({"--help", "--printer", "out.txt"}, withSpooler).output.find("appended to out.txt"),
            std::string::npos);
}

TEST(CommandLine, WrongOptionsAreRefusedWithStatusTwo) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--colour"}, {"--display", "screen"}, {"--display"}, {"--printer"}, {"--printer="}, {"file.dat"},
  };
  for (const auto& arguments : wrong) {
    ProcessOptions options;
    options.input = "x1\n5\n";
    const ProcessResult result = RunMoundex(arguments, options);
    EXPECT_EQ(result.status, 2) << arguments.front();
    EXPECT_EQ(result.errors.rfind("moundex: ", 0), 0u) << arguments.front();
    EXPECT_NE(result.errors.find("--help"), std::string::npos) << arguments.front();
  }
}

TEST(CommandLine, TerminalDisplayWithoutATerminalIsAnError) {
  const ProcessResult result = RunHeadless("x1\n5\n", {"--display", "terminal"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.errors.find("moundex: the terminal display needs"), std::string::npos) << result.errors;
}

// Without a reachable screen SDL would draw into memory: a window nobody sees.
const std::vector<std::vector<std::string>> UnreachableScreens = {
    {"DISPLAY=:999", "WAYLAND_DISPLAY="},
    {"DISPLAY=", "WAYLAND_DISPLAY="},
    {"SDL_VIDEODRIVER=dummy"},
    {"SDL_VIDEODRIVER=offscreen"},
};

TEST(CommandLine, WindowDisplayWithoutAScreenEndsAtOnce) {
  for (const auto& environment : UnreachableScreens) {
    ProcessOptions options;
    options.environment = environment;
    options.input = "x1\n5\n";
    options.timeout = std::chrono::milliseconds(5000);
    const ProcessResult result = RunMoundex({"--display", "window"}, options);
    EXPECT_FALSE(result.timedOut) << environment.front();
    EXPECT_EQ(result.status, 2) << environment.front();
    EXPECT_NE(result.errors.find("moundex: cannot open a window: no graphical display can be reached"),
              std::string::npos)
        << environment.front() << ": " << result.errors;
  }
}

TEST(CommandLine, AutomaticChoiceGoesPastAWindowNobodyWouldSee) {
  // A display is named each time, so a window is tried first.
  const std::vector<std::vector<std::string>> namedButUnseen = {
      {"DISPLAY=:999", "WAYLAND_DISPLAY="},
      {"DISPLAY=:999", "SDL_VIDEODRIVER=dummy"},
      {"DISPLAY=:999", "SDL_VIDEODRIVER=offscreen"},
  };
  for (const auto& environment : namedButUnseen) {
    ProcessOptions options;
    options.environment = environment;
    options.input = "x1\n5\n";
    options.timeout = std::chrono::milliseconds(5000);
    const ProcessResult result = RunMoundex({}, options);
    EXPECT_FALSE(result.timedOut) << environment.front();
    EXPECT_EQ(result.status, 0) << environment.front() << ": " << result.errors;
  }
}

class Printouts : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = MakeTemporaryDirectory("printer");
    expected_ = ReadWholeFile(std::string(TEST_DATA_DIR) + "/printout_default_pit_no_stream.txt");
    ASSERT_FALSE(expected_.empty());
  }
  ProcessOptions InDirectory(const std::string& path) const {
    ProcessOptions options;
    options.directory = directory_;
    options.environment = {"PATH=" + path};
    return options;
  }
  // The default run printed twice, then EXIT.
  const std::string twoPrintouts_ = std::string(DefaultPitRun) + "4\n4\n8\n";
  std::string directory_;
  std::string expected_;
};

TEST_F(Printouts, PrinterFileGetsEveryPrintoutAppendedAndItsNameIsNeverInterpreted) {
  // A name a shell would take for two commands must stay one file name.
  const std::string name = "out; touch pwned";
  WriteWholeFile(directory_ + "/" + name, "EARLIER\n");
  const ProcessResult result = RunHeadless(twoPrintouts_, {"--printer", name}, InDirectory("/usr/bin:/bin"));
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(ReadWholeFile(directory_ + "/" + name), "EARLIER\n" + expected_ + expected_);
  struct stat info {};
  EXPECT_NE(stat((directory_ + "/pwned").c_str(), &info), 0);
}

TEST_F(Printouts, WithoutSpoolerTheDefaultFileInTheCurrentDirectory) {
  const ProcessResult result = RunHeadless(twoPrintouts_, {}, InDirectory(directory_ + "/none"));
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(ReadWholeFile(directory_ + "/moundex-printout.txt"), expected_ + expected_);
}

TEST_F(Printouts, SpoolerGetsOneJobPerPrintoutOnItsStandardInput) {
  // The stand-in spooler keeps each job in its own file and shows its arguments.
  WriteWholeFile(directory_ + "/lp",
                 "#!/bin/sh\n"
                 "n=$(ls \"$SPOOL_DIR\" | wc -l)\n"
                 "echo \"$#\" > \"$SPOOL_DIR/../arguments\"\n"
                 "cat > \"$SPOOL_DIR/job$n\"\n"
                 "echo 'request id is fake-1 (1 file(s))'\n");
  chmod((directory_ + "/lp").c_str(), 0755);
  mkdir((directory_ + "/spool").c_str(), 0755);
  ProcessOptions options = InDirectory(directory_ + ":/usr/bin:/bin");
  options.environment.push_back("SPOOL_DIR=" + directory_ + "/spool");
  const ProcessResult result = RunHeadless(twoPrintouts_, {}, options);
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(ReadWholeFile(directory_ + "/spool/job0"), expected_);
  EXPECT_EQ(ReadWholeFile(directory_ + "/spool/job1"), expected_);
  EXPECT_EQ(ReadWholeFile(directory_ + "/arguments"), "0\n");
  EXPECT_EQ(result.output, "") << "the spooler's report must not reach the screen";
}

TEST_F(Printouts, PrinterFileThatCannotTakePrintoutsIsRefusedAtStart) {
  WriteWholeFile(directory_ + "/file", "");
  struct Case {
    std::string file;
    const char* reason;
  };
  std::vector<Case> cases = {
      {directory_, "Is a directory"},
      {directory_ + "/missing/out.txt", "No such file or directory"},
      {directory_ + "/file/out.txt", "Not a directory"},
  };
  if (geteuid() != 0) {  // the superuser may write a read-only file
    WriteWholeFile(directory_ + "/read-only.txt", "");
    chmod((directory_ + "/read-only.txt").c_str(), 0444);
    cases.push_back({directory_ + "/read-only.txt", "Permission denied"});
  }
  for (const Case& c : cases) {
    // No keys at all: the program must end before its title waits for one.
    const ProcessResult result = RunHeadless("", {"--printer", c.file}, InDirectory("/usr/bin:/bin"));
    EXPECT_EQ(result.status, 2) << c.file;
    EXPECT_EQ(result.errors, "moundex: cannot print to the printer file " + c.file + ": " + c.reason + "\n");
  }
}

TEST_F(Printouts, FailedPrintoutKeepsTheSessionAndPrintingAgainPrintsItOnce) {
  // The first printout fails, Enter after the message, the second goes through.
  const std::string keys = std::string(DefaultPitRun) + "4\n\n4\n8\n";
  // A full device fails every time: each failure has its message and its Enter.
  const ProcessResult full = RunHeadless(std::string(DefaultPitRun) + "4\n\n4\n\n8\n", {"--printer", "/dev/full"},
                                         InDirectory("/usr/bin:/bin"));
  EXPECT_EQ(full.status, 0) << full.errors;
  EXPECT_EQ(full.errors, "");

  // A spooler that refuses the first job (no print service yet), then takes one.
  WriteWholeFile(directory_ + "/lp",
                 "#!/bin/sh\n"
                 "if [ ! -e refused ]; then touch refused; cat > /dev/null; "
                 "echo 'lp: Error - scheduler not responding' >&2; exit 1; fi\n"
                 "cat >> printed\n");
  chmod((directory_ + "/lp").c_str(), 0755);
  const ProcessResult refused = RunHeadless(keys, {}, InDirectory(directory_ + ":/usr/bin:/bin"));
  EXPECT_EQ(refused.status, 0) << refused.errors;
  EXPECT_EQ(ReadWholeFile(directory_ + "/printed"), expected_);
}

TEST(PageImage, DumpedPageIsTheFinalScreenInThePalette) {
  const std::string directory = MakeTemporaryDirectory("dump");
  const std::string path = directory + "/page.ppm";
  const ProcessResult result = RunHeadless("x1\n5\n", {"--dump-page", path});
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string image = ReadWholeFile(path);
  const std::string header = "P6\n640 350\n255\n";
  ASSERT_EQ(image.size(), header.size() + 640u * 350u * 3u);
  ASSERT_EQ(image.substr(0, header.size()), header);

  // The OPTIONS menu was the last screen: "5) EXIT" at row 15, column 28.
  ScreenPage expected;
  const std::string text = "5) EXIT";
  for (std::size_t i = 0; i < text.size(); ++i) expected.WriteCell(15, 28 + static_cast<int>(i), text[i], 2);
  int mismatches = 0;
  for (int y = 14 * CellHeight; y < 15 * CellHeight; ++y) {
    for (int x = 27 * CellWidth; x < 35 * CellWidth; ++x) {
      const Rgb colour = StandardPalette[expected.Pixel(x, y)];
      const std::size_t at = header.size() + (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
      const bool same = static_cast<unsigned char>(image[at]) == colour.r &&
                        static_cast<unsigned char>(image[at + 1]) == colour.g &&
                        static_cast<unsigned char>(image[at + 2]) == colour.b;
      if (!same) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(PageImage, UnwritableDumpFileIsReported) {
  const ProcessResult result = RunHeadless("x1\n5\n", {"--dump-page", "/nonexistent-dir/page.ppm"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("moundex: cannot write the page image /nonexistent-dir/page.ppm"), std::string::npos);
}
}  // namespace
}  // namespace moundex::external

namespace moundex::external {
namespace {

TEST(HeadlessSession, ARunSavedInOneSessionIsReadAndPrintedInTheNext) {
  const std::string directory = MakeTemporaryDirectory("runfiles");
  const std::string runs = directory + "/runs";
  ::mkdir(runs.c_str(), 0755);
  // Save the default pit run on drive B, print it, end.
  const ProcessResult first = RunHeadless(std::string(DefaultPitRun) + "4\n5\nb\nmyrun\n8\n",
                                          {"--drive", "B=" + runs, "--printer", directory + "/first.txt"});
  ASSERT_EQ(first.status, 0) << first.errors;
  const std::string file = ReadWholeFile(runs + "/MYRUN.DAT");
  EXPECT_EQ(file.substr(0, 12), " 6 \r\n 10000 ");
  // Start again in that folder with no option: READ FILES, print, end.
  ProcessOptions inRuns;
  inRuns.directory = runs;
  const ProcessResult second =
      RunHeadless(" 1\n4\na\nn\nmyrun\n4\n8\n", {"--printer", directory + "/second.txt"}, inRuns);
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(ReadWholeFile(directory + "/second.txt"), ReadWholeFile(directory + "/first.txt"));
}

}  // namespace
}  // namespace moundex::external
