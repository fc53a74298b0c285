// Keeping a picture: the save question, the name dialogue of the comparison
// display, the writing of the screen image with its PNG beside it, and what a
// disk error during these steps leads to.
#pragma once

#include <string>

#include "moundex/present/image_errors.h"

namespace moundex {

// Thrown by the image error handling in place of the failed disk operation and
// caught by the loop of the display that saves: draw the picture again and save
// it again, first ask for the name at `nameRow` or the drive, or give up.
struct ImageSaveRestart {
  ImageErrorContinuation continuation = ImageErrorContinuation::RedrawPicture;
  int nameRow = 1;
};

void SetImageErrorHandling(ImageErrorHandling handling);
ImageErrorHandling CurrentImageErrorHandling();

enum class SaveQuestionRepeat {
  OverItself,   // after another key the question is written again from column 1
  AfterItself,  // ... where the cursor stands, after the first one
};
// "Do you want to save the graphics screen? (Y[es] N[o]) " until Y or N (either
// case); returns "Y" or "N", which is written after the question.
std::string AskSaveAnswer(SaveQuestionRepeat repeat);

// The drive, the catalogue of "*.pic" and the name, into driveLetter and
// fileBaseName; a refused name starts again with the drive. False when the user
// gave up at a disk error's wait (Esc).
bool AskImageFileName();
// The same from the name prompt at `row` (after "There are no graphics files").
bool AskImageFileNameAt(int row);

// The PNG beside a screen image: its whole name and ".png" (mound.pic.png), so
// that the two displays' saves and a user's own files never share one.
std::string PngCopyName(const std::string& imageName);

// Writes the page as the screen image `fullName` (drive, colon, base name and
// ".pic" or ".PIC"), replacing a file of its name; a failure goes to the image
// error handling. Then the PNG copy beside it, replacing only a regular file:
// when it cannot be written the image stays, and a one-line notice says why.
void SaveScreenImage(const std::string& fullName);

}  // namespace moundex
