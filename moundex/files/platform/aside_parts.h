// The pieces the parts of writing aside share (write_aside.h): the one scheme of
// names aside, the one link of an open file, writing, flushing, and how the
// system's errors read. Private to moundex/files/platform.
#pragma once

#include <string>
#include <string_view>

#include "moundex/files/platform/disk.h"

namespace moundex::aside {

// Tries of a fresh name before the folder counts as one where none can be made.
inline constexpr int NameTries = 100;

// ".moundex-<16 random hex digits>.tmp": a name nobody can guess, so that no
// other process (not even one with our process number) shares it.
std::string FreshAsideName();

// Calls `take(candidate)` with fresh names until one returns 0 (that name is
// then `taken`) or an error other than EEXIST, which it returns; EEXIST after
// NameTries names.
template <typename Take>
int TakeFreshAsideName(Take take, std::string& taken) {
  for (int attempt = 0; attempt < NameTries; ++attempt) {
    const std::string candidate = FreshAsideName();
    const int error = take(candidate);
    if (error == 0) taken = candidate;
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// A hard link to the open file `fd` (which may have no name) under `name`, a
// path from `folderFd` (AT_FDCWD: from the working folder): by the descriptor
// itself, or where that needs a newer kernel or a privilege, through
// /proc/self/fd. 0, or -1 with errno.
int LinkOpenFile(int fd, int folderFd, const std::string& name);

// Every byte of `contents`, or the failure, naming `path`.
DiskResult WriteAll(int fd, std::string_view contents, const std::string& path);

// The contents flushed to the disk, with the errors a full or failing disk
// reports only then.
DiskResult FlushFile(int fd, const std::string& path);

// Makes the names in the folder durable; folders that cannot be flushed are left.
void FlushFolder(const std::string& folder);
void FlushFolder(int folderFd);

// A failure naming `path`; a folder that vanished while being written is a
// drive that is no longer there.
DiskResult WriteFailure(int error, const std::string& operation, const std::string& path);

// Whether `error` (of an open with O_TMPFILE) says the file system has no
// unnamed files.
bool HasNoUnnamedFiles(int error);

void CloseDescriptor(int& fd);

}  // namespace moundex::aside
