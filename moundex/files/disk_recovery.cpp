// Each handled condition shows its message and either waits for a key (the user
// has something to fix) or pauses for 3 seconds (a name to type again). A
// failure without an entry is shown on one line and waited for as well; Esc at
// any of these waits gives the dialogue up.
#include "moundex/files/disk_recovery.h"

#include <algorithm>
#include <string>

#include "moundex/console/display.h"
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
        row = {"File doesn't exist please reenter file name", true, Wait::ThreeSeconds, DialogueStep::RestartReadFiles};
      } else {
        return false;
      }
      return true;
    case DiskCondition::DeviceError:
      row = {"The disk is not present or is damaged. Please fix and press any key", false, Wait::Key, RestartOf(phase)};
      return true;
    case DiskCondition::DiskFull:
      if (!IsCreatePhase(phase)) return false;
      row = {"there is not enough room on the disk please insert a new one and press any key.", false, Wait::Key,
             DialogueStep::RestartCreateFile};
      return true;
    case DiskCondition::EndOfFile:
      if (phase != DiskPhase::ReadReading) return false;
      row = {IllegalDataFileMessage, true, Wait::ThreeSeconds, DialogueStep::RestartReadFiles};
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

constexpr std::size_t OneLineColumns = PageColumns - 1;
constexpr std::string_view Elision = "...";

}  // namespace

std::string OneLineReport(const DiskResult& failure, std::string_view tail) {
  const std::string before = "cannot " + failure.operation + " ";
  const std::string after = ": " + failure.reason;
  const std::string& path = failure.path;
  // The path keeps at least its last part after "..."; then the tail goes, and
  // only then the end of the reason.
  const std::size_t slash = path.find_last_of('/');
  const std::string shortest =
      slash == std::string::npos || slash == 0 ? path : std::string(Elision) + path.substr(slash);
  const auto fitted = [&](std::string_view end) -> std::string {
    const std::size_t fixed = before.size() + after.size() + end.size();
    if (fixed + path.size() <= OneLineColumns) return before + path + after + std::string(end);
    if (fixed + shortest.size() > OneLineColumns) return {};
    const std::size_t kept = OneLineColumns - fixed - Elision.size();
    return before + std::string(Elision) + path.substr(path.size() - kept) + after + std::string(end);
  };
  if (std::string line = fitted(tail); !line.empty()) return line;
  if (std::string line = fitted({}); !line.empty()) return line;
  std::string line = before + shortest + after;
  line.resize(std::min(line.size(), OneLineColumns));
  return line;
}

bool WaitForKeyOrGiveUp() { return GetKey() != static_cast<char>(KeyEscape); }

DialogueStep RecoverDiskError(const DiskResult& failure, DiskPhase phase) {
  // The existence test found no file of the name: it may be written.
  if (failure.condition == DiskCondition::FileNotFound && phase == DiskPhase::CreateExistenceTest) {
    return DialogueStep::WriteTheFile;
  }
  RecoveryRow row{};
  std::string unhandledReport;
  if (!FindRow(failure.condition, phase, row)) {
    // No entry: the session goes on all the same, from the drive question.
    unhandledReport = OneLineReport(failure, UnhandledFailureTail);
    row = {unhandledReport.c_str(), true, Wait::Key, RestartOf(phase)};
  }
  // The run file was read or written whole or not at all, so nothing is open
  // and no partly written file is left to delete.
  PrintText(Stream::Screen, row.message, row.endLine ? TextEnd::EndLine : TextEnd::SameLine);
  if (row.wait == Wait::Key) {
    if (!WaitForKeyOrGiveUp()) return DialogueStep::GiveUp;
  } else {
    PauseSeconds(3);
  }
  return row.next;
}

}  // namespace moundex
