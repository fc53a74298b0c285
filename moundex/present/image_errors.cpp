/*
 * Turns a disk error code and the handling in force into a response record for the caller to carry
 * out; nothing is written, deleted or awaited here. RedrawAfterKey builds the common answer, and
 * codes without a case fall through to one general answer at the end.
 */
#include "moundex/present/image_errors.h"

#include "moundex/files/platform/disk.h"

namespace moundex {

namespace {

// The messages keep the runs of spaces that make them wrap at column 80.
ImageErrorResponse RedrawAfterKey(const char* message) {
  return {message, false, false, true, ImageErrorContinuation::RedrawPicture};
}

}  // namespace

ImageErrorResponse ImageErrorFor(int code, ImageErrorHandling handling) {
  // The default record has no message and continues with EndProgram.
  if (handling == ImageErrorHandling::Off) return {};
  switch (static_cast<DiskCondition>(code)) {
    case DiskCondition::DeviceError:
      // Outside Full handling this leaves the switch and gets the general answer with its code.
      if (handling != ImageErrorHandling::Full) break;
      return RedrawAfterKey("The disk is not formatted in IBM style. Please replace and press any key to     continue");
    case DiskCondition::DiskFull: {
      ImageErrorResponse response = RedrawAfterKey(
          "there is not enough room on the current disk.  Please insert a new formatted    disk and press any key");
      // Only a full disk has its partial files deleted.
      response.deletePartialFiles = true;
      return response;
    }
    case DiskCondition::WriteProtected:
      return RedrawAfterKey("The disk in the current drive is write protected.  Please fix and press any key");
    case DiskCondition::DriveNotReady:
      return RedrawAfterKey(
          "The disk drive door is open or there is no disk in the drive please fix and     press any key");
    case DiskCondition::MediaError:
      return RedrawAfterKey(
          "The disk in the current drive cannot be written to by the IBM please fix and    press any key");
    case DiskCondition::FileNotFound:
      // No key is awaited: the name prompt follows directly.
      return {"There are no graphics files", false, false, false, ImageErrorContinuation::AskNameAgain};
    default:
      break;
  }
  ImageErrorResponse unhandled;
  unhandled.writeCode = true;
  unhandled.reportFailure = true;
  unhandled.waitForKey = true;
  unhandled.continuation = ImageErrorContinuation::AskDriveAgain;
  return unhandled;
}

}  // namespace moundex
