// The run-file dialogues. A restart after a refused name or a handled disk error
// is a turn of the dialogue's own loop.
#include "moundex/files/run_file_dialogs.h"

#include <string>

#include "moundex/console/text_console.h"
#include "moundex/files/disk_recovery.h"
#include "moundex/files/held_runs.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"

namespace moundex {

namespace {

constexpr const char* ReenterNameMessage =
    "PLEASE REENTER THE FILE NAME WITHOUT SPECIAL CHARACTERS AND LESS THAN 8         CHARACTERS LONG";
constexpr const char* NoRunToWriteMessage = "NO RUN TO WRITE. PLEASE MAKE A RUN FIRST";
constexpr const char* StopName = "STOP";
constexpr const char* TooManyFilesMessage = "There are too many files in memory.  The file cannot be read";
constexpr const char* RunFileExtension = ".DAT";
constexpr int CatalogueCellWidth = 18;
constexpr int BaseNameCells = 8;
constexpr int ExtensionCells = 3;
constexpr int NamePromptRow = 7;
constexpr int BlankedColumns = 96;

// Clearing bits 5 and 7 of the character code.
char WithoutBits5And7(char c) { return static_cast<char>(static_cast<unsigned char>(c) & 95); }

bool IsBadName(const std::string& name) { return BadFileNameForm(name) || BadFileNameCharacter(name); }

char ChosenDrive() { return programState.driveLetter.empty() ? 'A' : programState.driveLetter[0]; }

// Asks for the name at the cursor, upper-cases it and keeps it as the base name.
std::string AskFileName(const char* prompt) {
  programState.fileBaseName = UpperCaseName(InputText(prompt, QuestionMark::No));
  return programState.fileBaseName;
}

void ShowMessageForThreeSeconds(const char* message) {
  PrintText(Stream::Screen, message, TextEnd::EndLine);
  PauseSeconds(3);
}

// A name the catalogue can show in its 8 + 3 cell: printable, one base name of at
// most 8 characters without a point, and an extension of at most 3. Longer names
// cannot be typed at the name prompt, so listing them would only mislead.
bool FitsCatalogueCell(const std::string& name) {
  for (char c : name) {
    if (c < ' ' || c > '~') return false;
  }
  const std::size_t point = name.rfind('.');
  const std::string base = name.substr(0, point);
  const std::size_t extension = point == std::string::npos ? 0 : name.size() - point - 1;
  return !base.empty() && base.size() <= BaseNameCells && base.find('.') == std::string::npos &&
         extension <= ExtensionCells;
}

std::string CatalogueCell(const DirectoryEntry& entry) {
  const std::size_t point = entry.name.rfind('.');
  std::string cell = entry.name.substr(0, point);
  cell.resize(BaseNameCells, ' ');
  std::string extension = point == std::string::npos ? "" : entry.name.substr(point);
  extension.resize(ExtensionCells + 1, ' ');
  cell += extension;
  cell += entry.isDirectory ? "<DIR> " : "      ";
  return cell;
}

// The CREATE FILE dialogue once through: true when it is done (written or STOP),
// false when it starts again.
bool CreateFileOnce() {
  ClearScreen();
  MoveCursorRow(2);
  AskDriveLetter("Which drive do you want to create the file on? (A, B, C or D) ");
  MoveCursorRow(22);
  PrintText(Stream::Screen, "TYPE STOP TO RETURN TO THE MENU", TextEnd::EndLine);
  MoveCursorRow(10);
  const std::string name = AskFileName("INPUT FILE NAME ");
  if (name == StopName) return true;
  if (IsBadName(name)) {
    ShowMessageForThreeSeconds(ReenterNameMessage);
    return false;
  }

  const std::string fileName = name + RunFileExtension;
  std::string existing;
  const DiskResult test = CurrentDisk().FindFile(ChosenDrive(), fileName, existing);
  if (!test.Failed()) {
    ShowMessageForThreeSeconds(FileExistsMessage);
    return false;
  }
  const DialogueStep afterTest = RecoverDiskError(test, DiskPhase::CreateExistenceTest);
  if (afterTest != DialogueStep::WriteTheFile) return afterTest == DialogueStep::GiveUp;

  const DiskResult written = WriteRunFile(ChosenDrive(), fileName);
  if (!written.Failed()) return true;
  // Another program took the name after the test: it is never replaced.
  if (written.condition == DiskCondition::FileExists) {
    ShowMessageForThreeSeconds(FileExistsMessage);
    return false;
  }
  return RecoverDiskError(written, DiskPhase::CreateWriting) == DialogueStep::GiveUp;
}

// The name question of READ FILES at row r, asked until the name passes the
// tests; a refused name leaves the reply on the screen under the new prompt.
std::string AskNameToRead(int r) {
  for (;;) {
    MoveCursor(25, 1);
    PrintText(Stream::Screen, "TYPE STOP TO RETURN TO THE MENU.", TextEnd::SameLine);
    MoveCursor(r, 1);
    const std::string name = AskFileName("INPUT FILE NAME (WITHOUT .DAT):");
    if (!IsBadName(name)) return name;
    ShowMessageForThreeSeconds(ReenterNameMessage);
    MoveCursor(r + 1, 1);
    PrintText(Stream::Screen, std::string(BlankedColumns, ' '), TextEnd::EndLine);
  }
}

// STOP, or giving up at a disk error's wait: READ FILES ends with its slot
// given back.
bool GiveBackSlot() {
  --programState.fileCount;
  return true;
}

// After a failed step of READ FILES: false to start again, true when given up.
bool RecoveredOrGivenUp(const DiskResult& failure, DiskPhase phase) {
  return RecoverDiskError(failure, phase) == DialogueStep::GiveUp && GiveBackSlot();
}

// The READ FILES dialogue once through for slot k: true when it is done.
bool ReadFilesOnce(int k) {
  ClearScreen();
  PrintText(Stream::Screen, "READ FILES", TextEnd::EndLine);
  MoveCursorRow(2);
  AskDriveLetter("Which drive do you want to read the file from? (A, B, C or D) ");
  MoveCursorRow(3);
  PrintText(Stream::Screen, "DO YOU WISH TO SEE THE CATALOG", TextEnd::EndLine);
  const std::string reply = InputText("(Y/ES,N/O)? ", QuestionMark::No);
  const char answer = WithoutBits5And7(reply.empty() ? ' ' : reply[0]);
  if (answer != 'Y' && answer != 'N') return false;

  ClearScreen();
  int r = NamePromptRow;
  if (answer == 'Y') {
    const DiskResult listed = ListFiles(programState.driveLetter + "*" + RunFileExtension);
    if (listed.Failed()) return RecoveredOrGivenUp(listed, DiskPhase::ReadCatalogue);
    r = CursorRow();
  }
  const std::string name = AskNameToRead(r);
  if (name == StopName) return GiveBackSlot();

  std::string path;
  const DiskResult found = CurrentDisk().FindFile(ChosenDrive(), name + RunFileExtension, path);
  if (found.Failed()) return RecoveredOrGivenUp(found, DiskPhase::ReadOpening);
  const DiskResult read = ReadRunFile(path, k);
  if (read.Failed()) {
    return RecoveredOrGivenUp(
        read, read.condition == DiskCondition::FileNotFound ? DiskPhase::ReadOpening : DiskPhase::ReadReading);
  }
  // A file refused for lack of room gave its slot back and names nothing.
  if (programState.fileCount == k) programState.heldRuns[static_cast<std::size_t>(k)].name = name;
  return true;
}

}  // namespace

void AskDriveLetter(std::string_view prompt) {
  for (;;) {
    const std::string reply = InputText(prompt, QuestionMark::No);
    const char letter = WithoutBits5And7(reply.empty() ? ' ' : reply[0]);
    if (letter >= 'A' && letter <= 'D') {
      programState.driveLetter = std::string(1, letter) + ":";
      return;
    }
  }
}

std::string UpperCaseName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (static_cast<unsigned char>(c) > '?') c = WithoutBits5And7(c);
  }
  return upper;
}

DiskResult ListFiles(std::string_view pattern) {
  const char drive = pattern.empty() ? 'A' : pattern[0];
  const std::string_view names = pattern.size() > 2 ? pattern.substr(2) : std::string_view{};
  DriveListing listing;
  if (DiskResult listed = CurrentDisk().ListDrive(drive, names, listing); listed.Failed()) return listed;

  PrintText(Stream::Screen, std::string(1, drive) + ":\\", TextEnd::EndLine);
  bool anyShown = false;
  for (const DirectoryEntry& entry : listing.entries) {
    if (!FitsCatalogueCell(entry.name)) continue;
    anyShown = true;
    PrintText(Stream::Screen, CatalogueCell(entry), TextEnd::SameLine);
    if (PageColumns - CursorColumn() + 1 <= CatalogueCellWidth) EndLine(Stream::Screen);
  }
  if (!anyShown) {
    return Failure(DiskCondition::FileNotFound, "list", std::string(pattern), "no file matches");
  }
  EndLine(Stream::Screen);
  PrintNumber(Stream::Screen, static_cast<double>(listing.freeBytes), Separator::None);
  PrintText(Stream::Screen, "Bytes free", TextEnd::EndLine);
  return {};
}

void CreateFileDialog() {
  // A file of no run would be one that READ FILES refuses.
  if (!RunAtHand()) {
    ClearScreen();
    ShowMessageForThreeSeconds(NoRunToWriteMessage);
    return;
  }
  while (!CreateFileOnce()) {
  }
}

void ReadFilesDialog() {
  const int k = programState.fileCount;
  while (!ReadFilesOnce(k)) {
  }
}

void NextFileSlot() {
  ProgramState& s = programState;
  ++s.fileCount;
  s.anotherFileRead = true;
  if (s.fileCount > HeldFileLimit) {
    PrintText(Stream::Screen, TooManyFilesMessage, TextEnd::EndLine);
    s.fileCount = HeldFileLimit;
    return;
  }
  ReadFilesDialog();
}

}  // namespace moundex
