// The names aside and the calls every way of writing aside makes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "moundex/files/platform/aside_parts.h"
#include "moundex/files/platform/write_aside.h"

namespace moundex {

namespace aside {

namespace {

// Linking a descriptor itself needs a recent kernel or a privilege; once it
// fails, the link through /proc is the one way for the rest of the process.
std::atomic<bool> descriptorLinks{true};

}  // namespace

std::string FreshAsideName() {
  unsigned long long bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    static std::atomic<unsigned long long> counter{0};
    bits = (static_cast<unsigned long long>(now.tv_nsec) << 20) ^ static_cast<unsigned long long>(now.tv_sec) ^
           (static_cast<unsigned long long>(::getpid()) << 40) ^ ++counter * 0x9E3779B97F4A7C15ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", bits);
  return std::string(".moundex-") + text + ".tmp";
}

int LinkOpenFile(int fd, int folderFd, const std::string& name) {
  if (descriptorLinks.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return -1;
    descriptorLinks.store(false, std::memory_order_relaxed);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW);
}

DiskResult WriteAll(int fd, std::string_view contents, const std::string& path) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would take nothing again: no room for it.
    if (written <= 0) return SystemFailure(written < 0 ? errno : ENOSPC, "write", path);
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

DiskResult FlushFile(int fd, const std::string& path) {
  if (::fsync(fd) != 0 && errno != EINVAL) return WriteFailure(errno, "write", path);
  return {};
}

void FlushFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FlushFolder(fd);
  CloseDescriptor(fd);
}

void FlushFolder(int folderFd) {
  if (folderFd >= 0) ::fsync(folderFd);
}

DiskResult WriteFailure(int error, const std::string& operation, const std::string& path) {
  if (error == ENOENT || error == ENOTDIR) {
    return Failure(DiskCondition::DriveNotReady, operation, path, "the folder is gone");
  }
  return SystemFailure(error, operation, path);
}

// EISDIR: a kernel older than unnamed files.
bool HasNoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

void CloseDescriptor(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace aside

bool IsUnsupportedFileOperation(int error) {
  return error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL || error == EPERM ||
         error == EXDEV;
}

}  // namespace moundex
