// Starting the moundex binary and the tools around it (tmux, Xvfb, xdotool)
// from tests: no shell, bounded waits, and every started process ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace moundex::external {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  bool timedOut = false;
  std::string output;
  std::string errors;
};

struct ProcessOptions {
  std::string input;                     // written to standard input, then closed
  std::string directory;                 // working directory; empty: the current one
  std::vector<std::string> environment;  // "NAME=value" entries added to (or replacing) ours
  std::chrono::milliseconds timeout{10000};
  // For a background process: files that take its output and its errors
  // (created or truncated); empty: they are discarded.
  std::string outputFile;
  std::string errorsFile;
};

// Our environment with `additions` ("NAME=value") in place of the entries they name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& additions);
// The texts as the null-ended pointer array that exec takes; they must outlive it.
std::vector<char*> PointersTo(std::vector<std::string>& texts);

// Runs the program to its end (killed after the timeout) and collects its output.
ProcessResult RunProcess(const std::vector<std::string>& command, const ProcessOptions& options = {});

// A process that runs beside the test and is killed when this goes out of scope.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& command, const ProcessOptions& options = {});
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  pid_t Pid() const { return pid_; }
  // Waits up to `timeout` for the process to end; its status, or -1 when it did not.
  int WaitForExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Polls `condition` every 50 ms until it holds or `timeout` has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The full path of a program on the PATH, or "" when it is not installed.
std::string ProgramPath(const std::string& name);

// The environment entry for a program run under strace: the sanitizers' leak
// check cannot work under ptrace and would report a fatal error at every exit.
std::string SanitizerOptionsUnderTrace();

// The strace that makes a file system fail the given calls, or "" when strace
// is missing or cannot trace here.
std::string UsableStrace();

// A fresh directory under the test temporary directory.
std::string MakeTemporaryDirectory(const std::string& label);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace moundex::external
