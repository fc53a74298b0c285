// Printouts handed to a stand-in spooler on the PATH: what each job holds, and
// what becomes of a printout when the spooler is slow or never ends, or when a
// signal comes in the middle of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace moundex::external
