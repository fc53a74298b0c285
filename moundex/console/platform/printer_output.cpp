#include "moundex/console/platform/printer_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <optional>
#include <utility>

#include "moundex/console/platform/stop_signals.h"
#include "moundex/platform/termination_signals.h"

extern char** environ;

namespace moundex {

namespace {

std::string FilePrinterName(const std::string& path) { return "the printer file " + path; }
std::string SpoolerName(const std::string& command) { return "the print spooler " + command; }

// A pipe to a spooler that has already exited must give an error, not kill us.
class IgnoredBrokenPipe {
 public:
  IgnoredBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~IgnoredBrokenPipe() { sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoredBrokenPipe(const IgnoredBrokenPipe&) = delete;
  IgnoredBrokenPipe& operator=(const IgnoredBrokenPipe&) = delete;

 private:
  struct sigaction previous_ {};
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Writes all of `text` to a non-blocking pipe; false with errno set when the
// pipe fails, or with ETIMEDOUT when its reader took nothing for `stallLimit`.
bool WriteAllWithin(int fd, const std::string& text, std::chrono::milliseconds stallLimit) {
  std::size_t done = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      lastProgress = std::chrono::steady_clock::now();
      continue;
    }
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) return false;
    const auto left = stallLimit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - lastProgress);
    if (left.count() <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
    pollfd writable{fd, POLLOUT, 0};
    poll(&writable, 1, static_cast<int>(left.count()));
  }
  return true;
}

// Waits for the spooler to end, at most `limit`: its wait status, or nullopt
// when it had not ended by then. A stop signal ends the wait (Interrupted): the
// spooler has the printout whole and is left to print it.
std::optional<int> WaitForSpooler(pid_t child, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    if (ended < 0 && errno != EINTR) return 0;  // not ours to wait for: nothing to report
    ThrowIfStopRequested();
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    timespec step{0, 10'000'000L};
    nanosleep(&step, nullptr);
  }
}

// The spooler runs in a process group of its own: stopping it stops whatever
// it started.
void StopSpooler(pid_t child) {
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::string SecondsText(std::chrono::milliseconds limit) {
  const long long seconds = (limit.count() + 999) / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The first line the spooler wrote on its error output, if any.
std::string FirstLineOf(int fd) {
  std::string text(200, '\0');
  const ssize_t got = pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  text = text.substr(0, text.find('\n'));
  return text;
}

std::string RefusalReason(int status, const std::string& complaint) {
  std::string reason = "it refused the printout (status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")";
  if (!complaint.empty()) reason += ": " + complaint;
  return reason;
}

}  // namespace

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

void FilePrinter::Write(const std::string& text) { job_ += text; }

void FilePrinter::EndJob() {
  if (job_.empty()) return;
  const std::string job = std::move(job_);
  job_.clear();
  PrintoutHandover handover;
  const int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw PrinterFailure(FilePrinterName(path_), std::string("cannot open it: ") + std::strerror(errno));
  struct stat before {};
  const bool regular = fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
  const bool written = WriteAll(fd, job);
  const int writeError = errno;
  // A printout cut short is taken out again, so that printing it anew prints it once.
  if (!written && regular) [[maybe_unused]]
    const int ignored = ftruncate(fd, before.st_size);
  const bool closed = close(fd) == 0;
  const int closeError = errno;
  if (!written)
    throw PrinterFailure(FilePrinterName(path_), std::string("cannot write it: ") + std::strerror(writeError));
  if (!closed)
    throw PrinterFailure(FilePrinterName(path_), std::string("cannot write it: ") + std::strerror(closeError));
}

std::string PrinterFileProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return "";
  }
  if (errno != ENOENT) return std::strerror(errno);
  // A new file: its folder must exist and take new files.
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (stat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

SpoolerPrinter::SpoolerPrinter(std::string command, std::chrono::milliseconds timeLimit)
    : command_(std::move(command)), timeLimit_(timeLimit) {}

void SpoolerPrinter::Write(const std::string& text) { job_ += text; }

void SpoolerPrinter::EndJob() {
  if (job_.empty()) return;
  const std::string job = std::move(job_);
  job_.clear();

  int toSpooler[2];
  if (pipe2(toSpooler, O_CLOEXEC) != 0) {
    throw PrinterFailure(SpoolerName(command_), std::string("it cannot be started: ") + std::strerror(errno));
  }
  // The spooler's complaint, if it refuses the job, is the reason to show; an
  // unnamed file keeps it without a pipe that could fill and stall the spooler.
  const int complaints = open(P_tmpdir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toSpooler[0], STDIN_FILENO);
  // The spooler's own reports ("request id is ...") would write over the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (complaints >= 0) {
    posix_spawn_file_actions_adddup2(&actions, complaints, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // Its own process group, so that it can be stopped with all it started; the
  // signals the program handles reach it with their default actions.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults = TerminationSignalSet();
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  char* const arguments[] = {command_.data(), nullptr};
  pid_t child = 0;
  int spawnError = 0;
  {
    // From here until the spooler has all of the printout, a stop signal waits.
    PrintoutHandover handover;
    spawnError = posix_spawnp(&child, command_.c_str(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(toSpooler[0]);
    if (spawnError != 0) {
      close(toSpooler[1]);
      if (complaints >= 0) close(complaints);
      throw PrinterFailure(SpoolerName(command_), std::string("it cannot be started: ") + std::strerror(spawnError));
    }
    bool written = false;
    int writeError = 0;
    {
      IgnoredBrokenPipe ignoreBrokenPipe;
      fcntl(toSpooler[1], F_SETFL, O_NONBLOCK);
      written = WriteAllWithin(toSpooler[1], job, timeLimit_);
      writeError = errno;
    }
    close(toSpooler[1]);
    if (!written && writeError == ETIMEDOUT) {
      StopSpooler(child);
      if (complaints >= 0) close(complaints);
      throw PrinterFailure(SpoolerName(command_),
                           "it took none of the printout for " + SecondsText(timeLimit_) + " and was stopped");
    }
    if (!written) {
      // A spooler that stopped reading has ended or is about to: its status and
      // complaint say more than the broken pipe.
      const std::optional<int> status = WaitForSpooler(child, timeLimit_);
      if (!status) StopSpooler(child);
      const std::string complaint = complaints >= 0 ? FirstLineOf(complaints) : "";
      if (complaints >= 0) close(complaints);
      if (status && (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)) {
        throw PrinterFailure(SpoolerName(command_), RefusalReason(*status, complaint));
      }
      throw PrinterFailure(SpoolerName(command_),
                           std::string("the printout cannot be sent: ") + std::strerror(writeError));
    }
  }

  std::optional<int> status;
  try {
    status = WaitForSpooler(child, timeLimit_);
  } catch (...) {
    if (complaints >= 0) close(complaints);
    throw;
  }
  if (!status) StopSpooler(child);
  const std::string complaint = complaints >= 0 ? FirstLineOf(complaints) : "";
  if (complaints >= 0) close(complaints);
  if (!status) {
    // Short enough for one row of the failure screen after "REASON:  ". The
    // spooler had all of the printout: whether it printed it is not known.
    throw PrinterFailure(SpoolerName(command_),
                         "it had not ended " + SecondsText(timeLimit_) + " after taking the printout, and was stopped",
                         PrintoutFate::Unconfirmed);
  }
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    throw PrinterFailure(SpoolerName(command_), RefusalReason(*status, complaint));
  }
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return "";
  const std::string directories = path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = directories.find(':', start);
    std::string directory = directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

std::unique_ptr<PrinterOutput> MakePrinter(const std::string& printerFile) {
  if (!printerFile.empty()) return std::make_unique<FilePrinter>(printerFile);
  if (!FindOnPath(SpoolerCommand).empty()) return std::make_unique<SpoolerPrinter>();
  return std::make_unique<FilePrinter>(DefaultPrintoutFile);
}

std::string DescribePrinterChoice(const std::string& printerFile) {
  if (!printerFile.empty()) return "appended to " + printerFile;
  if (!FindOnPath(SpoolerCommand).empty()) {
    return std::string("sent to the print spooler '") + SpoolerCommand + "', one job per printout";
  }
  return std::string("appended to ") + DefaultPrintoutFile + " in the current directory\n  ('" + SpoolerCommand +
         "' is not on the PATH)";
}

}  // namespace moundex
