// A batch on many threads that replaces existing files, ended by a termination
// signal while its threads write: every file is left whole, with its old bytes
// or its new ones, and no file in the making is left under a name of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Rows = 1000;
constexpr const char* OldBytes = "the bytes before the batch\r\n";

std::string CasesTable(int rows) {
  std::string table = "SOURCE,SITE,FINAL TIME (DAYS),TIME INCREMENT (DAYS),BEGINNING TIME (DAYS)\r\n";
  // Runs of about 350 values each: files of some size, written by every
  // thread, and a whole batch cheap enough to be run thirty times over.
  for (int n = 0; n < rows; ++n) table += "RECHARGE PIT,IMPERMEABLE BOUNDARY,50,1,1\r\n";
  return table;
}

std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

bool StartedIgnored(int signalNumber) {
  struct sigaction current {};
  return ::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Counts the names beginning with `prefix` that are made in a folder, as they
// are made.
class NamesMadeWatch {
 public:
  NamesMadeWatch(const std::string& folder, std::string prefix)
      : prefix_(std::move(prefix)), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~NamesMadeWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  NamesMadeWatch(const NamesMadeWatch&) = delete;
  NamesMadeWatch& operator=(const NamesMadeWatch&) = delete;
  bool Watching() const { return fd_ >= 0; }

  // Waits at most `patience` until the `nth` name has been made; whether it was.
  bool WaitFor(int nth, std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    while (made_ < nth) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
      alignas(inotify_event) char buffer[1 << 16];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).rfind(prefix_, 0) == 0) ++made_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return true;
  }

 private:
  std::string prefix_;
  int fd_;
  int made_ = 0;
};

TEST(BatchSignals, ReplacingBatchOnManyThreadsEndedBySignalLeavesEachFileOldOrNewAndNoNameAside) {
  const std::string folder = MakeTemporaryDirectory("batch-signals");
  WriteWholeFile(folder + "/cases.csv", CasesTable(Rows));
  ProcessOptions options;
  options.directory = folder;
  options.timeout = std::chrono::milliseconds(120000);
  // The new bytes of every file, from a batch left to its end.
  const ProcessResult whole =
      RunProcess({MOUNDEX_BINARY, "batch", "cases.csv", "--out", "new", "--jobs", "8", "--quiet"}, options);
  ASSERT_EQ(whole.status, 0) << whole.errors;
  const std::map<std::string, std::string> newFiles = FilesIn(folder + "/new");
  ASSERT_EQ(newFiles.size(), static_cast<std::size_t>(Rows + 2));

  // Each kill is sent as the `nth` name beginning with `prefix` is made: a
  // file's name aside, early and half-way, each a few times, for a name aside
  // lives for a moment only (the fault showed in about 3 kills of 10); then the
  // last two, those of the results and of the summary.
  struct Kill {
    int signal;
    const char* prefix;
    int nth;
  };
  constexpr const char* RunFileAside = ".moundex-";
  constexpr int Rounds = 4;
  std::vector<Kill> kills;
  for (int round = 0; round < Rounds; ++round) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      kills.push_back({signal, RunFileAside, 1});
      kills.push_back({signal, RunFileAside, Rows / 2});
    }
  }
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    kills.push_back({signal, RunFileAside, Rows + 1});
    kills.push_back({signal, RunFileAside, Rows + 2});
  }
  const std::string out = folder + "/out";
  for (std::size_t k = 0; k < kills.size(); ++k) {
    const Kill& kill = kills[k];
    SCOPED_TRACE("kill " + std::to_string(k) + ": signal " + std::to_string(kill.signal) + " at name " + kill.prefix +
                 " " + std::to_string(kill.nth));
    // A signal this test was started with ignored is ignored by the batch too.
    if (StartedIgnored(kill.signal)) continue;
    fs::remove_all(out);
    fs::create_directory(out);
    for (const auto& [name, bytes] : newFiles) WriteWholeFile(out + "/" + name, OldBytes);
    NamesMadeWatch watch(out, kill.prefix);
    if (!watch.Watching()) GTEST_SKIP() << "no inotify here";

    BackgroundProcess batch(
        {MOUNDEX_BINARY, "batch", "cases.csv", "--out", "out", "--replace", "--jobs", "8", "--quiet"}, options);
    ASSERT_TRUE(watch.WaitFor(kill.nth, std::chrono::seconds(60))) << "no such name was made in time";
    ASSERT_EQ(::kill(batch.Pid(), kill.signal), 0);
    ASSERT_EQ(batch.WaitForExit(std::chrono::milliseconds(30000)), 128 + kill.signal)
        << "the batch did not end by the signal";

    const std::map<std::string, std::string> left = FilesIn(out);
    for (const auto& [name, bytes] : left) {
      const auto expected = newFiles.find(name);
      if (expected == newFiles.end()) {
        ADD_FAILURE() << "left behind: " << name;
        continue;
      }
      EXPECT_TRUE(bytes == OldBytes || bytes == expected->second) << name << " is neither old nor new";
    }
    for (const auto& [name, bytes] : newFiles) EXPECT_EQ(left.count(name), 1u) << name << " is gone";
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace moundex::external
