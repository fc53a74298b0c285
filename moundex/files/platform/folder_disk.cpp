// The real disk: each drive letter is a folder of the file system. Files are
// written aside in the same folder, flushed and then put in place in one step
// (write_aside.h), so that a run file is either whole or absent.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "moundex/files/platform/disk.h"
#include "moundex/files/platform/write_aside.h"

namespace moundex {

namespace {

// Far more than any run file holds; a reader needs only the items at its start.
constexpr off_t LargestFileRead = 64L * 1024 * 1024;

// Only the letters a to z change, whatever the locale; other bytes, such as those of an accented
// letter in UTF-8, stay as they are and must match exactly.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A name that stays inside its folder.
bool IsPlainName(std::string_view name) {
  // An embedded NUL is refused because c_str() would end the path there: "a\0b" would reach the
  // file "a".
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// stat follows symbolic links, so a link to a regular file counts as one, while a dangling link or
// a failing stat gives false.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
  int fd = -1;
  explicit FileDescriptor(int value) : fd(value) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Closes now and reports the close's own failure (a delayed write error).
  int Close() {
    const int result = ::close(fd);
    fd = -1;
    return result;
  }
};

// Owns the stream, so that every early return closes it; a null from a failed opendir is allowed.
// Copies are barred because two owners would close the same stream twice.
struct DirectoryStream {
  DIR* dir = nullptr;
  explicit DirectoryStream(DIR* value) : dir(value) {}
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  ~DirectoryStream() {
    if (dir) ::closedir(dir);
  }
};

// Holds nothing but the folder names. Each operation that takes a drive letter resolves it through
// DriveFolder first, so a folder that goes missing between two calls is noticed at the next one.
class FolderDisk : public Disk {
 public:
  explicit FolderDisk(const DriveFolders& folders) : folders_(folders) {}

  DiskResult DriveFolder(char drive, std::string& folder) override {
    // Must come before the indexing below. With four drives the upper bound is 'E', so 'D' gives
    // index 3, while 'E' and the lower-case 'a' are refused.
    if (drive < 'A' || drive >= 'A' + DriveCount) {
      return Failure(DiskCondition::DriveNotReady, "use drive", std::string(1, drive), "no such drive");
    }
    folder = folders_[static_cast<std::size_t>(drive - 'A')];
    // Without the dot, the joined path would be "/name", in the root folder, instead of "./name".
    if (folder.empty()) folder = ".";
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
      // Kept at once, since building the strings of the failure could change errno.
      const int error = errno;
      if (error == ENOENT || error == ENOTDIR) {
        return Failure(DiskCondition::DriveNotReady, "use the folder of drive " + std::string(1, drive), folder,
                       "no such folder");
      }
      return SystemFailure(error, "use the folder of drive " + std::string(1, drive), folder);
    }
    if (!S_ISDIR(info.st_mode)) {
      return Failure(DiskCondition::DriveNotReady, "use the folder of drive " + std::string(1, drive), folder,
                     "not a folder");
    }
    return {};
  }

  DiskResult FindFile(char drive, std::string_view name, std::string& path) override {
    std::string folder;
    if (DiskResult result = DriveFolder(drive, folder); result.Failed()) return result;
    const std::string wanted = folder + "/" + std::string(name);
    if (!IsPlainName(name)) return Failure(DiskCondition::FileNotFound, "open", wanted, "no such file");
    // The exact spelling wins without a search of the folder. A folder of that name is passed
    // over, and the search may still find a regular file in another case.
    if (IsRegularFile(wanted)) {
      path = wanted;
      return {};
    }
    std::vector<std::string> matches;
    if (DiskResult searched = FilesNamedInAnyCase(folder, name, matches); searched.Failed()) return searched;
    if (matches.empty()) return Failure(DiskCondition::FileNotFound, "open", wanted, "no such file");
    // Several spellings: always the same one, whatever order the folder gives.
    path = folder + "/" + matches.front();
    return {};
  }

  DiskResult ReadFile(const std::string& path, std::string& contents) override {
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the check for a regular
    // file then turns the pipe away.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) return SystemFailure(errno, "open", path);
    struct stat info {};
    // Asked of the open descriptor, not the path, so the answer holds for the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(file.fd, &info) != 0) return SystemFailure(errno, "read", path);
    if (!S_ISREG(info.st_mode)) return Failure(DiskCondition::FileNotFound, "open", path, "not a file");
    contents.clear();
    char buffer[65536];
    // Tested before each read: full reads reach the limit after 1024 rounds of 65536 bytes, and
    // after short reads the last one may pass it by less than one buffer. A longer file comes back
    // cut, with no failure.
    while (static_cast<off_t>(contents.size()) < LargestFileRead) {
      const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        return SystemFailure(errno, "read", path);
      }
      if (got == 0) break;
      contents.append(buffer, static_cast<std::size_t>(got));
    }
    return {};
  }

  DiskResult WriteFile(char drive, std::string_view name, std::string_view contents, WriteMode mode) override {
    std::string folder;
    if (DiskResult result = DriveFolder(drive, folder); result.Failed()) return result;
    const std::string finalPath = folder + "/" + std::string(name);
    if (!IsPlainName(name)) return Failure(DiskCondition::Unmapped, "create", finalPath, "not a plain file name");
    // The name is used exactly as given, without FindFile's search in other cases, so KeepExisting
    // is stopped only by an entry the file system itself takes for the same name.
    if (DiskResult result = WriteFileAside(folder, std::string(name), contents, mode); result.Failed()) {
      return result;
    }
    return {};
  }

  DiskResult RemoveFile(char drive, std::string_view name) override {
    std::string path;
    // Found as for reading, so the file deleted may be spelled in another case than `name`, and a
    // folder is never a match.
    if (DiskResult result = FindFile(drive, name, path); result.Failed()) return result;
    if (::unlink(path.c_str()) != 0) return SystemFailure(errno, "delete", path);
    return {};
  }

  DiskResult ListDrive(char drive, std::string_view pattern, DriveListing& listing) override {
    std::string folder;
    if (DiskResult result = DriveFolder(drive, folder); result.Failed()) return result;
    DirectoryStream stream(::opendir(folder.c_str()));
    if (!stream.dir) return SystemFailure(errno, "list", folder);
    listing.entries.clear();
    // A null entry means the end or a failure, told apart by errno alone. It is cleared before
    // every readdir because the stat in the body may leave an error behind.
    for (errno = 0; const dirent* entry = ::readdir(stream.dir); errno = 0) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || !MatchesPattern(name, pattern)) continue;
      struct stat info {};
      // An entry that stat cannot reach, such as a dangling link, is still listed, as no folder.
      const bool isDirectory = ::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
      listing.entries.push_back({name, isDirectory});
    }
    if (errno != 0) return SystemFailure(errno, "list", folder);
    std::sort(listing.entries.begin(), listing.entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
      const std::string ua = UpperAscii(a.name), ub = UpperAscii(b.name);
      // Names equal but for case fall back to byte order, which makes the order definite: "b",
      // "a", "A" become "A", "a", "b".
      return ua != ub ? ua < ub : a.name < b.name;
    });
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0) return SystemFailure(errno, "list", folder);
    // f_bavail counts the blocks open to unprivileged users in units of f_frsize: 1000 blocks of
    // 4096 give 4096000 bytes. The cast comes first so that the product is formed in the wide
    // type.
    listing.freeBytes = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    return {};
  }

 private:
  DriveFolders folders_;
};

}  // namespace

DiskResult FilesNamedInAnyCase(const std::string& folder, std::string_view name, std::vector<std::string>& names) {
  names.clear();
  DirectoryStream listing(::opendir(folder.c_str()));
  if (!listing.dir) return SystemFailure(errno, "search", folder);
  const std::string upper = UpperAscii(name);
  // readdir reports its own failure only through errno.
  for (errno = 0; const dirent* entry = ::readdir(listing.dir); errno = 0) {
    // The names are compared first, so only matching entries cost a stat.
    if (UpperAscii(entry->d_name) == upper && IsRegularFile(folder + "/" + entry->d_name)) {
      names.emplace_back(entry->d_name);
    }
  }
  if (errno != 0) return SystemFailure(errno, "search", folder);
  // Byte order puts capitals first: of "run.dat" and "RUN.DAT", FindFile takes "RUN.DAT" from the
  // front.
  std::sort(names.begin(), names.end());
  return {};
}

std::unique_ptr<Disk> MakeFolderDisk(const DriveFolders& folders) { return std::make_unique<FolderDisk>(folders); }

}  // namespace moundex
