// The terminal display seen from outside: moundex in a tmux pane, keys sent
// with send-keys and the pane read back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

using std::chrono::milliseconds;

// Generous for a loaded machine; every wait ends as soon as its condition holds.
constexpr milliseconds PaneTimeout{60000};

// Runs its command (moundex, perhaps through env) in the pane with its process
// id written down, and afterwards shows its exit status and keeps the terminal
// modes from before and after.
constexpr const char* WrapperScript =
    "#!/bin/sh\n"
    "ulimit -c 0\n"
    "stty -g > stty-before\n"
    "sh -c 'echo $$ > moundex.pid; exec \"$@\"' moundex \"$@\"\n"
    "echo \"EXIT STATUS $?\"\n"
    "stty -g > stty-after\n"
    "exec sleep 60\n";

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    directory_ = MakeTemporaryDirectory("tmux");
    socket_ = "moundex-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessionsStarted_);
    WriteWholeFile(directory_ + "/wrapper.sh", WrapperScript);
    chmod((directory_ + "/wrapper.sh").c_str(), 0755);
  }
  void TearDown() override {
    if (started_) Tmux({"kill-server"});
  }

  ProcessResult Tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    ProcessOptions options;
    options.timeout = PaneTimeout;
    options.environment = {"LANG=C.UTF-8", "TERM=xterm-256color", "TMUX="};
    return RunProcess(arguments, options);
  }
  // Starts `environment` moundex `arguments` in the pane (words for the shell).
  void Start(int columns, int rows, const std::string& arguments = "--display terminal",
             const std::string& environment = "") {
    const std::string command =
        "./wrapper.sh env " + environment + " '" + std::string(MOUNDEX_BINARY) + "' " + arguments;
    const ProcessResult result = Tmux(
        {"new-session", "-d", "-c", directory_, "-x", std::to_string(columns), "-y", std::to_string(rows), command});
    ASSERT_EQ(result.status, 0) << result.errors;
    started_ = true;
  }
  std::vector<std::string> PaneLines() {
    std::vector<std::string> lines;
    std::stringstream text(Tmux({"capture-pane", "-p"}).output);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // Whether the pane row (1-based) holds `text` from `column` (1-based) on.
  bool RowHolds(int row, int column, const std::string& text) {
    const std::vector<std::string> lines = PaneLines();
    if (static_cast<int>(lines.size()) < row) return false;
    const std::string& line = lines[static_cast<std::size_t>(row - 1)];
    const auto start = static_cast<std::size_t>(column - 1);
    return line.size() >= start + text.size() && line.compare(start, text.size(), text) == 0;
  }
  bool PaneShows(const std::string& text) {
    for (const std::string& line : PaneLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void SendKeys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"send-keys", "-t", "0"});
    ASSERT_EQ(Tmux(keys).status, 0);
  }
  void ExpectRestoredAfterExitWith(int status) {
    const std::string exitLine = "EXIT STATUS " + std::to_string(status);
    EXPECT_TRUE(WaitUntil([&] { return PaneShows(exitLine); }, PaneTimeout)) << "pane:\n"
                                                                             << Tmux({"capture-pane", "-p"}).output;
    EXPECT_TRUE(WaitUntil([&] { return !ReadWholeFile(directory_ + "/stty-after").empty(); }, PaneTimeout));
    EXPECT_EQ(ReadWholeFile(directory_ + "/stty-after"), ReadWholeFile(directory_ + "/stty-before"));
    EXPECT_EQ(Tmux({"display-message", "-p", "#{alternate_on}"}).output, "0\n");
    EXPECT_FALSE(PaneShows("GROUNDWATER PROGRAM")) << "the program's screen must be gone";
  }
  bool WaitForTitle() {
    return WaitUntil([&] { return RowHolds(4, 31, "GROUNDWATER PROGRAM") && RowHolds(10, 31, "MOUNDEX VERSION 3.0"); },
                     PaneTimeout);
  }

  static inline int sessionsStarted_ = 0;
  std::string directory_;
  std::string socket_;
  bool started_ = false;
};

TEST_F(TerminalInTmux, TitleThenMenusThenExitRestoresTheTerminal) {
  Start(100, 30);
  ASSERT_TRUE(WaitForTitle()) << Tmux({"capture-pane", "-p"}).output;
  EXPECT_TRUE(RowHolds(18, 27, "Press space bar to continue"));
  EXPECT_EQ(Tmux({"display-message", "-p", "#{alternate_on}"}).output, "1\n");

  SendKeys({"x"});
  ASSERT_TRUE(WaitUntil([&] { return RowHolds(5, 30, "1) RECHARGE PIT"); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  EXPECT_TRUE(RowHolds(7, 30, "2) DISCHARGE WELL"));
  EXPECT_FALSE(PaneShows("GROUNDWATER PROGRAM")) << "the title must be cleared";

  // Typing is echoed, and Backspace (DEL from the terminal) erases.
  SendKeys({"3"});
  EXPECT_TRUE(WaitUntil([&] { return RowHolds(13, 23, "TYPE THE NUMBER OF YOUR CHOICE 3"); }, PaneTimeout));
  SendKeys({"BSpace", "1", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return RowHolds(15, 28, "5) EXIT"); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  EXPECT_TRUE(RowHolds(1, 31, "RECHARGE PIT"));
  SendKeys({"5", "Enter"});
  ExpectRestoredAfterExitWith(0);
}

TEST_F(TerminalInTmux, DrawingsAppearAsBrailleDots) {
  Start(100, 30);
  ASSERT_TRUE(WaitForTitle());
  // The default recharge pit without a stream: the frame and profile are drawn.
  SendKeys({"x", "1", "Enter", "2", "Enter", "0", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return PaneShows("PRESS <ENTER> TO CONTINUE"); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  int brailleCells = 0;
  for (const std::string& line : PaneLines()) {
    // Braille patterns are U+2800 to U+28FF: E2 A0..A3 xx in UTF-8.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const auto lead = static_cast<unsigned char>(line[i]);
      const auto next = static_cast<unsigned char>(line[i + 1]);
      if (lead == 0xe2 && next >= 0xa0 && next <= 0xa3) ++brailleCells;
    }
  }
  EXPECT_GT(brailleCells, 100);
  EXPECT_TRUE(PaneShows("DISTANCE (FT)"));
}

TEST_F(TerminalInTmux, SmallTerminalGetsAMessageUntilItIsLargeEnough) {
  Start(60, 20);
  ASSERT_TRUE(WaitUntil([&] { return PaneShows("The terminal is too small for moundex."); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  EXPECT_TRUE(PaneShows("this one has 60 columns and 20 rows."));
  EXPECT_FALSE(PaneShows("GROUNDWATER PROGRAM"));
  // Keys typed while the message shows are not typed blind into the program.
  SendKeys({"x"});

  ASSERT_EQ(Tmux({"resize-window", "-t", "0", "-x", "100", "-y", "30"}).status, 0);
  ASSERT_TRUE(WaitForTitle()) << Tmux({"capture-pane", "-p"}).output;
  EXPECT_FALSE(PaneShows("too small"));
  SendKeys({"x"});
  EXPECT_TRUE(WaitUntil([&] { return RowHolds(5, 30, "1) RECHARGE PIT"); }, PaneTimeout));
}

TEST_F(TerminalInTmux, AutomaticChoiceUsesTheTerminalWhenTheNamedDisplayIsGone) {
  Start(100, 30, "", "DISPLAY=:999 WAYLAND_DISPLAY=");
  ASSERT_TRUE(WaitForTitle()) << Tmux({"capture-pane", "-p"}).output;
  SendKeys({"x", "1", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return RowHolds(15, 28, "5) EXIT"); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  SendKeys({"5", "Enter"});
  ExpectRestoredAfterExitWith(0);
}

TEST_F(TerminalInTmux, TerminalWithoutCursorAddressingIsRefusedWhenAskedFor) {
  Start(100, 30, "--display terminal", "TERM=dumb");
  ExpectRestoredAfterExitWith(2);
  EXPECT_TRUE(PaneShows("moundex: the terminal display needs a terminal that can move the cursor; TERM is 'dumb'"))
      << Tmux({"capture-pane", "-p"}).output;
}

TEST_F(TerminalInTmux, AutomaticChoiceGoesPastATerminalWithoutCursorAddressing) {
  // No window either: the program runs without a screen and says so.
  Start(100, 30, "", "TERM=dumb DISPLAY= WAYLAND_DISPLAY=");
  ASSERT_TRUE(WaitUntil([&] { return PaneShows("moundex: running without a screen"); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  EXPECT_TRUE(PaneShows("TERM is 'dumb'"));
  SendKeys({"x", "1", "Enter", "5", "Enter"});
  ExpectRestoredAfterExitWith(0);
}

TEST_F(TerminalInTmux, CtrlCEndsTheProgramWithStatus130) {
  Start(100, 30);
  ASSERT_TRUE(WaitForTitle());
  SendKeys({"C-c"});
  ExpectRestoredAfterExitWith(130);
}

// The state letter of /proc/PID/stat: 'T' while the process is stopped.
char ProcessState(pid_t pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
}

TEST_F(TerminalInTmux, CtrlZStopsTheProgramAsAJobAndFgDrawsItAgain) {
  // A shell with job control, as a user has it, runs the program.
  ASSERT_EQ(Tmux({"new-session", "-d", "-c", directory_, "-x", "100", "-y", "30", "bash --norc --noprofile -i"}).status,
            0);
  started_ = true;
  SendKeys({"stty -g > stty-before; sh -c 'echo $$ > moundex.pid; exec \"$0\" --display terminal' '" +
                std::string(MOUNDEX_BINARY) + "'",
            "Enter"});
  ASSERT_TRUE(WaitForTitle()) << Tmux({"capture-pane", "-p"}).output;
  SendKeys({"x"});
  ASSERT_TRUE(WaitUntil([&] { return RowHolds(5, 30, "1) RECHARGE PIT"); }, PaneTimeout));
  const pid_t pid = static_cast<pid_t>(std::stol(ReadWholeFile(directory_ + "/moundex.pid")));

  SendKeys({"C-z"});
  ASSERT_TRUE(WaitUntil([&] { return ProcessState(pid) == 'T'; }, PaneTimeout)) << "state " << ProcessState(pid);
  // The shell has the terminal back: its own screen, its job report.
  EXPECT_TRUE(WaitUntil([&] { return PaneShows("Stopped"); }, PaneTimeout)) << Tmux({"capture-pane", "-p"}).output;
  EXPECT_EQ(Tmux({"display-message", "-p", "#{alternate_on}"}).output, "0\n");
  EXPECT_FALSE(PaneShows("1) RECHARGE PIT"));

  // The job goes on in the foreground; its status and the modes after it follow.
  SendKeys({"fg; echo \"EXIT STATUS $?\"; stty -g > stty-after", "Enter"});
  EXPECT_TRUE(WaitUntil([&] { return RowHolds(5, 30, "1) RECHARGE PIT") && RowHolds(7, 30, "2) DISCHARGE WELL"); },
                        PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  SendKeys({"1", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return RowHolds(15, 28, "5) EXIT"); }, PaneTimeout))
      << Tmux({"capture-pane", "-p"}).output;
  SendKeys({"5", "Enter"});
  ExpectRestoredAfterExitWith(0);
}

TEST_F(TerminalInTmux, TerminationSignalsRestoreTheTerminal) {
  // The wrapper runs under /bin/sh (dash on Debian), which leaves the terminal as
  // the program left it.
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU}) {
    SetUp();
    Start(100, 30);
    ASSERT_TRUE(WaitForTitle());
    SendKeys({"x"});
    ASSERT_TRUE(WaitUntil([&] { return RowHolds(5, 30, "1) RECHARGE PIT"); }, PaneTimeout));
    const pid_t pid = static_cast<pid_t>(std::stol(ReadWholeFile(directory_ + "/moundex.pid")));
    ASSERT_EQ(kill(pid, signalNumber), 0);
    ExpectRestoredAfterExitWith(128 + signalNumber);
    TearDown();
    started_ = false;
  }
}

// A signal the kernel sends, not a fault, ends the program too: a timer set
// before the program was started (alarm, kept across exec) ends it by SIGALRM.
TEST_F(TerminalInTmux, ATimerSignalFromTheKernelRestoresTheTerminalAndEndsTheProgram) {
  const std::string perl = ProgramPath("perl");
  if (perl.empty()) GTEST_SKIP() << "perl is not installed";
  const std::string command =
      "./wrapper.sh '" + perl + "' -e 'alarm 3; exec @ARGV' '" + std::string(MOUNDEX_BINARY) + "' --display terminal";
  const ProcessResult result = Tmux({"new-session", "-d", "-c", directory_, "-x", "100", "-y", "30", command});
  ASSERT_EQ(result.status, 0) << result.errors;
  started_ = true;
  ASSERT_TRUE(WaitForTitle());
  ExpectRestoredAfterExitWith(128 + SIGALRM);
}

TEST_F(TerminalInTmux, ASignalDuringAPrintoutWaitsForItAndASpoolerThatNeverEndsDoesNotHoldTheProgram) {
  // Two stand-in spoolers: one takes the printout slowly, one takes it and never ends.
  const std::string spool = directory_ + "/spool";
  ASSERT_EQ(mkdir((directory_ + "/bin").c_str(), 0755), 0);
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"slow",
       "#!/bin/sh\n: > \"$SPOOL_DIR/partial\"\n"
       "while [ \"$(dd bs=8192 count=1 iflag=fullblock status=none | tee -a \"$SPOOL_DIR/partial\" | wc -c)\" -gt 0 ]\n"
       "do sleep 0.1; done\nmv \"$SPOOL_DIR/partial\" \"$SPOOL_DIR/job\"\n"},
      {"hanging",
       "#!/bin/sh\necho $$ > \"$SPOOL_DIR/../spooler.pid\"\ncat > \"$SPOOL_DIR/partial\"\n"
       "cp \"$SPOOL_DIR/partial\" \"$SPOOL_DIR/job\"\nexec sleep 120\n"},
  };
  // The printout to compare with, to a file.
  ProcessOptions toFile;
  toFile.input = " 1\n2\n6\n10000\n5\n0\n\n4\n8\n";
  toFile.directory = directory_;
  ASSERT_EQ(RunProcess({MOUNDEX_BINARY, "--display", "headless", "--printer", "expected.txt"}, toFile).status, 0);
  const std::string expected = ReadWholeFile(directory_ + "/expected.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    mkdir((directory_ + "/bin").c_str(), 0755);
    mkdir((directory_ + "/spool").c_str(), 0755);
    WriteWholeFile(directory_ + "/bin/lp", c.script);
    chmod((directory_ + "/bin/lp").c_str(), 0755);
    Start(100, 30, "--display terminal",
          "PATH=" + directory_ + "/bin:/usr/bin:/bin SPOOL_DIR=" + directory_ + "/spool");
    ASSERT_TRUE(WaitForTitle());
    SendKeys({"x"});
    ASSERT_TRUE(WaitUntil([&] { return RowHolds(5, 30, "1) RECHARGE PIT"); }, PaneTimeout));
    SendKeys({"1", "Enter", "2", "Enter", "6", "Enter", "10000", "Enter", "5", "Enter", "0", "Enter"});
    ASSERT_TRUE(WaitUntil([&] { return PaneShows("PRESS <ENTER> TO CONTINUE"); }, PaneTimeout))
        << Tmux({"capture-pane", "-p"}).output;
    SendKeys({"Enter"});
    ASSERT_TRUE(WaitUntil([&] { return PaneShows("4) RESULTS PRINTOUT"); }, PaneTimeout));
    SendKeys({"4", "Enter"});
    ASSERT_TRUE(WaitUntil([&] { return !ReadWholeFile(directory_ + "/spool/partial").empty(); }, PaneTimeout));
    const pid_t pid = static_cast<pid_t>(std::stol(ReadWholeFile(directory_ + "/moundex.pid")));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ExpectRestoredAfterExitWith(128 + SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !ReadWholeFile(directory_ + "/spool/job").empty(); }, PaneTimeout));
    EXPECT_EQ(ReadWholeFile(directory_ + "/spool/job"), expected) << "the printout is whole";
    const std::string spooler = ReadWholeFile(directory_ + "/spooler.pid");
    if (!spooler.empty()) kill(-static_cast<pid_t>(std::stol(spooler)), SIGKILL);
    TearDown();
    started_ = false;
  }
}

}  // namespace
}  // namespace moundex::external
