// The printers behind channel 1: a job is printed whole or, when the printer
// fails, not at all, and the failure names the printer and the reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "moundex/console/display.h"
#include "moundex/console/platform/printer_output.h"
#include "test_files.h"

namespace moundex {
namespace {

std::string TemporaryDirectory() { return testing::MakeScratchFolder("printer"); }

std::string ReadWhole(const std::string& path) { return testing::ReadBytes(path); }

void WriteWhole(const std::string& path, const std::string& text) { testing::WriteBytes(path, text); }

// The failure the printer's job ends with; empty texts when it printed.
struct JobEnd {
  std::string printer;
  std::string reason;
  PrintoutFate fate = PrintoutFate::NotPrinted;
};

JobEnd PrintJob(PrinterOutput& printer, const std::string& text) {
  printer.Write(text);
  try {
    printer.EndJob();
  } catch (const PrinterFailure& failure) {
    return {failure.Printer(), failure.Reason(), failure.Fate()};
  }
  return {};
}

TEST(FilePrinter, AppendsEachJobWhole) {
  const std::string path = TemporaryDirectory() + "/out.txt";
  WriteWhole(path, "EARLIER\n");
  FilePrinter printer(path);
  printer.Write("ONE ");
  EXPECT_EQ(ReadWhole(path), "EARLIER\n") << "nothing reaches the file before the job ends";
  EXPECT_EQ(PrintJob(printer, "JOB\n").reason, "");
  EXPECT_EQ(PrintJob(printer, "TWO\n").reason, "");
  EXPECT_EQ(ReadWhole(path), "EARLIER\nONE JOB\nTWO\n");
}

TEST(FilePrinter, FailureNamesTheFileAndTheReason) {
  FilePrinter full("/dev/full");
  const JobEnd end = PrintJob(full, "TEXT\n");
  EXPECT_EQ(end.printer, "the printer file /dev/full");
  EXPECT_EQ(end.reason, "cannot write it: No space left on device");

  const std::string folder = TemporaryDirectory();
  FilePrinter intoFolder(folder);
  EXPECT_EQ(PrintJob(intoFolder, "TEXT\n").reason, "cannot open it: Is a directory");
}

// Prints a job of 1000 bytes under a file size limit that lets only part of it
// in; exit status 0 when the job was refused and the file is as it was.
[[noreturn]] void PrintCutShortAndCheck(const std::string& path, const std::string& before) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
  FilePrinter printer(path);
  const JobEnd end = PrintJob(printer, std::string(1000, 'x'));
  const bool refused = end.reason == "cannot write it: File too large";
  std::exit(refused && ReadWhole(path) == before ? 0 : 1);
}

TEST(FilePrinter, JobCutShortIsTakenOutOfTheFile) {
  const std::string path = TemporaryDirectory() + "/out.txt";
  WriteWhole(path, "EARLIER\n");
  // In a child process, where the limit harms nothing else.
  EXPECT_EXIT(PrintCutShortAndCheck(path, "EARLIER\n"), ::testing::ExitedWithCode(0), "");
}

TEST(SpoolerPrinter, RefusalNamesTheSpoolerAndGivesItsComplaint) {
  const std::string spooler = TemporaryDirectory() + "/lp";
  WriteWhole(spooler, "#!/bin/sh\ncat > /dev/null\necho 'lp: Error - scheduler not responding' >&2\nexit 1\n");
  chmod(spooler.c_str(), 0755);
  SpoolerPrinter printer(spooler);
  const JobEnd end = PrintJob(printer, "TEXT\n");
  EXPECT_EQ(end.printer, "the print spooler " + spooler);
  EXPECT_EQ(end.reason, "it refused the printout (status 1): lp: Error - scheduler not responding");
  EXPECT_EQ(end.fate, PrintoutFate::NotPrinted);

  SpoolerPrinter missing(spooler + "-missing");
  EXPECT_EQ(PrintJob(missing, "TEXT\n").reason, "it cannot be started: No such file or directory");
}

// Whether a process of group `group` is still running (a zombie waiting for
// its new parent to collect it has ended).
bool GroupRunning(pid_t group) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    try {
      std::ifstream statFile(entry.path() / "stat");
      stat.assign(std::istreambuf_iterator<char>(statFile), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
      continue;  // the process ended between the listing and the read
    }
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(stat.substr(end + 2));
    char state = '?';
    long parent = 0;
    long processGroup = 0;
    fields >> state >> parent >> processGroup;
    if (processGroup == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

// A spooler stopped before it had all of the printout printed none of it; one
// that had all of it may print it yet, so the printout is only unconfirmed.
TEST(SpoolerPrinter, ASpoolerThatNeverEndsIsStoppedAndThePrintoutReportedFailed) {
  const std::string folder = TemporaryDirectory();
  // Each stand-in writes its process id (its group's) before it stalls.
  struct Case {
    const char* name;
    const char* script;
    const char* reason;
    std::size_t printoutBytes;
    PrintoutFate fate;
  };
  const Case cases[] = {
      {"reads the printout, then sleeps", "cat > /dev/null; sleep 60",
       "it had not ended 1 second after taking the printout, and was stopped", 200000, PrintoutFate::Unconfirmed},
      {"never reads", "sleep 60", "it took none of the printout for 1 second and was stopped", 200000,
       PrintoutFate::NotPrinted},
      {"reads what fits in the pipe, then sleeps", "head -c 1000 > /dev/null; sleep 60",
       "it took none of the printout for 1 second and was stopped", 200000, PrintoutFate::NotPrinted},
      {"a short printout that fits in the pipe, never read", "sleep 60",
       "it had not ended 1 second after taking the printout, and was stopped", 100, PrintoutFate::Unconfirmed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string spooler = folder + "/lp";
    WriteWhole(spooler, std::string("#!/bin/sh\necho $$ > ") + folder + "/pid\n" + c.script + "\n");
    chmod(spooler.c_str(), 0755);
    SpoolerPrinter printer(spooler, std::chrono::milliseconds(1000));
    const JobEnd end = PrintJob(printer, std::string(c.printoutBytes, 'x'));
    EXPECT_EQ(end.printer, "the print spooler " + spooler);
    EXPECT_EQ(end.reason, c.reason);
    EXPECT_EQ(end.fate, c.fate);
    // The failure screen shows "REASON:  " and the reason on one row of 80
    // columns, with the limit the program uses.
    std::string shown = "REASON:  " + end.reason;
    shown.replace(shown.find("1 second"), 8, "30 seconds");
    EXPECT_LT(shown.size(), 80u) << shown;
    const pid_t pid = static_cast<pid_t>(std::stol(ReadWhole(folder + "/pid")));
    // The whole group was sent SIGKILL; what the spooler started is not the
    // program's child, so it may take a moment on a busy machine to be gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (GroupRunning(pid) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(GroupRunning(pid)) << "the spooler is stopped, and all it started";
  }
}

TEST(PrinterFileProblem, FoundBeforeAnythingIsPrinted) {
  const std::string folder = TemporaryDirectory();
  WriteWhole(folder + "/existing.txt", "");
  EXPECT_EQ(PrinterFileProblem(folder + "/existing.txt"), "");
  EXPECT_EQ(PrinterFileProblem(folder + "/new.txt"), "");
  EXPECT_EQ(PrinterFileProblem("/dev/null"), "");
  EXPECT_EQ(PrinterFileProblem(folder), "Is a directory");
  EXPECT_EQ(PrinterFileProblem(folder + "/missing/new.txt"), "No such file or directory");
  EXPECT_EQ(PrinterFileProblem(folder + "/existing.txt/new.txt"), "Not a directory");
  struct stat info {};
  EXPECT_NE(stat((folder + "/new.txt").c_str(), &info), 0) << "the check creates nothing";
  if (geteuid() != 0) {
    chmod((folder + "/existing.txt").c_str(), 0444);
    EXPECT_EQ(PrinterFileProblem(folder + "/existing.txt"), "Permission denied");
  }
}

}  // namespace
}  // namespace moundex
