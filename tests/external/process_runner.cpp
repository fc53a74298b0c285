/*
 * Runs other programs as child processes for the tests and offers small helpers for files, the
 * PATH and waiting. RunProcess feeds a child through pipes and gathers its output until the
 * streams close or time runs out, while BackgroundProcess sends output to files and leaves the
 * child running. Both start the child through Spawn and turn its end into one number with
 * StatusOf. A child that cannot be started is reported by an exception, not by a status.
 */
#include "process_runner.h"

#include "test_files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace moundex::external {

// An addition replaces the inherited entry of the same name. The '=' is part of the comparison, so
// "PATH=/x" drops PATH but keeps PATHS. "DISPLAY=" leaves the variable set but empty.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string current = *entry;
    const std::string name = current.substr(0, current.find('='));
    bool replaced = false;
    for (const std::string& addition : additions) replaced = replaced || addition.rfind(name + "=", 0) == 0;
    if (!replaced) merged.push_back(current);
  }
  merged.insert(merged.end(), additions.begin(), additions.end());
  return merged;
}

// The pointers borrow the strings' storage, so `texts` must outlive them unchanged. The closing
// null marks the end of the list for posix_spawnp.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

namespace {

using Clock = std::chrono::steady_clock;

// Death by a signal is reported as shells do: SIGKILL, signal 9, gives 137.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

// Starts `command` with the given descriptors (or /dev/null for -1).
pid_t Spawn(const std::vector<std::string>& command, const ProcessOptions& options, int input, int output, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int fds[3] = {input, output, errors};
  for (int target = 0; target < 3; ++target) {
    if (fds[target] >= 0) {
      // The duplicate does not inherit close-on-exec, so the child keeps 0, 1 and 2 while the
      // original pipe ends close at exec.
      posix_spawn_file_actions_adddup2(&actions, fds[target], target);
    } else {
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    }
  }
  if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  std::vector<std::string> arguments = command;
  std::vector<std::string> environment = MergedEnvironment(options.environment);
  std::vector<char*> argumentPointers = PointersTo(arguments);
  std::vector<char*> environmentPointers = PointersTo(environment);
  pid_t pid = -1;
  // The PATH searched for the command is this process's own, not one given in options.environment.
  // The error comes back as the return value, not in errno.
  const int error = posix_spawnp(&pid, command.front().c_str(), &actions, nullptr, argumentPointers.data(),
                                 environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(error));
  return pid;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& command, const ProcessOptions& options) {
  int input[2], output[2], errors[2];
  // Without O_CLOEXEC the child would hold the write end of its own input and never see that input
  // end.
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make pipes");
  }
  const pid_t pid = Spawn(command, options, input[0], output[1], errors[1]);
  // The child has its own copies. An output end kept open here would stop the reads below from
  // ever reporting the end.
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  // A blocking write of a long input could wait on a child that is itself waiting for its output
  // to be read.
  fcntl(input[1], F_SETFL, O_NONBLOCK);

  ProcessResult result;
  std::size_t inputWritten = 0;
  int inputFd = input[1];
  if (options.input.empty()) {
    close(inputFd);
    inputFd = -1;
  }
  bool outputOpen = true, errorsOpen = true;
  const auto deadline = Clock::now() + options.timeout;
  // SIGPIPE would end the test when the program stops reading early.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  // Ignored only after Spawn, because an ignored signal stays ignored across exec and the child
  // would inherit that.
  sigaction(SIGPIPE, &ignore, &previous);
  while ((outputOpen || errorsOpen) && Clock::now() < deadline) {
    pollfd fds[3] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}, {inputFd, POLLOUT, 0}};
    // poll skips negative descriptors and clears their revents.
    if (!outputOpen) fds[0].fd = -1;
    if (!errorsOpen) fds[1].fd = -1;
    // The 50 ms limit lets the loop check the deadline even when the child is silent.
    poll(fds, 3, 50);
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        (i == 0 ? outputOpen : errorsOpen) = false;
      }
    }
    if (inputFd >= 0 && fds[2].revents != 0) {
      const ssize_t wrote = write(inputFd, options.input.data() + inputWritten, options.input.size() - inputWritten);
      if (wrote > 0) inputWritten += static_cast<std::size_t>(wrote);
      // Closing after the last byte tells the child its input has ended. A failed write, as when
      // the child has closed its input, gives up the rest.
      if (wrote < 0 || inputWritten == options.input.size()) {
        close(inputFd);
        inputFd = -1;
      }
    }
  }
  sigaction(SIGPIPE, &previous, nullptr);
  if (inputFd >= 0) close(inputFd);
  close(output[0]);
  close(errors[0]);
  int waitStatus = 0;
  // Closed streams do not prove that the child has ended, so it is polled until the same deadline.
  // After SIGKILL the blocking waitpid collects it, and the status becomes 137.
  while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &waitStatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.status = StatusOf(waitStatus);
  return result;
}

namespace {

// A descriptor writing to `path`, or -1 (discarded) when it is empty.
int OpenForOutput(const std::string& path) {
  if (path.empty()) return -1;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  return fd;
}

// Standard input is /dev/null here; options.input and options.timeout play no part. The
// descriptors are closed after Spawn whether it succeeds or throws, since the child holds
// duplicates.
pid_t SpawnInBackground(const std::vector<std::string>& command, const ProcessOptions& options) {
  const int output = OpenForOutput(options.outputFile);
  const int errors = OpenForOutput(options.errorsFile);
  pid_t pid = -1;
  try {
    pid = Spawn(command, options, -1, output, errors);
  } catch (...) {
    if (output >= 0) close(output);
    if (errors >= 0) close(errors);
    throw;
  }
  if (output >= 0) close(output);
  if (errors >= 0) close(errors);
  return pid;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& command, const ProcessOptions& options)
    : pid_(SpawnInBackground(command, options)) {}

// Ends a child that is still running: SIGTERM first, one second to finish, then SIGKILL, which
// cannot be caught, so the last wait returns.
BackgroundProcess::~BackgroundProcess() {
  if (WaitForExit(std::chrono::milliseconds(0)) >= 0) return;
  kill(pid_, SIGTERM);
  if (WaitForExit(std::chrono::milliseconds(1000)) >= 0) return;
  kill(pid_, SIGKILL);
  int waitStatus = 0;
  waitpid(pid_, &waitStatus, 0);
}

// Returns -1 if the child still runs at the deadline. The status is kept because a child can be
// collected only once; later calls return the stored value.
int BackgroundProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (status_ >= 0) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
      status_ = StatusOf(waitStatus);
      return status_;
    }
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The condition is tested before the deadline, so it runs at least once even with a zero timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string ProgramPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path ? path : "");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    // An empty PATH entry stands for the current directory.
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string SanitizerOptionsUnderTrace() {
  const char* options = std::getenv("ASAN_OPTIONS");
  // The last setting wins, so leak detection, which does not work under ptrace, is off whatever
  // the caller's options say.
  return std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
}

std::string UsableStrace() {
  const std::string strace = ProgramPath("strace");
  if (strace.empty()) return "";
  // An installed strace may still be forbidden to trace, so it is tried on a trivial command.
  return RunProcess({strace, "-f", "-o", "/dev/null", "true"}).status == 0 ? strace : "";
}

std::string MakeTemporaryDirectory(const std::string& label) { return testing::MakeScratchFolder(label); }

// A file that cannot be opened gives "", just like an empty one.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace moundex::external
