#include "moundex/commands/output_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "moundex/files/platform/staged_file.h"
#include "moundex/platform/termination_signals.h"

namespace moundex {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// The permissions of a new file under the umask, read once: reading the umask
// sets it for a moment, which threads writing at the same time must not see.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// A hidden name beside the file.
std::string NameBeside(const std::string& path, const std::string& tag) {
  const std::filesystem::path target(path);
  return (target.parent_path() / ("." + target.filename().string() + tag)).string();
}

}  // namespace

OutputFileAside::OutputFileAside(std::string path, bool replace) : path_(std::move(path)), replace_(replace) {
  const mode_t mode = NewFileMode();
  // Readable, for the file systems that can give it its name only by writing
  // it again.
  fd_ = ::open(FolderOf(path_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd_ < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(path_, errno);
    temporaryName_ = NameBeside(path_, ".part-XXXXXX");
    fd_ = ::mkostemp(temporaryName_.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(path_, errno);
  }
  ::fchmod(fd_, mode);
}

OutputFileAside::~OutputFileAside() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
}

void OutputFileAside::Append(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(path_, n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

void OutputFileAside::PutInPlace() {
  // A termination signal waits while the file takes a name aside on its way.
  const TerminationSignalsDeferred deferred;
  if (::fsync(fd_) != 0) Fail(path_, errno);
  if (!temporaryName_.empty()) {
    const int placed =
        replace_ ? ::rename(temporaryName_.c_str(), path_.c_str()) : ::link(temporaryName_.c_str(), path_.c_str());
    const int error = errno;
    if (placed != 0 && error == EEXIST) throw OutputFileExists(path_ + " exists");
    if (placed != 0 && IsUnsupportedFileOperation(error)) return PlaceByWritingAgain();
    if (placed != 0) Fail(path_, error);
    if (!replace_) ::unlink(temporaryName_.c_str());
    temporaryName_.clear();
    return;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  int error = errno;
  if (error == EEXIST && replace_) {
    // Named aside first, then renamed over the old file in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string aside = NameBeside(path_, ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        error = errno;
        if (error == EEXIST) continue;
        break;
      }
      if (::rename(aside.c_str(), path_.c_str()) == 0) return;
      error = errno;
      ::unlink(aside.c_str());
      break;
    }
  }
  if (error == EEXIST) throw OutputFileExists(path_ + " exists");
  // No /proc is as good as no links.
  if (IsUnsupportedFileOperation(error) || error == ENOENT) return PlaceByWritingAgain();
  Fail(path_, error);
}

void OutputFileAside::PlaceByWritingAgain() {
  std::string contents;
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path_, errno);
    if (n == 0) break;
    contents.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  const std::filesystem::path target(path_);
  const DiskResult written = WriteFileAside(FolderOf(path_), target.filename().string(), contents,
                                            replace_ ? WriteMode::ReplaceExisting : WriteMode::KeepExisting);
  if (written.condition == DiskCondition::FileExists) throw OutputFileExists(path_ + " exists");
  if (written.Failed()) throw std::runtime_error(written.Describe());
}

}  // namespace moundex
