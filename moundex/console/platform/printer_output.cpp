#include "moundex/console/platform/printer_output.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace moundex {

namespace {

std::runtime_error PrinterError(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

// A pipe to a spooler that has already exited must give an error, not kill us.
class IgnoredBrokenPipe {
 public:
  IgnoredBrokenPipe() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~IgnoredBrokenPipe() { sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoredBrokenPipe(const IgnoredBrokenPipe&) = delete;
  IgnoredBrokenPipe& operator=(const IgnoredBrokenPipe&) = delete;

 private:
  struct sigaction previous_{};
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

}  // namespace

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

FilePrinter::~FilePrinter() {
  if (file_ != nullptr) std::fclose(file_);
}

void FilePrinter::Write(const std::string& text) {
  if (file_ == nullptr) {
    file_ = std::fopen(path_.c_str(), "ab");
    if (file_ == nullptr) throw PrinterError("cannot open the printer file " + path_, errno);
  }
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    throw PrinterError("cannot write the printer file " + path_, errno);
  }
}

void FilePrinter::EndJob() {
  if (file_ == nullptr) return;
  const bool failed = std::fclose(file_) != 0;
  const int error = errno;
  file_ = nullptr;
  if (failed) throw PrinterError("cannot write the printer file " + path_, error);
}

SpoolerPrinter::SpoolerPrinter(std::string command) : command_(std::move(command)) {}

void SpoolerPrinter::Write(const std::string& text) { job_ += text; }

void SpoolerPrinter::EndJob() {
  if (job_.empty()) return;
  const std::string job = std::move(job_);
  job_.clear();

  int toSpooler[2];
  if (pipe2(toSpooler, O_CLOEXEC) != 0) throw PrinterError("cannot start the print spooler " + command_, errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toSpooler[0], STDIN_FILENO);
  // The spooler's own reports ("request id is ...") would write over the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* const arguments[] = {command_.data(), nullptr};
  pid_t child = 0;
  const int spawnError = posix_spawnp(&child, command_.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toSpooler[0]);
  if (spawnError != 0) {
    close(toSpooler[1]);
    throw PrinterError("cannot start the print spooler " + command_, spawnError);
  }

  bool written = false;
  {
    IgnoredBrokenPipe ignoreBrokenPipe;
    written = WriteAll(toSpooler[1], job);
  }
  const int writeError = errno;
  close(toSpooler[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!written) throw PrinterError("cannot send the printout to the print spooler " + command_, writeError);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the print spooler " + command_ + " refused the printout (status " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                             ")");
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
    struct stat info{};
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
