// What the screen image save does after a disk error: the message, whether the
// partly written files go and a key is awaited, and where the program goes on.
// The codes are the disk error codes of the run-file recovery; a failure without
// an entry is written with its own number and reported, and the session goes on.
#pragma once

#include <string>

namespace moundex {

enum class ImageErrorHandling {
  Off,
  Full,                // during the comparison's name dialogue and save
  WithoutDeviceError,  // from the single graphic display's save question on
};

enum class ImageErrorContinuation {
  RedrawPicture,  // draw the same picture again and save it under the same name
  AskNameAgain,   // the name prompt of the comparison dialogue, below the message
  AskDriveAgain,  // no entry: the save's dialogue again from its drive question
  GiveUp,         // Esc at the wait: back to the menu the save was asked from
  EndProgram,     // the handling is off: the program ends with an error report
};

struct ImageErrorResponse {
  std::string message;     // written at the cursor, line ended; empty: none
  bool writeCode = false;  // the code in the free numeric format, line ended
  bool deletePartialFiles = false;
  bool waitForKey = false;
  ImageErrorContinuation continuation = ImageErrorContinuation::EndProgram;
  bool reportFailure = false;  // the failure's file and reason on one line
};

ImageErrorResponse ImageErrorFor(int code, ImageErrorHandling handling);

}  // namespace moundex
