// The platform layer under the run-file and screen-image dialogues: drive
// letters A to D stand for folders, and every failure of the file system comes
// back as one of the conditions the dialogues recover from. The folder disk is
// the real one; tests install one that injects faults.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace moundex {

// The classification numbers of the disk error recovery.
enum class DiskCondition : int {
  None = 0,
  FileNotFound = 53,  // no such file, or no entry matches a catalogue pattern
  DeviceError = 57,   // the disk cannot be read or written
  FileExists = 58,    // the name was taken by the time the file was put in place
  DiskFull = 61,
  EndOfFile = 62,  // a file ended before an item was complete (found by readers)
  WriteProtected = 70,
  DriveNotReady = 71,  // the drive's folder is missing or is not a folder
  MediaError = 72,
  Unmapped = -1,  // a failure the recovery has no entry for
};

// The number shown for an unmapped failure that has no system error number
// (a name that is not a plain file name); see docs/run-files.md.
inline constexpr int UnnumberedFailureCode = 1000;

// The outcome of one disk operation; on failure it says what was being done, to
// which file, and in the system's words why it failed.
struct DiskResult {
  DiskCondition condition = DiskCondition::None;
  std::string operation;
  std::string path;
  std::string reason;
  int systemError = 0;  // the system's error number (errno), 0 when there is none

  bool Failed() const { return condition != DiskCondition::None; }
  int Code() const { return static_cast<int>(condition); }
  // The number shown for the failure: the recovery code, or for an unmapped
  // failure the system's error number (UnnumberedFailureCode when it has none).
  int ShownCode() const;
  // "cannot <operation> <path>: <reason>", for the report that ends the program.
  std::string Describe() const;
};

// The condition of a system error number (errno); see docs/run-files.md.
DiskCondition ConditionOfSystemError(int errorNumber);
DiskResult SystemFailure(int errorNumber, std::string operation, std::string path);
DiskResult Failure(DiskCondition condition, std::string operation, std::string path, std::string reason);

enum class WriteMode { KeepExisting, ReplaceExisting };

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};

struct DriveListing {
  std::vector<DirectoryEntry> entries;  // sorted by name
  unsigned long long freeBytes = 0;
};

inline constexpr int DriveCount = 4;  // A to D
// Index 0 is drive A; an empty entry is the current directory.
using DriveFolders = std::array<std::string, DriveCount>;

// Drive letters are 'A' to 'D'; names are file names within the drive's folder.
class Disk {
 public:
  virtual ~Disk() = default;
  // The folder of the drive; DriveNotReady when it is missing or not a folder.
  virtual DiskResult DriveFolder(char drive, std::string& folder) = 0;
  // The path of the regular file `name` on the drive: that exact name, else one
  // whose name differs from it only in case; FileNotFound when there is none.
  virtual DiskResult FindFile(char drive, std::string_view name, std::string& path) = 0;
  virtual DiskResult ReadFile(const std::string& path, std::string& contents) = 0;
  // Writes the whole file: written aside in the same folder and flushed to the
  // disk, it is put in place under `name` (KeepExisting: only if no entry of
  // that name exists by then, else FileExists); see write_aside.h. After any
  // failure nothing of it is left on the disk and no other file has changed.
  virtual DiskResult WriteFile(char drive, std::string_view name, std::string_view contents, WriteMode mode) = 0;
  virtual DiskResult RemoveFile(char drive, std::string_view name) = 0;
  // The entries (files and folders) whose names match the pattern without regard
  // to case ('*' any run of characters, '?' one), and the free bytes.
  virtual DiskResult ListDrive(char drive, std::string_view pattern, DriveListing& listing) = 0;
};

// Every drive is its folder of `folders`, or the current directory.
std::unique_ptr<Disk> MakeFolderDisk(const DriveFolders& folders);

// The disk the dialogues use; until one is installed, every drive is the current
// directory.
void InstallDisk(std::unique_ptr<Disk> disk);
Disk& CurrentDisk();

// The regular files of `folder` whose names differ from `name` only in ASCII
// case, sorted (the name itself among them when it is there).
DiskResult FilesNamedInAnyCase(const std::string& folder, std::string_view name, std::vector<std::string>& names);

// Whether `name` matches `pattern` ('*', '?') without regard to ASCII case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace moundex
