// Keeping a picture: the save question, the name dialogue of the comparison
// display, the writing of the screen image with its PNG beside it, and what a
// disk error during these steps leads to.
#pragma once

#include <string>

#include "moundex/present/image_errors.h"

namespace moundex {

// Thrown by the image error handling in place of the failed disk operation and
// caught by the loop of the display that saves: draw the picture again and save
// it again, or first ask for the name at `nameRow`.
struct ImageSaveRestart {
  ImageErrorContinuation continuation = ImageErrorContinuation::RedrawPicture;
  int nameRow = 1;
};

void SetImageErrorHandling(ImageErrorHandling handling);
ImageErrorHandling CurrentImageErrorHandling();

enum class SaveQuestionRepeat {
  OverItself,  // after another key the question is written again from column 1
  AfterItself, // ... where the cursor stands, after the first one
};
// "Do you want to save the graphics screen? (Y[es] N[o]) " until Y or N (either
// case); returns "Y" or "N", which is written after the question.
std::string AskSaveAnswer(SaveQuestionRepeat repeat);

// The drive, the catalogue of "*.pic" and the name, into driveLetter and
// fileBaseName; a refused name starts again with the drive.
void AskImageFileName();
// The same from the name prompt at `row` (after "There are no graphics files").
void AskImageFileNameAt(int row);

// Writes the page as the screen image `fullName` (drive, colon, base name and
// ".pic" or ".PIC") and as the PNG of the same base name and ".png", each
// replacing a file of its name. A failure goes to the image error handling.
void SaveScreenImage(const std::string& fullName);

}  // namespace moundex
