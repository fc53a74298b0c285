// How a moundex session ended and whether that end is one the program may have.
#pragma once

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

// Runs the program on the keys in a fresh directory of its own, under
// `directory`: standard input from the keys, the printer file and the working
// directory inside it.
struct SessionSetup {
  std::string program;
  std::vector<std::string> arguments;    // @DIR@ and @PRINTER@ are replaced
  std::vector<std::string> environment;  // "NAME=value" added or replaced; @DIR@ is replaced
  std::string keys;
  double timeoutSeconds = 30;
  bool onTerminal = false;        // standard input and output on a pseudo-terminal
  bool refusingSpooler = false;   // an lp on the PATH that refuses every job
  std::string readOnlyFile;       // a file made read-only in the directory first
};

SessionOutcome RunSession(const SessionSetup& setup, const std::string& directory);

// Thrown by RunSession when a session needs a pseudo-terminal and the system
// cannot open one (a container without /dev/pts, say).
struct NoPseudoTerminal : std::runtime_error {
  NoPseudoTerminal() : std::runtime_error("no pseudo-terminal can be opened") {}
};

}  // namespace moundex::sessions
