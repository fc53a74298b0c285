// Writing files aside: the contents go first into a file of the program's own
// in the folder of the final name, are flushed to the disk, and only then take
// the final name, in one step, after which the folder is flushed. Until then
// the final name keeps what it held, and after any failure nothing the program
// wrote is left; every failure is a DiskResult. Used by Disk::WriteFile (run
// files, screen images), moundex export and moundex batch; see
// docs/run-files.md. The parts: the names aside (aside_names.cpp), one file
// (staged_file.cpp), the all-or-none group (files_together.cpp), a folder of
// many new files (new_files_folder.cpp).
//
// One file:
//   WriteFileAside(folder, name, bytes, WriteMode::ReplaceExisting);
// Several files that must all take their names or none:
//   StagedFile a, b;
//   a.Write(folder, "x.csv", csv); b.Write(folder, "x.png", png);  // nothing seen yet
//   PutInPlaceTogether({{&a, mode}, {&b, mode}}, failedAt);  // both, or neither
// (each PutInPlace(mode, Undoable::Yes), and on a failure Undo() of the ones
// placed, else Finish() of all).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "moundex/files/platform/disk.h"
#include "moundex/platform/termination_signals.h"

namespace moundex {

// Whether PutInPlace keeps what it replaces until Finish, so that Undo can
// bring it back.
enum class Undoable { No, Yes };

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

  // The same in steps, for a file that grows while it is made (a batch's
  // results): Begin makes the empty file aside, Append adds to it, and Seal
  // flushes it to the disk before it is put in place. After a failure nothing
  // of it is left.
  DiskResult Begin(const std::string& folder, const std::string& name,
                   std::optional<mode_t> permissions = std::nullopt);
  DiskResult Append(std::string_view bytes);
  DiskResult Seal();

  // Gives the file its final name. KeepExisting: FileExists when the name is
  // taken, which is then left as it is. ReplaceExisting: a file of that name is
  // replaced in one step. On failure the name holds what it held before.
  DiskResult PutInPlace(WriteMode mode, Undoable undoable = Undoable::No);

  // After PutInPlace(..., Undoable::Yes): the name holds again what it held
  // before, and the new file is removed; the folder is flushed again.
  void Undo();
  // Drops what PutInPlace kept for Undo.
  void Finish();

  // The path of the file aside while it has a name (not yet put in place), and
  // the identity of the file it holds.
  bool NamedAside(std::string& path, struct stat& identity) const;

 private:
  std::string FinalPath() const { return folder_ + "/" + name_; }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
  DiskResult OpenUnnamed(bool& unsupported);
  DiskResult OpenNamed();
  // The bytes of the file aside, read back for the ways that write it again.
  DiskResult ReadBack(std::string& contents) const;
  DiskResult NameTheUnnamed();
  DiskResult WriteAgainNamed();
  DiskResult PlaceWithoutReplacing();
  DiskResult WriteFinalNameExclusively();
  DiskResult PlaceReplacing(Undoable undoable);
  // Removes `name` while it holds the file open as `fd`: an open file's
  // identity cannot pass to another file.
  void RemoveIfItHolds(const std::string& name, int fd) const;
  void DropAside();
  void CloseAll();

  std::string folder_;
  std::string name_;
  std::optional<mode_t> permissions_;
  int fd_ = -1;            // the new file, open (for reading too) until the end
  std::string asideName_;  // its name aside; empty while it has none
  bool placed_ = false;
  bool createdName_ = false;  // the final name was free, so Undo removes it
  int oldFd_ = -1;            // the replaced file, while it waits for Undo or Finish
  std::string oldName_;       // ... under this name
};

// Whether `error` (an errno) is how a file system says it cannot do an
// operation at all (a link, a kind of rename), as opposed to a failure of this
// one.
bool IsUnsupportedFileOperation(int error);

// Files put in place together, each with its own mode.
struct Placement {
  StagedFile* file;
  WriteMode mode;
};

// Puts every file in place in turn, each undoable; when one cannot take its
// name, the ones before it get back what their names held, and its failure is
// returned with its place in `failedAt`. When all are placed, all are
// finished. Hold a TerminationSignalsDeferred across it.
DiskResult PutInPlaceTogether(const std::vector<Placement>& placements, std::size_t& failedAt);

// Write, PutInPlace and Finish of one file.
DiskResult WriteFileAside(const std::string& folder, const std::string& name, std::string_view contents,
                          WriteMode mode);

// Many new files in one folder, written from any number of threads at once, as
// a batch of runs writes them. The folder is opened once; each file is written
// unnamed, flushed, and linked under its name only when whole, so that a
// process ended at any point leaves each file whole or absent and no signal
// need be held back. The folder itself is flushed once, by Flush, instead of
// after every file. Where the file system has no unnamed files, or links them
// nowhere, and for a file that replaces another, a file takes the way of
// WriteFileAside.
class NewFilesFolder {
 public:
  // The folder stays open until the end; one that cannot be opened sends every
  // file the way of WriteFileAside, which then reports why.
  explicit NewFilesFolder(std::string folder);
  ~NewFilesFolder();
  NewFilesFolder(const NewFilesFolder&) = delete;
  NewFilesFolder& operator=(const NewFilesFolder&) = delete;

  // As WriteFileAside(folder, name, contents, mode).
  DiskResult Write(const std::string& name, std::string_view contents, WriteMode mode);
  // Makes the names given so far durable.
  void Flush() const;

 private:
  // The file written unnamed and linked under `name`; `otherWay` when this file
  // system can do neither, and nothing was made.
  DiskResult WriteUnnamed(const std::string& name, std::string_view contents, bool& otherWay);

  std::string folder_;
  int folderFd_ = -1;
  std::atomic<bool> unnamedWorks_{true};
};

}  // namespace moundex
