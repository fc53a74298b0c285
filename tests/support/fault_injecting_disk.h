// A disk for tests that fails chosen operations with a chosen condition, for the
// conditions a test cannot make happen on a real file system, and otherwise
// passes every call to the disk under it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "moundex/files/platform/disk.h"

namespace moundex::testing {

enum class DiskOperation { DriveFolder, FindFile, ReadFile, WriteFile, RemoveFile, ListDrive, Count };

class FaultInjectingDisk : public Disk {
 public:
  explicit FaultInjectingDisk(std::unique_ptr<Disk> under) : under_(std::move(under)) {}

  // The call of `operation` after `passing` more calls of it fails once with
  // `condition`; the disk under it is not used for that call.
  void FailOnce(DiskOperation operation, DiskCondition condition, int passing = 0);
  int Calls(DiskOperation operation) const { return calls_[Index(operation)]; }

  DiskResult DriveFolder(char drive, std::string& folder) override;
  DiskResult FindFile(char drive, std::string_view name, std::string& path) override;
  DiskResult ReadFile(const std::string& path, std::string& contents) override;
  DiskResult WriteFile(char drive, std::string_view name, std::string_view contents, WriteMode mode) override;
  DiskResult RemoveFile(char drive, std::string_view name) override;
  DiskResult ListDrive(char drive, std::string_view pattern, DriveListing& listing) override;

 private:
  struct Fault {
    DiskCondition condition = DiskCondition::None;
    int passing = 0;
  };
  static std::size_t Index(DiskOperation operation) { return static_cast<std::size_t>(operation); }
  // Counts the call; true with the failure when it is the one to fail.
  bool Injected(DiskOperation operation, std::string_view what, DiskResult& failure);

  std::unique_ptr<Disk> under_;
  std::array<Fault, static_cast<std::size_t>(DiskOperation::Count)> faults_{};
  std::array<int, static_cast<std::size_t>(DiskOperation::Count)> calls_{};
};

}  // namespace moundex::testing
