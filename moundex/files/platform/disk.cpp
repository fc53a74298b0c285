// The disk in use, the error mapping and the name pattern of the catalogue.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "moundex/files/platform/disk.h"

namespace moundex {

namespace {

// The static inside the function is built on first call, so the disk can be installed or used
// during start-up whatever the initialisation order of other files.
std::unique_ptr<Disk>& InstalledDisk() {
  static std::unique_ptr<Disk> disk;
  return disk;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string DiskResult::Describe() const { return "cannot " + operation + " " + path + ": " + reason; }

DiskCondition ConditionOfSystemError(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return DiskCondition::FileNotFound;
    case EIO:
      return DiskCondition::DeviceError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DiskCondition::DiskFull;
    // Refused permission counts as write protection, which has a recovery row only in the create
    // phases; while reading, it gets the one-line report.
    case EACCES:
    case EPERM:
    case EROFS:
      return DiskCondition::WriteProtected;
    case ENOMEDIUM:
    case EMEDIUMTYPE:
      return DiskCondition::MediaError;
    case EEXIST:
      return DiskCondition::FileExists;
    default:
      return DiskCondition::Unmapped;
  }
}

DiskResult Failure(DiskCondition condition, std::string operation, std::string path, std::string reason) {
  return DiskResult{condition, std::move(operation), std::move(path), std::move(reason)};
}

DiskResult SystemFailure(int errorNumber, std::string operation, std::string path) {
  DiskResult result =
      Failure(ConditionOfSystemError(errorNumber), std::move(operation), std::move(path), std::strerror(errorNumber));
  // Kept for ShownCode, which falls back on this number when the condition is Unmapped.
  result.systemError = errorNumber;
  return result;
}

int DiskResult::ShownCode() const {
  if (condition != DiskCondition::Unmapped) return Code();
  return systemError > 0 ? systemError : UnnumberedFailureCode;
}

// The disk installed before is destroyed here, so a reference obtained from CurrentDisk must not
// be kept across this call.
void InstallDisk(std::unique_ptr<Disk> disk) { InstalledDisk() = std::move(disk); }

Disk& CurrentDisk() {
  std::unique_ptr<Disk>& disk = InstalledDisk();
  // Without an installed disk, the first use creates a folder disk with default folders, and later
  // calls return the same one.
  if (!disk) disk = MakeFolderDisk(DriveFolders{});
  return *disk;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy match with one point to return to after the last '*'.
  std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      // The last '*' takes one more character and matching restarts behind it. For "AAB" against
      // "*AB", the first A matches, the second fails against B, and the retry from index 1 matches
      // AB.
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern characters left over after trailing stars mean no match: "AB" fails against "AB?" but
  // passes "AB*".
  return p == pattern.size();
}

}  // namespace moundex
