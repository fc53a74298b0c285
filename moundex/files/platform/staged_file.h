// Writing a file whole: the contents go aside first, into a file of the
// program's own in the folder of the final name, are flushed to the disk, and
// only then take the final name, in one step. Until then the final name keeps
// what it held, and after any failure nothing the program wrote is left. Used
// by Disk::WriteFile (run files, screen images) and by moundex export; see
// docs/run-files.md.
//
// One file:
//   WriteFileAside(folder, name, bytes, WriteMode::ReplaceExisting);
// Several files that must all take their names or none:
//   StagedFile a, b;
//   a.Write(folder, "x.csv", csv); b.Write(folder, "x.png", png);  // nothing seen yet
//   a.PutInPlace(mode, Undoable::Yes); b.PutInPlace(mode, Undoable::Yes);
//   on a failure: a.Undo(); b.Undo();  else: a.Finish(); b.Finish();
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "moundex/files/platform/disk.h"

namespace moundex {

// Whether PutInPlace keeps what it replaces until Finish, so that Undo can
// bring it back.
enum class Undoable { No, Yes };

// Holds back SIGINT, SIGTERM, SIGHUP and SIGQUIT for its lifetime, so that
// such a signal ends the program only after a save has put its file in place
// or removed it; a file aside with a name would otherwise be left behind.
class TerminationSignalsDeferred {
 public:
  TerminationSignalsDeferred();
  ~TerminationSignalsDeferred();
  TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
  TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // A file still aside is removed; one put in place stays (as after Finish).
  ~StagedFile();

  // Writes `contents` aside in `folder` for the final name `name`, flushed to
  // the disk; nothing under `name` changes. `permissions` (else 0666 less the
  // umask) are the new file's. On failure nothing of it is left. The failure
  // names the final path.
  DiskResult Write(const std::string& folder, const std::string& name, std::string_view contents,
                   std::optional<mode_t> permissions = std::nullopt);

  // Gives the file its final name. KeepExisting: FileExists when the name is
  // taken, which is then left as it is. ReplaceExisting: a file of that name is
  // replaced in one step. On failure the name holds what it held before.
  DiskResult PutInPlace(WriteMode mode, Undoable undoable = Undoable::No);

  // After PutInPlace(..., Undoable::Yes): the name holds again what it held
  // before, and the new file is removed.
  void Undo();
  // Drops what PutInPlace kept for Undo.
  void Finish();

 private:
  std::string FinalPath() const { return folder_ + "/" + name_; }
  DiskResult WriteUnnamed(std::string_view contents, bool& unsupported);
  DiskResult WriteNamed(std::string_view contents);
  DiskResult NameTheUnnamed();
  DiskResult PlaceWithoutReplacing();
  DiskResult WriteFinalNameExclusively();
  DiskResult PlaceReplacing(Undoable undoable);
  void DropAside();

  std::string folder_;
  std::string name_;
  std::string contents_;
  std::optional<mode_t> permissions_;
  int fd_ = -1;            // the file aside, open until it is placed or dropped
  std::string asideName_;  // its name in the folder; empty while it has none
  dev_t device_ = 0;       // the identity of the file aside, so that only it is
  ino_t inode_ = 0;        // ever removed under a name
  bool placed_ = false;
  bool createdName_ = false;  // the final name was free, so Undo removes it
  std::string oldName_;       // where the replaced file waits for Undo or Finish
  dev_t oldDevice_ = 0;
  ino_t oldInode_ = 0;
};

// Write, PutInPlace and Finish of one file.
DiskResult WriteFileAside(const std::string& folder, const std::string& name, std::string_view contents,
                          WriteMode mode);

}  // namespace moundex
