/*
 * Each disk call first asks Injected whether a fault is due and reaches the disk under it only if
 * not. FailOnce arms one slot per operation, so faults on different operations stay independent.
 */
#include "fault_injecting_disk.h"

#include <string>

namespace moundex::testing {

// Arming an operation again replaces its pending fault and remaining count.
void FaultInjectingDisk::FailOnce(DiskOperation operation, DiskCondition condition, int passing) {
  faults_[Index(operation)] = {condition, passing};
}

bool FaultInjectingDisk::Injected(DiskOperation operation, std::string_view what, DiskResult& failure) {
  // Counted before any decision, so Calls includes the calls that fail here.
  ++calls_[Index(operation)];
  Fault& fault = faults_[Index(operation)];
  if (fault.condition == DiskCondition::None) return false;
  // Compared before it is lowered: with passing = 2 the next two calls see 2 and 1 and go through,
  // the third sees 0 and fails.
  if (fault.passing-- > 0) return false;
  failure = Failure(fault.condition, "use", std::string(what), "injected fault");
  // Without this reset every later call of the operation would fail too.
  fault.condition = DiskCondition::None;
  return true;
}

DiskResult FaultInjectingDisk::DriveFolder(char drive, std::string& folder) {
  DiskResult failure;
  if (Injected(DiskOperation::DriveFolder, std::string(1, drive), failure)) return failure;
  return under_->DriveFolder(drive, folder);
}

DiskResult FaultInjectingDisk::FindFile(char drive, std::string_view name, std::string& path) {
  DiskResult failure;
  if (Injected(DiskOperation::FindFile, name, failure)) return failure;
  return under_->FindFile(drive, name, path);
}

DiskResult FaultInjectingDisk::ReadFile(const std::string& path, std::string& contents) {
  DiskResult failure;
  if (Injected(DiskOperation::ReadFile, path, failure)) return failure;
  return under_->ReadFile(path, contents);
}

DiskResult FaultInjectingDisk::WriteFile(char drive, std::string_view name, std::string_view contents, WriteMode mode) {
  DiskResult failure;
  if (Injected(DiskOperation::WriteFile, name, failure)) return failure;
  return under_->WriteFile(drive, name, contents, mode);
}

DiskResult FaultInjectingDisk::RemoveFile(char drive, std::string_view name) {
  DiskResult failure;
  if (Injected(DiskOperation::RemoveFile, name, failure)) return failure;
  return under_->RemoveFile(drive, name);
}

// On an injected failure the listing stays as the caller passed it.
DiskResult FaultInjectingDisk::ListDrive(char drive, std::string_view pattern, DriveListing& listing) {
  DiskResult failure;
  if (Injected(DiskOperation::ListDrive, pattern, failure)) return failure;
  return under_->ListDrive(drive, pattern, listing);
}

}  // namespace moundex::testing
