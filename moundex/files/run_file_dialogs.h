// CREATE FILE and READ FILES: the drive and name questions, the catalogue, and
// the restarts the disk error recovery asks for.
#pragma once

#include <string>
#include <string_view>

#include "moundex/files/platform/disk.h"

namespace moundex {

// What CREATE FILE shows for a name a file has already, in any case.
inline constexpr const char* FileExistsMessage = "FILE ALREADY EXISTS. PLEASE RENAME.";

// Writes the run just computed; returns when it is written or the user types STOP.
void CreateFileDialog();
// Reads a run file into held slot fileCount; returns when it is read, refused for
// lack of room, or the user types STOP (which gives the slot back).
void ReadFilesDialog();
// A further slot for READ ANOTHER FILE; refuses an eleventh file with its
// message, otherwise runs READ FILES for the new slot.
void NextFileSlot();

// Asks until the reply starts with A to D (either case); sets driveLetter.
void AskDriveLetter(std::string_view prompt);
// Every character above "?" loses bits 5 and 7: lower-case letters become capitals.
std::string UpperCaseName(std::string_view name);
// The catalogue of the drive and pattern (for example "A:*.DAT") from the cursor;
// FileNotFound when no entry matches, or the failure of the drive.
DiskResult ListFiles(std::string_view pattern);

}  // namespace moundex
