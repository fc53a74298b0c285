#include "moundex/flow/output_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace moundex {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The permissions of a new file under the umask, read once: reading the umask
// sets it for a moment, which threads writing at the same time must not see.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The folder a path names its file in ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, which open would reject.
  return parent.empty() ? "." : parent.string();
}

// A file system without files of no name: the bytes go to a hidden temporary
// name beside the file, removed again on any failure.
void PutInPlaceThroughTemporaryName(const std::string& path, const std::string& bytes, bool replace) {
  const std::filesystem::path target(path);
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".part-XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) Fail(path, errno);
  ::fchmod(fd, NewFileMode());
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  ::close(fd);
  if (written) {
    const int placed = replace ? ::rename(temporary.c_str(), path.c_str()) : ::link(temporary.c_str(), path.c_str());
    const int placeError = errno;
    if (placed == 0) {
      if (!replace) ::unlink(temporary.c_str());
      return;
    }
    ::unlink(temporary.c_str());
    if (placeError == EEXIST) throw OutputFileExists(path + " exists");
    Fail(path, placeError);
  }
  ::unlink(temporary.c_str());
  Fail(path, writeError);
}

}  // namespace

void PutFileInPlace(const std::string& path, const std::string& bytes, bool replace) {
  const std::string folder = FolderOf(path);
  const mode_t mode = NewFileMode();
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      PutInPlaceThroughTemporaryName(path, bytes, replace);
      return;
    }
    Fail(path, errno);
  }
  // A file of no name gets the permissions a new file would get under the umask.
  ::fchmod(fd, mode);
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    Fail(path, error);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    ::close(fd);
    return;
  }
  int error = errno;
  if (error == EEXIST && replace) {
    // Linked under a name of its own first, then renamed over the old file in one step.
    const std::filesystem::path target(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string aside = (target.parent_path() / ("." + target.filename().string() + ".new-" +
                                                          std::to_string(::getpid()) + "-" + std::to_string(attempt)))
                                    .string();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        error = errno;
        if (error == EEXIST) continue;
        break;
      }
      ::close(fd);
      if (::rename(aside.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(aside.c_str());
        Fail(path, error);
      }
      return;
    }
  }
  ::close(fd);
  if (error == EEXIST) throw OutputFileExists(path + " exists");
  Fail(path, error);
}

}  // namespace moundex
