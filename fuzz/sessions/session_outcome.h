// How a moundex session ended and whether that end is one the program may have.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace moundex::sessions {

inline constexpr const char* InputEndedMessage = "moundex: standard input ended before the program did\n";

struct SessionOutcome {
  int status = -1;  // exit status, or 128 + signal
  bool timedOut = false;
  std::string errors;    // what the program wrote on standard error
  std::string printout;  // the printer file afterwards
  // Run files the session wrote that the program's own reader refuses.
  std::vector<std::string> unreadableRunFiles;
};

// The ends a session may be required to have.
enum class Expected {
  Normal,           // EXIT (status 0, nothing on standard error) or the end of the keys
  Exit,             // EXIT only
  InputEnded,       // the keys ran out before the program ended
  Refused,          // status 2 with a message of its own, before any session
  NormalOrRefused,  // either of Normal and Refused
};

std::optional<Expected> ExpectedNamed(const std::string& name);

// Empty when `outcome` is one of the `expected` ends; otherwise what is wrong.
std::string Mismatch(const SessionOutcome& outcome, Expected expected);

// What a drive letter's folder is, and what is made in a folder before the
// session: run files whole, cut or corrupted, folders and links under the names
// of run files and screen images, and things no one but root may open (which
// fail only when the session runs without privileges).
enum class DriveKind { Folder, Missing, Looping, Unreadable };
enum class EntryKind { ValidRun, CutRun, CorruptRun, Folder, LinkToFolder, DanglingLink, UnreadableFile };
struct DriveEntry {
  char drive = 'A';
  std::string name;
  EntryKind kind = EntryKind::ValidRun;
  std::size_t variant = 0;  // where a run file is cut or corrupted
};
struct DriveSetup {
  bool given = false;  // drives A to D as folders of the session's directory
  std::array<DriveKind, 4> kinds{};
  std::vector<DriveEntry> entries;
};

std::optional<DriveKind> DriveKindNamed(const std::string& name);
std::optional<EntryKind> EntryKindNamed(const std::string& name);
std::string DriveSetupText(const DriveSetup& drives);

// Runs the program on the keys in a fresh directory of its own, under
// `directory`: standard input from the keys, the printer file and the working
// directory inside it.
struct SessionSetup {
  std::string program;
  std::vector<std::string> arguments;    // @DIR@ and @PRINTER@ are replaced
  std::vector<std::string> environment;  // "NAME=value" added or replaced; @DIR@ is replaced
  std::string keys;
  double timeoutSeconds = 30;
  bool onTerminal = false;       // standard input and output on a pseudo-terminal
  bool refusingSpooler = false;  // an lp on the PATH that refuses every job
  std::string readOnlyFile;      // a file made read-only in the directory first
  DriveSetup drives;             // --drive options and what the folders hold
  bool unprivileged = false;     // run as a user without privileges (setpriv, when root)
  // Checked with `moundex export` afterwards: every run file the session wrote
  // must be one that READ FILES reads back.
  bool checkRunFilesReadBack = true;
};

SessionOutcome RunSession(const SessionSetup& setup, const std::string& directory);

// Whether a session can run without privileges here: the fuzzer runs without
// them, or as root with setpriv to drop them.
bool CanRunUnprivileged();
// Whether the drives hold something only root may open.
bool HoldsUnreadable(const DriveSetup& drives);

// Thrown by RunSession when a session needs a pseudo-terminal and the system
// cannot open one (a container without /dev/pts, say).
struct NoPseudoTerminal : std::runtime_error {
  NoPseudoTerminal() : std::runtime_error("no pseudo-terminal can be opened") {}
};

// Thrown by RunSession when a session must run without privileges and the
// fuzzer runs as root with no setpriv to drop them.
struct NoUnprivilegedUser : std::runtime_error {
  NoUnprivilegedUser() : std::runtime_error("cannot run the program without privileges (no setpriv)") {}
};

}  // namespace moundex::sessions
