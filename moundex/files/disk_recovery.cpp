// Each handled condition shows its message and either waits for a key (the user
// has something to fix) or pauses for 3 seconds (a name to type again).
#include "moundex/files/disk_recovery.h"

#include <string>

#include "moundex/console/text_console.h"

namespace moundex {

namespace {

enum class Wait { Key, ThreeSeconds };

struct RecoveryRow {
  const char* message;
  bool endLine;
  Wait wait;
  DialogueStep next;
};

bool IsCreatePhase(DiskPhase phase) {
  return phase == DiskPhase::CreateExistenceTest || phase == DiskPhase::CreateWriting;
}

DialogueStep RestartOf(DiskPhase phase) {
  return IsCreatePhase(phase) ? DialogueStep::RestartCreateFile : DialogueStep::RestartReadFiles;
}

// The row of the recovery table for the condition in the phase; false when there
// is none.
bool FindRow(DiskCondition condition, DiskPhase phase, RecoveryRow& row) {
  switch (condition) {
    case DiskCondition::FileNotFound:
      if (phase == DiskPhase::ReadCatalogue) {
        row = {"Please insert the data disk and press a key", true, Wait::Key, DialogueStep::RestartReadFiles};
      } else if (phase == DiskPhase::ReadOpening) {
        row = {"File doesn't exist please reenter file name", true, Wait::ThreeSeconds,
               DialogueStep::RestartReadFiles};
      } else {
        return false;
      }
      return true;
    case DiskCondition::DeviceError:
      row = {"The disk is not present or is damaged. Please fix and press any key", false, Wait::Key,
             RestartOf(phase)};
      return true;
    case DiskCondition::DiskFull:
      if (!IsCreatePhase(phase)) return false;
      row = {"there is not enough room on the disk please insert a new one and press any key.", false, Wait::Key,
             DialogueStep::RestartCreateFile};
      return true;
    case DiskCondition::EndOfFile:
      if (phase != DiskPhase::ReadReading) return false;
      row = {IllegalDataFileMessage, true, Wait::ThreeSeconds,
             DialogueStep::RestartReadFiles};
      return true;
    case DiskCondition::WriteProtected:
      if (!IsCreatePhase(phase)) return false;
      row = {"The disk is write protected. Please fix and press any key.", false, Wait::Key,
             DialogueStep::RestartCreateFile};
      return true;
    case DiskCondition::DriveNotReady:
      row = {"The disk drive is open or empty.  Please fix and press any key", false, Wait::Key, RestartOf(phase)};
      return true;
    case DiskCondition::MediaError:
      row = {"Unformatted disk or disk crash. Please insert a new disk and press any key", false, Wait::Key,
             RestartOf(phase)};
      return true;
    default:
      return false;
  }
}

}  // namespace

DialogueStep RecoverDiskError(const DiskResult& failure, DiskPhase phase) {
  // The existence test found no file of the name: it may be written.
  if (failure.condition == DiskCondition::FileNotFound && phase == DiskPhase::CreateExistenceTest) {
    return DialogueStep::WriteTheFile;
  }
  RecoveryRow row{};
  if (!FindRow(failure.condition, phase, row)) {
    const std::string code = failure.Code() > 0 ? " (disk error " + std::to_string(failure.Code()) + ")" : "";
    throw DiskFailure(failure.Describe() + code);
  }
  // The run file was read or written whole or not at all, so nothing is open
  // and no partly written file is left to delete.
  PrintText(Stream::Screen, row.message, row.endLine);
  if (row.wait == Wait::Key) {
    GetKey();
  } else {
    PauseSeconds(3);
  }
  return row.next;
}

}  // namespace moundex
