// One file written aside and put in place whole. The file aside has no name at
// all where the file system allows one (O_TMPFILE), so that a save killed at any
// point leaves nothing; elsewhere it has an unpredictable name of its own,
// taken exclusively. A name is only ever removed while it still holds the file
// this process made there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "moundex/files/platform/aside_parts.h"
#include "moundex/files/platform/write_aside.h"

namespace moundex {

using aside::CloseDescriptor;
using aside::FlushFile;
using aside::FlushFolder;
using aside::HasNoUnnamedFiles;
using aside::LinkOpenFile;
using aside::TakeFreshAsideName;
using aside::WriteAll;
using aside::WriteFailure;

StagedFile::~StagedFile() {
  if (placed_) {
    Finish();
  } else {
    DropAside();
  }
}

DiskResult StagedFile::Write(const std::string& folder, const std::string& name, std::string_view contents,
                             std::optional<mode_t> permissions) {
  if (DiskResult begun = Begin(folder, name, permissions); begun.Failed()) return begun;
  if (DiskResult appended = Append(contents); appended.Failed()) return appended;
  return Seal();
}

DiskResult StagedFile::Begin(const std::string& folder, const std::string& name, std::optional<mode_t> permissions) {
  if (placed_) Finish();
  DropAside();
  folder_ = folder;
  name_ = name;
  permissions_ = permissions;
  placed_ = false;
  createdName_ = false;
  bool unsupported = false;
  DiskResult result = OpenUnnamed(unsupported);
  if (unsupported) result = OpenNamed();
  if (result.Failed()) DropAside();
  return result;
}

DiskResult StagedFile::Append(std::string_view bytes) {
  if (fd_ < 0) return WriteFailure(EBADF, "write", FinalPath());
  DiskResult result = WriteAll(fd_, bytes, FinalPath());
  if (result.Failed()) DropAside();
  return result;
}

DiskResult StagedFile::Seal() {
  if (fd_ < 0) return WriteFailure(EBADF, "write", FinalPath());
  DiskResult result = FlushFile(fd_, FinalPath());
  if (result.Failed()) DropAside();
  return result;
}

// Readable, for the ways that must write the file again from its bytes.
DiskResult StagedFile::OpenUnnamed(bool& unsupported) {
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    unsupported = HasNoUnnamedFiles(errno);
    return WriteFailure(errno, "create", FinalPath());
  }
  if (permissions_ && ::fchmod(fd_, *permissions_) != 0) return WriteFailure(errno, "create", FinalPath());
  return {};
}

DiskResult StagedFile::OpenNamed() {
  DropAside();
  const int error = TakeFreshAsideName(
      [this](const std::string& candidate) {
        fd_ = ::open(PathOf(candidate).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd_ >= 0 ? 0 : errno;
      },
      asideName_);
  if (error != 0) return WriteFailure(error, "create", FinalPath());
  if (permissions_ && ::fchmod(fd_, *permissions_) != 0) return WriteFailure(errno, "create", FinalPath());
  return {};
}

DiskResult StagedFile::ReadBack(std::string& contents) const {
  contents.clear();
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return WriteFailure(errno, "create", FinalPath());
    if (got == 0) return {};
    contents.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

// The unnamed file gets a fresh name of its own, for the renames that need one;
// where it cannot be linked, it is written again under such a name.
DiskResult StagedFile::NameTheUnnamed() {
  if (!asideName_.empty()) return {};
  const int error = TakeFreshAsideName(
      [this](const std::string& candidate) { return LinkOpenFile(fd_, AT_FDCWD, PathOf(candidate)) == 0 ? 0 : errno; },
      asideName_);
  if (error == 0) return {};
  if (IsUnsupportedFileOperation(error) || error == ENOENT) return WriteAgainNamed();
  return WriteFailure(error, "create", FinalPath());
}

// The unnamed file's bytes written again into a file aside with a name.
DiskResult StagedFile::WriteAgainNamed() {
  std::string contents;
  if (DiskResult read = ReadBack(contents); read.Failed()) return read;
  CloseDescriptor(fd_);
  if (DiskResult opened = OpenNamed(); opened.Failed()) return opened;
  if (DiskResult written = WriteAll(fd_, contents, FinalPath()); written.Failed()) return written;
  return FlushFile(fd_, FinalPath());
}

DiskResult StagedFile::PutInPlace(WriteMode mode, Undoable undoable) {
  if (placed_) return {};
  DiskResult result = mode == WriteMode::KeepExisting ? PlaceWithoutReplacing() : PlaceReplacing(undoable);
  if (result.Failed()) return result;
  placed_ = true;
  if (!asideName_.empty()) RemoveIfItHolds(asideName_, fd_);  // a hard link's second name
  asideName_.clear();
  FlushFolder(folder_);
  return {};
}

// The final name is taken only while it is free: a link of the unnamed file; a
// rename that refuses to replace; a hard link of the named file; and where the
// file system has none of these, the final name created exclusively and written.
DiskResult StagedFile::PlaceWithoutReplacing() {
  const std::string finalPath = FinalPath();
  if (asideName_.empty()) {
    if (LinkOpenFile(fd_, AT_FDCWD, finalPath) == 0) {
      createdName_ = true;
      return {};
    }
    if (errno == EEXIST) return SystemFailure(EEXIST, "create", finalPath);
    // No /proc (ENOENT) is as good as no links here; a vanished folder fails again below.
    if (!IsUnsupportedFileOperation(errno) && errno != ENOENT) return WriteFailure(errno, "create", finalPath);
    return WriteFinalNameExclusively();
  }
  const std::string asidePath = PathOf(asideName_);
  if (::renameat2(AT_FDCWD, asidePath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) == 0) {
    asideName_.clear();
    createdName_ = true;
    return {};
  }
  if (errno == EEXIST) return SystemFailure(EEXIST, "create", finalPath);
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return WriteFailure(errno, "create", finalPath);
  if (::link(asidePath.c_str(), finalPath.c_str()) == 0) {
    createdName_ = true;
    return {};
  }
  if (errno == EEXIST) return SystemFailure(EEXIST, "create", finalPath);
  if (!IsUnsupportedFileOperation(errno)) return WriteFailure(errno, "create", finalPath);
  return WriteFinalNameExclusively();
}

// The last way, for file systems with neither: only an existing entry stops
// the exclusive creation, and a failed write removes what it began.
DiskResult StagedFile::WriteFinalNameExclusively() {
  const std::string finalPath = FinalPath();
  std::string contents;
  if (DiskResult read = ReadBack(contents); read.Failed()) return read;
  int fd = ::open(finalPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return WriteFailure(errno, "create", finalPath);
  DiskResult result;
  if (permissions_ && ::fchmod(fd, *permissions_) != 0) result = WriteFailure(errno, "create", finalPath);
  if (!result.Failed()) result = WriteAll(fd, contents, finalPath);
  if (!result.Failed()) result = FlushFile(fd, finalPath);
  if (result.Failed()) {
    RemoveIfItHolds(name_, fd);
    CloseDescriptor(fd);
    return result;
  }
  // From here the final name is the new file, the one Undo would remove.
  DropAside();
  fd_ = fd;
  createdName_ = true;
  return {};
}

// One rename over the final name. Kept for Undo, the replaced file is swapped
// with the new one instead, so that it waits under the aside name.
DiskResult StagedFile::PlaceReplacing(Undoable undoable) {
  const std::string finalPath = FinalPath();
  if (DiskResult named = NameTheUnnamed(); named.Failed()) return named;
  const std::string asidePath = PathOf(asideName_);
  struct stat old {};
  const bool replacing = ::lstat(finalPath.c_str(), &old) == 0;
  // Any entry but a folder (a file, a link) can be swapped and swapped back.
  if (undoable == Undoable::Yes && replacing && !S_ISDIR(old.st_mode)) {
    int oldFd = ::open(finalPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (oldFd >= 0 && ::renameat2(AT_FDCWD, asidePath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_EXCHANGE) == 0) {
      oldFd_ = oldFd;
      oldName_ = asideName_;
      asideName_.clear();
      return {};
    }
    const int error = errno;
    CloseDescriptor(oldFd);
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return WriteFailure(error, "create", finalPath);
    // Without the swap the old file cannot be kept: a plain replacement.
  }
  if (::rename(asidePath.c_str(), finalPath.c_str()) != 0) return WriteFailure(errno, "create", finalPath);
  asideName_.clear();
  createdName_ = !replacing;
  return {};
}

void StagedFile::Undo() {
  if (!placed_) return;
  if (!oldName_.empty()) {
    const std::string oldPath = PathOf(oldName_);
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, FinalPath().c_str(), RENAME_EXCHANGE) == 0) {
      RemoveIfItHolds(oldName_, fd_);
      oldName_.clear();
    }
  } else if (createdName_) {
    RemoveIfItHolds(name_, fd_);
  }
  placed_ = false;
  createdName_ = false;
  CloseAll();
  // The names given back are as durable as the ones given.
  FlushFolder(folder_);
}

void StagedFile::Finish() {
  if (!oldName_.empty()) RemoveIfItHolds(oldName_, oldFd_);
  oldName_.clear();
  placed_ = false;
  createdName_ = false;
  CloseAll();
}

bool StagedFile::NamedAside(std::string& path, struct stat& identity) const {
  if (placed_ || asideName_.empty() || fd_ < 0 || ::fstat(fd_, &identity) != 0) return false;
  path = PathOf(asideName_);
  return true;
}

void StagedFile::RemoveIfItHolds(const std::string& name, int fd) const {
  struct stat named {
  }, open{};
  if (fd < 0 || ::fstat(fd, &open) != 0) return;
  const std::string path = PathOf(name);
  if (::lstat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino) {
    ::unlink(path.c_str());
  }
}

void StagedFile::DropAside() {
  if (!asideName_.empty()) RemoveIfItHolds(asideName_, fd_);
  asideName_.clear();
  CloseAll();
}

void StagedFile::CloseAll() {
  CloseDescriptor(fd_);
  CloseDescriptor(oldFd_);
}

}  // namespace moundex
