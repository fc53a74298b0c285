// Many new files in one folder from any number of threads: each unnamed,
// flushed, and linked under its name when whole.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "moundex/files/platform/aside_parts.h"
#include "moundex/files/platform/write_aside.h"

namespace moundex {

NewFilesFolder::NewFilesFolder(std::string folder)
    : folder_(std::move(folder)), folderFd_(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

NewFilesFolder::~NewFilesFolder() { aside::CloseDescriptor(folderFd_); }

DiskResult NewFilesFolder::Write(const std::string& name, std::string_view contents, WriteMode mode) {
  if (folderFd_ >= 0 && mode == WriteMode::KeepExisting && unnamedWorks_.load(std::memory_order_relaxed)) {
    bool otherWay = false;
    DiskResult written = WriteUnnamed(name, contents, otherWay);
    if (!otherWay) return written;
    unnamedWorks_ = false;
  }
  return WriteFileAside(folder_, name, contents, mode);
}

DiskResult NewFilesFolder::WriteUnnamed(const std::string& name, std::string_view contents, bool& otherWay) {
  const std::string path = folder_ + "/" + name;
  int fd = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    otherWay = aside::HasNoUnnamedFiles(errno);
    return aside::WriteFailure(errno, "create", path);
  }
  DiskResult result = aside::WriteAll(fd, contents, path);
  if (!result.Failed()) result = aside::FlushFile(fd, path);
  if (!result.Failed() && aside::LinkOpenFile(fd, folderFd_, name) != 0) {
    if (errno == EEXIST) {
      result = SystemFailure(EEXIST, "create", path);
    } else if (IsUnsupportedFileOperation(errno) || errno == ENOENT) {
      // No /proc is as good as no links; a vanished folder fails again there.
      otherWay = true;
    } else {
      result = aside::WriteFailure(errno, "create", path);
    }
  }
  aside::CloseDescriptor(fd);
  return result;
}

void NewFilesFolder::Flush() const { aside::FlushFolder(folderFd_); }

}  // namespace moundex
