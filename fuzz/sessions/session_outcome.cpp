#include "session_outcome.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "process_runner.h"

namespace moundex::sessions {

namespace {

using Clock = std::chrono::steady_clock;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool SanitizerReport(const std::string& errors) {
  return errors.find("Sanitizer") != std::string::npos || errors.find("runtime error:") != std::string::npos;
}

std::string Described(const SessionOutcome& outcome) {
  return "status " + std::to_string(outcome.status) + ", standard error: " +
         (outcome.errors.empty() ? "(empty)" : "\n" + outcome.errors);
}

// The keys typed on a pseudo-terminal, for the displays that need one. The
// screen output is read and dropped so that the program never blocks on it.
SessionOutcome RunOnTerminal(std::vector<std::string> command, const SessionSetup& setup,
                             const std::string& directory) {
  const std::string errorsPath = directory + "/stderr.txt";
  // Everything the child needs is made before the fork: other threads may hold
  // the allocator's lock at that moment.
  std::vector<std::string> environment = external::MergedEnvironment(setup.environment);
  const std::vector<char*> arguments = external::PointersTo(command);
  const std::vector<char*> environmentPointers = external::PointersTo(environment);
  winsize size{};  // larger than the 80 x 25 the terminal display needs
  size.ws_row = 30;
  size.ws_col = 100;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw NoPseudoTerminal();
  if (pid == 0) {
    const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0) _exit(126);
    execve(arguments[0], arguments.data(), environmentPointers.data());
    _exit(127);
  }
  fcntl(master, F_SETFL, O_NONBLOCK);
  SessionOutcome outcome;
  std::size_t written = 0;
  int waitStatus = 0;
  const auto deadline = Clock::now() + std::chrono::duration<double>(setup.timeoutSeconds);
  for (;;) {
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) break;
    if (Clock::now() >= deadline) {
      outcome.timedOut = true;
      kill(-pid, SIGKILL);
      waitpid(pid, &waitStatus, 0);
      break;
    }
    pollfd ready{master, POLLIN, 0};
    poll(&ready, 1, 20);
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    if (written < setup.keys.size()) {
      const ssize_t wrote = write(master, setup.keys.data() + written, setup.keys.size() - written);
      if (wrote > 0) written += static_cast<std::size_t>(wrote);
    }
  }
  close(master);
  outcome.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  outcome.errors = FileText(errorsPath);
  return outcome;
}

}  // namespace

std::optional<Expected> ExpectedNamed(const std::string& name) {
  if (name == "normal") return Expected::Normal;
  if (name == "exit") return Expected::Exit;
  if (name == "input-ended") return Expected::InputEnded;
  if (name == "refused") return Expected::Refused;
  if (name == "normal-or-refused") return Expected::NormalOrRefused;
  return std::nullopt;
}

std::string Mismatch(const SessionOutcome& outcome, Expected expected) {
  if (outcome.timedOut) return "no end before the time limit (a hang); " + Described(outcome);
  const bool exited = outcome.status == 0 && outcome.errors.empty();
  const bool inputEnded = outcome.status == 2 && outcome.errors == InputEndedMessage;
  const bool refused = outcome.status == 2 && !outcome.errors.empty() && !inputEnded && !SanitizerReport(outcome.errors);
  bool met = false;
  switch (expected) {
    case Expected::Normal: met = exited || inputEnded; break;
    case Expected::Exit: met = exited; break;
    case Expected::InputEnded: met = inputEnded; break;
    case Expected::Refused: met = refused; break;
    case Expected::NormalOrRefused: met = exited || inputEnded || refused; break;
  }
  return met ? "" : Described(outcome);
}

SessionOutcome RunSession(const SessionSetup& setup, const std::string& directory) {
  std::string sessionDirectory = directory + "/session-XXXXXX";
  if (mkdtemp(sessionDirectory.data()) == nullptr) throw std::runtime_error("cannot make a directory in " + directory);
  const std::string printer = sessionDirectory + "/printout.txt";

  SessionSetup prepared = setup;
  for (std::string& entry : prepared.environment) entry = Replaced(entry, "@DIR@", sessionDirectory);
  if (setup.refusingSpooler) {
    std::filesystem::create_directory(sessionDirectory + "/bin");
    WriteFile(sessionDirectory + "/bin/lp", "#!/bin/sh\necho 'lp: the scheduler is not responding' >&2\nexit 1\n", 0755);
    const char* path = std::getenv("PATH");
    prepared.environment.push_back("PATH=" + sessionDirectory + "/bin:" + (path ? path : "/usr/bin:/bin"));
  }
  if (!setup.readOnlyFile.empty()) WriteFile(sessionDirectory + "/" + setup.readOnlyFile, "", 0444);

  std::vector<std::string> command = {setup.program};
  for (const std::string& argument : setup.arguments) {
    command.push_back(Replaced(Replaced(argument, "@PRINTER@", printer), "@DIR@", sessionDirectory));
  }

  SessionOutcome outcome;
  if (setup.onTerminal) {
    outcome = RunOnTerminal(command, prepared, sessionDirectory);
  } else {
    external::ProcessOptions options;
    options.input = setup.keys;
    options.directory = sessionDirectory;
    options.environment = prepared.environment;
    options.timeout = std::chrono::milliseconds(static_cast<long>(setup.timeoutSeconds * 1000));
    const external::ProcessResult result = external::RunProcess(command, options);
    outcome.status = result.status;
    outcome.timedOut = result.timedOut;
    outcome.errors = result.errors;
  }
  outcome.printout = FileText(printer);
  std::error_code ignored;
  std::filesystem::remove_all(sessionDirectory, ignored);
  return outcome;
}

}  // namespace moundex::sessions
