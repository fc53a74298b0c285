// The recovery from disk errors of the run-file dialogues: a message where the
// cursor stands, a wait, and where the dialogue goes on.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "moundex/files/platform/disk.h"

namespace moundex {

// READ FILES' answer to a file that ends early or that no run of this program
// could have written (its spelling is the program's own).
inline constexpr const char* IllegalDataFileMessage = "The file isn't a legal data file. Plese respecify";

// Where in the dialogues a disk operation failed.
enum class DiskPhase {
  CreateExistenceTest,  // CREATE FILE: is the name taken?
  CreateWriting,        // CREATE FILE: writing the file
  ReadCatalogue,        // READ FILES: the catalogue
  ReadOpening,          // READ FILES: finding the file
  ReadReading,          // READ FILES: reading it
};

enum class DialogueStep {
  RestartCreateFile,  // CREATE FILE from its first step
  RestartReadFiles,   // READ FILES from its first step, for the same slot
  WriteTheFile,       // CREATE FILE's writing step: the name is free
  GiveUp,             // Esc at a wait: back to the menu the dialogue came from
};

// A disk failure that no handling is installed for (the image save with its
// error handling off): the program ends with it.
class DiskFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What follows a failure without an entry on its line.
inline constexpr std::string_view UnhandledFailureTail = ". Press any key";

// "cannot OPERATION FILE: REASON" and `tail` in at most 79 columns, so that it
// stands on one row: a path too long for it loses its start to "..." (down to
// its last part), then the tail is left off, then the end of the reason.
std::string OneLineReport(const DiskResult& failure, std::string_view tail);

// Waits for a key; false when it was Esc (the user gives up).
bool WaitForKeyOrGiveUp();

// Handles `failure` (its condition) in `phase`. A condition without an entry
// there is shown on one line with its file and reason, waits for a key and
// starts the dialogue again; Esc at any wait for a key gives the dialogue up.
DialogueStep RecoverDiskError(const DiskResult& failure, DiskPhase phase);

}  // namespace moundex
