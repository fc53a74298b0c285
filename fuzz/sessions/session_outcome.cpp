/*
 * Plays scripted keys to a program in a throwaway directory and then judges how the program ended.
 * RunSession lays out the directory, builds the command from the setup and notes the run files
 * already there. It then runs the program on a pseudo-terminal or through RunProcess, gathers the
 * results and removes the directory. The noted files let it tell what the session wrote from what
 * was planted, so they must be taken after the drives are made and before the program starts.
 * Mismatch compares the finished outcome with the end that was asked for.
 */
#include "session_outcome.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// A file that is missing or can't be opened reads as empty text, so a session that printed nothing
// simply has an empty printout.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of its statement, so the text is on disk before chmod
// takes away write or read permission. Setting the mode afterwards also makes it exact, whatever
// the umask.
void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

// The search goes on behind the inserted text, so a `to` that contains `from` isn't replaced
// again. `from` must not be empty: an empty text is found everywhere and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A run file the program writes: the default well run with a boundary.
constexpr const char* ValidRunFile =
    " 6 \r\n 10000 \r\n .15 \r\n 15 \r\n 15 \r\n 15 \r\n 15 \r\n 3 \r\n 400 \r\n 100 \r\n 25 \r\n 1 \r\n 1 \r\n"
    " 0 \r\n .5 \r\n 7 \r\n 200 \r\n 500 \r\n 2 \r\nYES\r\nYES\r\n-13.78790586930502 \r\n-6.640182353136721 \r\n"
    "-5.886602615878892 \r\n-6.193167233529431 \r\n-4.56738420379069 \r\n-3.741744790217766 \r\n"
    "-3.135675125784491 \r\n 0 \r\n";

// Both name tables follow the order of their enumerations, because an index is cast to the kind
// and back. A new kind needs its name at the same position.
constexpr std::array<const char*, 4> DriveKindNames = {"folder", "missing", "looping", "unreadable"};
constexpr std::array<const char*, 7> EntryKindNames = {"valid-run",      "cut-run",       "corrupt-run",    "folder",
                                                       "link-to-folder", "dangling-link", "unreadable-file"};
constexpr unsigned NobodyId = 65534;

std::string DriveFolder(const std::string& sessionDirectory, std::size_t drive) {
  return sessionDirectory + "/drive-" + std::string(1, static_cast<char>('A' + drive));
}

// The run file's text cut at, or corrupted at, a place chosen by `variant`.
std::string RunFileText(EntryKind kind, std::size_t variant) {
  std::string text = ValidRunFile;
  // The remainder is below the full length, so a cut file lacks at least its last byte; variant 0
  // gives an empty file.
  if (kind == EntryKind::CutRun) return text.substr(0, variant % text.size());
  if (kind == EntryKind::CorruptRun) {
    static constexpr std::array<const char*, 6> Junk = {"X", "\x1a", "1E999", "-", "\r\n\r\n", "NO"};
    // One number picks the place, the length and the junk. Variant 10 replaces 1 + 10 % 3 = 2
    // bytes at offset 10 with Junk[4], so " 10000 " becomes " 1000" followed by two line ends.
    // Near the end of the text, replace takes just the bytes that are left.
    text.replace(variant % text.size(), 1 + variant % 3, Junk[variant % Junk.size()]);
  }
  return text;
}

void MakeEntry(const std::string& folder, const DriveEntry& entry) {
  const std::string path = folder + "/" + entry.name;
  switch (entry.kind) {
    case EntryKind::ValidRun:
    case EntryKind::CutRun:
    case EntryKind::CorruptRun:
      WriteFile(path, RunFileText(entry.kind, entry.variant), 0644);
      break;
    case EntryKind::Folder:
      mkdir(path.c_str(), 0755);
      break;
    case EntryKind::LinkToFolder:
      // The target is resolved from the folder that holds the link, so it leads back to that same
      // drive folder. The directory walks below don't follow links to folders and so don't go
      // round in it.
      symlink(".", path.c_str());
      break;
    case EntryKind::DanglingLink:
      symlink("nowhere", path.c_str());
      break;
    case EntryKind::UnreadableFile:
      // The content is a whole valid run, so permission is the one thing that keeps it from being
      // read.
      WriteFile(path, ValidRunFile, 0);
      break;
  }
}

// The drive folders and their entries, and the --drive options for them.
std::vector<std::string> MakeDrives(const DriveSetup& drives, const std::string& sessionDirectory) {
  std::vector<std::string> options;
  for (std::size_t d = 0; d < drives.kinds.size(); ++d) {
    const std::string folder = DriveFolder(sessionDirectory, d);
    switch (drives.kinds[d]) {
      case DriveKind::Folder:
      case DriveKind::Unreadable:
        mkdir(folder.c_str(), 0777);
        break;
      case DriveKind::Looping:
        // The target is the bare last part of the path, so drive-C points to drive-C beside it,
        // which is itself, and opening it fails with too many levels of links.
        symlink(folder.substr(folder.rfind('/') + 1).c_str(), folder.c_str());
        break;
      case DriveKind::Missing:
        break;
    }
    // The option is given for a missing folder too, so that the program is pointed at a path that
    // isn't there.
    options.insert(options.end(), {"--drive", std::string(1, static_cast<char>('A' + d)) + "=" + folder});
  }
  for (const DriveEntry& entry : drives.entries) {
    // A letter before 'A' gives a negative difference that becomes a huge unsigned number, so the
    // one comparison with the size rejects letters on both sides of the range.
    const std::size_t d = static_cast<std::size_t>(entry.drive - 'A');
    if (d < drives.kinds.size() && drives.kinds[d] != DriveKind::Missing && drives.kinds[d] != DriveKind::Looping) {
      MakeEntry(DriveFolder(sessionDirectory, d), entry);
    }
  }
  // Permissions are taken away last: without root, nothing could be created in a folder of mode 0.
  for (std::size_t d = 0; d < drives.kinds.size(); ++d) {
    if (drives.kinds[d] == DriveKind::Unreadable) chmod(DriveFolder(sessionDirectory, d).c_str(), 0);
  }
  return options;
}

// Every run file (by its name) in the session's folders, with its bytes.
std::vector<std::pair<std::string, std::string>> RunFilesIn(const std::string& sessionDirectory) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ignored;
  for (std::filesystem::recursive_directory_iterator
           it(sessionDirectory, std::filesystem::directory_options::skip_permission_denied, ignored),
       end;
       it != end; it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    // The match is case-sensitive and needs something before the extension, so a file called just
    // ".DAT" is not counted.
    const bool runFile = name.size() > 4 && name.compare(name.size() - 4, 4, ".DAT") == 0;
    // symlink_status looks at the entry itself, so a link to a run file is left out and a folder
    // with such a name isn't read as a file.
    if (runFile && std::filesystem::is_regular_file(std::filesystem::symlink_status(it->path(), ignored))) {
      files.emplace_back(it->path().string(), FileText(it->path().string()));
    }
  }
  return files;
}

// The run files written by the session (new, or changed) that `moundex export`
// refuses as files no run of the program could have written.
std::vector<std::string> UnreadableRunFiles(const std::string& program, const std::string& sessionDirectory,
                                            const std::vector<std::pair<std::string, std::string>>& before) {
  std::vector<std::string> refused;
  for (const auto& [path, bytes] : RunFilesIn(sessionDirectory)) {
    // Path and bytes must both match to skip a file. Planted corrupt files left alone are
    // therefore not held against the program, while one that was overwritten with other bytes is
    // checked.
    if (std::find(before.begin(), before.end(), std::make_pair(path, bytes)) != before.end()) continue;
    external::ProcessOptions options;
    options.directory = sessionDirectory;
    const external::ProcessResult read =
        external::RunProcess({program, "export", path, "--csv", sessionDirectory + "/read-back.csv"}, options);
    // Just these two messages count as a refusal; an export that fails for another reason adds
    // nothing to the list.
    if (read.errors.find("isn't a legal data file") != std::string::npos ||
        read.errors.find("CAN'T BE READ") != std::string::npos) {
      refused.push_back(path.substr(sessionDirectory.size() + 1) + " (" +
                        read.errors.substr(0, read.errors.find('\n')) + ")");
    }
  }
  return refused;
}

// Whether the fuzzer itself runs with the privileges that open any file.
bool Privileged() { return geteuid() == 0; }

// Opens again what a session made unreadable, so that it can be removed.
void MakeRemovable(const std::string& sessionDirectory) {
  std::error_code ignored;
  for (std::filesystem::recursive_directory_iterator
           it(sessionDirectory, std::filesystem::directory_options::skip_permission_denied, ignored),
       end;
       it != end; it.increment(ignored)) {
    // An entry's mode is changed before the iterator advances, and advancing is what enters a
    // folder, so a closed folder is open by then. Links are passed over because chmod would act on
    // their target, which may lie outside the session.
    if (!std::filesystem::is_symlink(it->symlink_status(ignored))) chmod(it->path().c_str(), 0755);
  }
  chmod(sessionDirectory.c_str(), 0755);
}

// Lets Mismatch tell a sanitizer's report from a refusal, even when the process ends with status
// 2.
bool SanitizerReport(const std::string& errors) {
  return errors.find("Sanitizer") != std::string::npos || errors.find("runtime error:") != std::string::npos;
}

std::string Described(const SessionOutcome& outcome) {
  return "status " + std::to_string(outcome.status) +
         ", standard error: " + (outcome.errors.empty() ? "(empty)" : "\n" + outcome.errors);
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
    // Standard error goes to a file to keep it apart from the screen output. It is opened before
    // chdir, so a relative path still counts from the fuzzer's own directory.
    const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors < 0 || dup2(errors, STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0) _exit(126);
    execve(arguments[0], arguments.data(), environmentPointers.data());
    // _exit leaves out the exit handlers and buffered output inherited from the parent. A failed
    // setup shows as status 126, a failed execve as 127.
    _exit(127);
  }
  // Without blocking, the reading loop ends once the output is used up, and a full terminal input
  // queue can't hold up the deadline check.
  fcntl(master, F_SETFL, O_NONBLOCK);
  SessionOutcome outcome;
  std::size_t written = 0;
  int waitStatus = 0;
  const auto deadline = Clock::now() + std::chrono::duration<double>(setup.timeoutSeconds);
  for (;;) {
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) break;
    if (Clock::now() >= deadline) {
      outcome.timedOut = true;
      // forkpty made the child the leader of its own session and process group, so the negative
      // number also reaches processes it started in that group. The waitpid after it collects the
      // killed child.
      kill(-pid, SIGKILL);
      waitpid(pid, &waitStatus, 0);
      break;
    }
    pollfd ready{master, POLLIN, 0};
    // Waits up to 20 ms for output, which keeps the loop from spinning while the program is quiet.
    poll(&ready, 1, 20);
    char buffer[4096];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    if (written < setup.keys.size()) {
      // The terminal may take just part of the keys; `written` marks where the next round goes on.
      const ssize_t wrote = write(master, setup.keys.data() + written, setup.keys.size() - written);
      if (wrote > 0) written += static_cast<std::size_t>(wrote);
    }
  }
  close(master);
  // A signal is reported as a shell would: SIGKILL, number 9, gives 137.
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

std::optional<DriveKind> DriveKindNamed(const std::string& name) {
  for (std::size_t k = 0; k < DriveKindNames.size(); ++k) {
    if (name == DriveKindNames[k]) return static_cast<DriveKind>(k);
  }
  return std::nullopt;
}

std::optional<EntryKind> EntryKindNamed(const std::string& name) {
  for (std::size_t k = 0; k < EntryKindNames.size(); ++k) {
    if (name == EntryKindNames[k]) return static_cast<EntryKind>(k);
  }
  return std::nullopt;
}

std::string DriveSetupText(const DriveSetup& drives) {
  if (!drives.given) return "every drive is the session's directory";
  std::string text;
  for (std::size_t d = 0; d < drives.kinds.size(); ++d) {
    text += std::string(d == 0 ? "" : ", ") + static_cast<char>('A' + d) + " " +
            DriveKindNames[static_cast<std::size_t>(drives.kinds[d])];
  }
  for (const DriveEntry& entry : drives.entries) {
    // The place is reduced by the text's length just as RunFileText does it, so the offset shown
    // is the one really used.
    text += "; " + std::string(1, entry.drive) + ":" + entry.name + " " +
            EntryKindNames[static_cast<std::size_t>(entry.kind)] +
            (entry.kind == EntryKind::CutRun || entry.kind == EntryKind::CorruptRun
                 ? " at " + std::to_string(entry.variant % std::string(ValidRunFile).size())
                 : "");
  }
  return text;
}

// A time-out is judged first, since the status then comes from the kill. Run files that can't be
// read back come next and fail a session even if its end was the expected one.
std::string Mismatch(const SessionOutcome& outcome, Expected expected) {
  if (outcome.timedOut) return "no end before the time limit (a hang); " + Described(outcome);
  if (!outcome.unreadableRunFiles.empty()) {
    std::string names;
    for (const std::string& name : outcome.unreadableRunFiles) names += "\n  " + name;
    return "CREATE FILE wrote a run file that READ FILES refuses:" + names;
  }
  const bool exited = outcome.status == 0 && outcome.errors.empty();
  // The message must match exactly. With status 2, any further text on standard error makes it
  // count as a refusal instead, unless it holds a sanitizer report.
  const bool inputEnded = outcome.status == 2 && outcome.errors == InputEndedMessage;
  const bool refused =
      outcome.status == 2 && !outcome.errors.empty() && !inputEnded && !SanitizerReport(outcome.errors);
  bool met = false;
  switch (expected) {
    case Expected::Normal:
      met = exited || inputEnded;
      break;
    case Expected::Exit:
      met = exited;
      break;
    case Expected::InputEnded:
      met = inputEnded;
      break;
    case Expected::Refused:
      met = refused;
      break;
    case Expected::NormalOrRefused:
      met = exited || inputEnded || refused;
      break;
  }
  return met ? "" : Described(outcome);
}

bool CanRunUnprivileged() { return !Privileged() || !external::ProgramPath("setpriv").empty(); }

// Without `given` the kinds and entries are ignored, as RunSession then makes no drive folders.
bool HoldsUnreadable(const DriveSetup& drives) {
  if (!drives.given) return false;
  const bool folder = std::find(drives.kinds.begin(), drives.kinds.end(), DriveKind::Unreadable) != drives.kinds.end();
  return folder || std::any_of(drives.entries.begin(), drives.entries.end(),
                               [](const DriveEntry& entry) { return entry.kind == EntryKind::UnreadableFile; });
}

SessionOutcome RunSession(const SessionSetup& setup, const std::string& directory) {
  std::string sessionDirectory = directory + "/session-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so from here on the string names the
  // real directory.
  if (mkdtemp(sessionDirectory.data()) == nullptr) throw std::runtime_error("cannot make a directory in " + directory);
  const std::string printer = sessionDirectory + "/printout.txt";

  SessionSetup prepared = setup;
  for (std::string& entry : prepared.environment) entry = Replaced(entry, "@DIR@", sessionDirectory);
  if (setup.refusingSpooler) {
    std::filesystem::create_directory(sessionDirectory + "/bin");
    WriteFile(sessionDirectory + "/bin/lp", "#!/bin/sh\necho 'lp: the scheduler is not responding' >&2\nexit 1\n",
              0755);
    const char* path = std::getenv("PATH");
    // The session's bin comes first in the search path, so its lp is found before an installed
    // one.
    prepared.environment.push_back("PATH=" + sessionDirectory + "/bin:" + (path ? path : "/usr/bin:/bin"));
  }
  if (!setup.readOnlyFile.empty()) WriteFile(sessionDirectory + "/" + setup.readOnlyFile, "", 0444);

  std::vector<std::string> command = {setup.program};
  for (const std::string& argument : setup.arguments) {
    command.push_back(Replaced(Replaced(argument, "@PRINTER@", printer), "@DIR@", sessionDirectory));
  }
  if (setup.drives.given) {
    const std::vector<std::string> driveOptions = MakeDrives(setup.drives, sessionDirectory);
    command.insert(command.end(), driveOptions.begin(), driveOptions.end());
  }
  if (setup.unprivileged && Privileged()) {
    const std::string setpriv = external::ProgramPath("setpriv");
    if (setpriv.empty()) {
      MakeRemovable(sessionDirectory);
      std::filesystem::remove_all(sessionDirectory);
      throw NoUnprivilegedUser();
    }
    // setpriv goes in front of the finished command, drives included, and starts it under the
    // unprivileged user and group with no supplementary groups.
    command.insert(command.begin(), {setpriv, "--reuid=" + std::to_string(NobodyId),
                                     "--regid=" + std::to_string(NobodyId), "--clear-groups"});
    // The way in for that user: the scratch folders, and the session's own to write in.
    chmod(directory.c_str(), 0755);
    // mkdtemp creates the directory for its owner alone, here root, so the other user could
    // neither enter nor write without this.
    chmod(sessionDirectory.c_str(), 0777);
  }
  const auto runFilesBefore = RunFilesIn(sessionDirectory);

  SessionOutcome outcome;
  if (setup.onTerminal) {
    outcome = RunOnTerminal(command, prepared, sessionDirectory);
  } else {
    external::ProcessOptions options;
    options.input = setup.keys;
    options.directory = sessionDirectory;
    options.environment = prepared.environment;
    // Fractions of a millisecond are dropped: 0.5 seconds becomes 500 ms.
    options.timeout = std::chrono::milliseconds(static_cast<long>(setup.timeoutSeconds * 1000));
    const external::ProcessResult result = external::RunProcess(command, options);
    outcome.status = result.status;
    outcome.timedOut = result.timedOut;
    outcome.errors = result.errors;
  }
  outcome.printout = FileText(printer);
  if (setup.checkRunFilesReadBack) {
    outcome.unreadableRunFiles = UnreadableRunFiles(setup.program, sessionDirectory, runFilesBefore);
  }
  // Closed folders must be opened first, or a fuzzer without root couldn't empty them. The
  // printout and run files have been read by now, and an error in the removal doesn't cost the
  // outcome.
  MakeRemovable(sessionDirectory);
  std::error_code ignored;
  std::filesystem::remove_all(sessionDirectory, ignored);
  return outcome;
}

}  // namespace moundex::sessions
