// Printouts handed to a stand-in spooler on the PATH: what each job holds, and
// what becomes of a printout when the spooler is slow or never ends, or when a
// signal comes in the middle of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

using std::chrono::milliseconds;

// Runs a pit and a well with their defaults and saves them on drive A.
constexpr const char* SavePitRun = " 1\n2\n0\n\n5\nA\nPIT\n8\n";
constexpr const char* SaveWellRun = " 2\n2\n0\n\n5\nA\nWELL\n8\n";
// Reads PIT, reads WELL from the comparison menu, prints both, back and EXIT.
constexpr const char* PrintBothCompared = " 1\n4\na\nn\nPIT\n6\n3\na\nn\nWELL\n1\n2\n1\n2\n4\n8\n";

// A spooler that keeps each job it is given in a file of its own.
constexpr const char* RecordingSpooler =
    "#!/bin/sh\n"
    "n=$(ls \"$SPOOL_DIR\" | wc -l)\n"
    "cat > \"$SPOOL_DIR/job$n\"\n";

class SpoolerJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = MakeTemporaryDirectory("spooler");
    ASSERT_EQ(mkdir((directory_ + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((directory_ + "/spool").c_str(), 0755), 0);
  }
  void InstallSpooler(const std::string& script) {
    WriteWholeFile(directory_ + "/bin/lp", script);
    chmod((directory_ + "/bin/lp").c_str(), 0755);
  }
  ProcessOptions Options(const std::string& keys) const {
    ProcessOptions options;
    options.input = keys;
    options.directory = directory_;
    options.environment = {"PATH=" + directory_ + "/bin:/usr/bin:/bin", "SPOOL_DIR=" + directory_ + "/spool"};
    return options;
  }
  ProcessResult RunHeadless(const std::string& keys, std::vector<std::string> arguments = {}) const {
    std::vector<std::string> command = {MOUNDEX_BINARY, "--display", "headless", "--drive", "A=" + directory_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProcess(command, Options(keys));
  }
  std::vector<std::string> Jobs() const {
    std::vector<std::string> jobs;
    for (int n = 0; access((directory_ + "/spool/job" + std::to_string(n)).c_str(), F_OK) == 0; ++n) {
      jobs.push_back(ReadWholeFile(directory_ + "/spool/job" + std::to_string(n)));
    }
    return jobs;
  }

  std::string directory_;
};

TEST_F(SpoolerJobs, AComparisonPrintoutIsOneJobWithEveryHeadingAndPageEjectInside) {
  ASSERT_EQ(RunHeadless(SavePitRun, {"--printer", "/dev/null"}).status, 0);
  ASSERT_EQ(RunHeadless(SaveWellRun, {"--printer", "/dev/null"}).status, 0);
  // Each run printed alone, from the file it was saved in, for the expected text.
  ASSERT_EQ(RunHeadless(" 1\n4\na\nn\nPIT\n4\n8\n", {"--printer", "pit.txt"}).status, 0);
  ASSERT_EQ(RunHeadless(" 1\n4\na\nn\nWELL\n4\n8\n", {"--printer", "well.txt"}).status, 0);
  const std::string pit = ReadWholeFile(directory_ + "/pit.txt");
  const std::string well = ReadWholeFile(directory_ + "/well.txt");
  ASSERT_FALSE(pit.empty());
  ASSERT_FALSE(well.empty());

  InstallSpooler(RecordingSpooler);
  const ProcessResult result = RunHeadless(PrintBothCompared);
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u) << "no job of a lone page eject at EXIT, none starting with one";
  EXPECT_EQ(jobs[0], "FILE NUMBER 1 IS PIT\n" + pit + "\f\nFILE NUMBER 2 IS WELL\n" + well + "\f\n");
}

// A pit run with 2001 distances, printed (96,593 bytes: more than a pipe holds), then EXIT.
constexpr const char* LongPrintout = " 1\n2\n6\n10000\n5\n0\n\n4\n8\n";

// Takes the printout 8 KiB at a time, a tenth of a second apart, and puts the
// job in place only once its input has ended.
constexpr const char* SlowSpooler =
    "#!/bin/sh\n"
    ": > \"$SPOOL_DIR/partial\"\n"
    "while [ \"$(dd bs=8192 count=1 iflag=fullblock status=none | tee -a \"$SPOOL_DIR/partial\" | wc -c)\" -gt 0 ]\n"
    "do sleep 0.1; done\n"
    "mv \"$SPOOL_DIR/partial\" \"$SPOOL_DIR/job0\"\n";

// Takes the whole printout, then never ends.
constexpr const char* HangingSpooler =
    "#!/bin/sh\n"
    "echo $$ > \"$SPOOL_DIR/../spooler.pid\"\n"
    "cat > \"$SPOOL_DIR/job0\"\n"
    "exec sleep 120\n";

class SpoolerAndSignals : public SpoolerJobs {
 protected:
  void SetUp() override {
    SpoolerJobs::SetUp();
    ASSERT_EQ(RunHeadless(LongPrintout, {"--printer", "expected.txt"}).status, 0);
    expected_ = ReadWholeFile(directory_ + "/expected.txt");
    ASSERT_GT(expected_.size(), 65536u);
  }
  void TearDown() override {
    // A spooler left waiting runs in a process group of its own.
    const std::string pid = ReadWholeFile(directory_ + "/spooler.pid");
    if (!pid.empty()) kill(-static_cast<pid_t>(std::stol(pid)), SIGKILL);
  }
  // moundex with the printout's keys from a file, beside the test.
  std::unique_ptr<BackgroundProcess> StartPrintout() {
    WriteWholeFile(directory_ + "/keys", LongPrintout);
    ProcessOptions options = Options("");
    options.errorsFile = directory_ + "/errors";
    return std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" --display headless < keys", MOUNDEX_BINARY}, options);
  }
  bool Exists(const std::string& name) const { return access((directory_ + "/" + name).c_str(), F_OK) == 0; }

  std::string expected_;
};

TEST_F(SpoolerAndSignals, SignalsDuringAPrintoutWaitForItThenEndTheProgram) {
  InstallSpooler(SlowSpooler);
  struct Case {
    int signalNumber;
    int times;
  };
  for (const Case c : {Case{SIGTERM, 1}, Case{SIGHUP, 1}, Case{SIGINT, 2}}) {
    SCOPED_TRACE(std::to_string(c.signalNumber) + " sent " + std::to_string(c.times) + " times");
    std::remove((directory_ + "/spool/job0").c_str());
    auto moundex = StartPrintout();
    // The spooler has started taking the printout, and has not had all of it.
    ASSERT_TRUE(WaitUntil([&] { return !ReadWholeFile(directory_ + "/spool/partial").empty(); }, milliseconds(20000)));
    for (int i = 0; i < c.times; ++i) ASSERT_EQ(kill(moundex->Pid(), c.signalNumber), 0);
    EXPECT_FALSE(Exists("spool/job0")) << "the signal came before the spooler had everything";
    EXPECT_EQ(moundex->WaitForExit(milliseconds(20000)), 128 + c.signalNumber) << ReadWholeFile(directory_ + "/errors");
    EXPECT_TRUE(WaitUntil([&] { return Exists("spool/job0"); }, milliseconds(20000)));
    EXPECT_EQ(ReadWholeFile(directory_ + "/spool/job0"), expected_) << "the printout is whole";
  }
}

TEST_F(SpoolerAndSignals, ASignalWhileASpoolerNeverEndsEndsTheWaitAndTheProgram) {
  InstallSpooler(HangingSpooler);
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signalNumber);
    std::remove((directory_ + "/spool/job0").c_str());
    auto moundex = StartPrintout();
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile(directory_ + "/spool/job0") == expected_; }, milliseconds(20000)));
    EXPECT_EQ(moundex->WaitForExit(milliseconds(300)), -1) << "the program waits for the spooler";
    ASSERT_EQ(kill(moundex->Pid(), signalNumber), 0);
    // Well before the time limit of the wait.
    EXPECT_EQ(moundex->WaitForExit(milliseconds(10000)), 128 + signalNumber);
    EXPECT_EQ(ReadWholeFile(directory_ + "/errors"), "");
    TearDown();
  }
}

}  // namespace
}  // namespace moundex::external
