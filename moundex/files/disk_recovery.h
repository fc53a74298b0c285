// The recovery from disk errors of the run-file dialogues: a message where the
// cursor stands, a wait, and where the dialogue goes on.
#pragma once

#include <stdexcept>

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
};

// A disk failure the recovery has no entry for: the program ends with it.
class DiskFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Handles `failure` (its condition) in `phase`; throws DiskFailure for a
// condition the recovery has no entry for there.
DialogueStep RecoverDiskError(const DiskResult& failure, DiskPhase phase);

}  // namespace moundex
