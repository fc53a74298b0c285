#include "moundex/present/screen_image_save.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/files/disk_recovery.h"
#include "moundex/files/platform/disk.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/screen_image.h"

namespace moundex {

namespace {

ImageErrorHandling imageErrorHandling = ImageErrorHandling::Off;

constexpr const char* SaveQuestion = "Do you want to save the graphics screen? (Y[es] N[o]) ";
constexpr const char* ImageDrivePrompt = "Which drive do you want to save the file on? (A, B, C or D) ";
constexpr const char* ImageNamePrompt = "File to save the graphics under (without .pic) ";
constexpr const char* BadImageNameMessage =
    "Please reenter the filename without any of the special characters and no longer than eight characters long";
constexpr std::string_view PngExtension = ".png";

// Writes the text character by character: it wraps at column 80 but is not
// moved to the next row first when it does not fit.
void PrintFlowing(std::string_view text) {
  for (const char c : text) PrintText(Stream::Screen, std::string(1, c), TextEnd::SameLine);
}

// Writes the message of the failure's entry, removes what this save left when
// the disk is full, waits, and throws where the program goes on. A failure
// without an entry writes its number and one line with its file and reason, and
// the save's dialogue starts again from the drive; Esc at the wait gives up.
[[noreturn]] void HandleImageDiskError(const DiskResult& failure, char drive,
                                       const std::vector<std::string>& writtenNow) {
  const ImageErrorResponse response = ImageErrorFor(failure.Code(), imageErrorHandling);
  if (response.continuation == ImageErrorContinuation::EndProgram) throw DiskFailure(failure.Describe());
  if (response.deletePartialFiles) {
    for (const std::string& name : writtenNow) CurrentDisk().RemoveFile(drive, name);
  }
  if (!response.message.empty()) PrintText(Stream::Screen, response.message, TextEnd::EndLine);
  if (response.writeCode) PrintNumber(Stream::Screen, failure.ShownCode(), Separator::EndLine);
  if (response.reportFailure) PrintText(Stream::Screen, OneLineReport(failure, UnhandledFailureTail), TextEnd::EndLine);
  if (response.waitForKey && !WaitForKeyOrGiveUp()) {
    throw ImageSaveRestart{ImageErrorContinuation::GiveUp, CursorRow()};
  }
  throw ImageSaveRestart{response.continuation, CursorRow()};
}

void AskImageDrive() {
  for (;;) {
    MoveCursor(1, 1);
    const std::string reply = InputText(ImageDrivePrompt, QuestionMark::No);
    if (reply.empty()) continue;
    // Bits 5 and 7 cleared, as in the run-file dialogues.
    const char letter = UpperCaseName(reply.substr(0, 1))[0];
    if (letter >= 'A' && letter <= 'D') {
      programState.driveLetter = std::string(1, letter) + ":";
      return;
    }
  }
}

// The catalogue lists the images of both saves: the match ignores case.
void ListImageFiles() {
  const std::string& drive = programState.driveLetter;
  if (const DiskResult listed = ListFiles(drive + "*.pic"); listed.Failed()) {
    HandleImageDiskError(listed, drive[0], {});
  }
}

constexpr int FromTheDrive = 0;

// Steps from the drive question, or from the name prompt at `nameRow`; false
// when the user gave up at a disk error's wait.
bool AskImageName(int nameRow) {
  for (;;) {
    try {
      if (nameRow == FromTheDrive) {
        ClearScreen();
        AskImageDrive();
        ListImageFiles();
        nameRow = CursorRow();
      }
      MoveCursor(nameRow, 1);
      programState.fileBaseName = InputText(ImageNamePrompt, QuestionMark::No);
      const std::string& name = programState.fileBaseName;
      if (!BadFileNameForm(name) && !BadFileNameCharacter(name)) return true;
      PrintText(Stream::Screen, BadImageNameMessage, TextEnd::EndLine);
      PauseSeconds(3);
      nameRow = FromTheDrive;
    } catch (const ImageSaveRestart& restart) {
      if (restart.continuation == ImageErrorContinuation::GiveUp) return false;
      // No name has been typed yet when the catalogue fails for any other reason
      // than finding no image: the dialogue begins again with the drive.
      nameRow = restart.continuation == ImageErrorContinuation::AskNameAgain ? restart.nameRow : FromTheDrive;
    }
  }
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether the drive holds an entry of exactly this name that is not a regular
// file (a folder, a FIFO, a device, a dangling link): it is never replaced.
bool NameTakenByOtherThanAFile(char drive, const std::string& name) {
  DriveListing listing;
  if (CurrentDisk().ListDrive(drive, name, listing).Failed()) return false;
  const bool present = std::any_of(listing.entries.begin(), listing.entries.end(),
                                   [&](const DirectoryEntry& entry) { return entry.name == name; });
  if (!present) return false;
  std::string path;
  const bool regular = !CurrentDisk().FindFile(drive, name, path).Failed() && path.size() > name.size() &&
                       path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0;
  return !regular;
}

// Writes the PNG copy of the page; the reason when it was not written.
std::optional<std::string> WritePngCopy(char drive, const std::string& pngName) {
  if (NameTakenByOtherThanAFile(drive, pngName)) return std::string("its name is not a regular file");
  std::vector<std::uint8_t> png;
  try {
    png = PagePngBytes(Page());
  } catch (const std::exception& failure) {
    return std::string(failure.what());
  }
  const DiskResult written = CurrentDisk().WriteFile(drive, pngName, AsText(png), WriteMode::ReplaceExisting);
  if (written.Failed()) return written.reason;
  return std::nullopt;
}

// One row: the notice loses the end of its reason rather than wrap.
std::string PngNotWrittenNotice(const std::string& pngName, const std::string& why) {
  std::string notice = "The PNG copy " + pngName + " was not written: " + why;
  if (notice.size() > static_cast<std::size_t>(PageColumns - 1))
    notice.resize(static_cast<std::size_t>(PageColumns - 1));
  return notice;
}

}  // namespace

void SetImageErrorHandling(ImageErrorHandling handling) { imageErrorHandling = handling; }
ImageErrorHandling CurrentImageErrorHandling() { return imageErrorHandling; }

std::string AskSaveAnswer(SaveQuestionRepeat repeat) {
  for (;;) {
    PrintFlowing(SaveQuestion);
    SetCursorVisible(true);
    // Bits 5 and 7 cleared: a lower-case letter is taken as its capital.
    const char key = UpperCaseName(std::string(1, GetKey()))[0];
    if (key == 'Y' || key == 'N') {
      const std::string answer(1, key);
      PrintText(Stream::Screen, answer, TextEnd::EndLine);
      return answer;
    }
    if (repeat == SaveQuestionRepeat::OverItself) MoveCursorColumn(1);
  }
}

bool AskImageFileName() { return AskImageName(FromTheDrive); }

bool AskImageFileNameAt(int row) { return AskImageName(row); }

std::string PngCopyName(const std::string& imageName) { return imageName + std::string(PngExtension); }

void SaveScreenImage(const std::string& fullName) {
  const char drive = fullName.empty() ? 'A' : fullName[0];
  const std::string name = fullName.size() > 2 ? fullName.substr(2) : std::string{};
  if (DiskResult image =
          CurrentDisk().WriteFile(drive, name, AsText(ScreenImageBytes(Page())), WriteMode::ReplaceExisting);
      image.Failed()) {
    HandleImageDiskError(image, drive, {});
  }
  // The image is kept whatever becomes of its PNG.
  if (const std::optional<std::string> why = WritePngCopy(drive, PngCopyName(name))) {
    PrintText(Stream::Screen, PngNotWrittenNotice(PngCopyName(name), *why), TextEnd::EndLine);
    PauseSeconds(3);
  }
}

}  // namespace moundex
