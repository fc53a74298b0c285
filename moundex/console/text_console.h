// The text console of moundex: an 80 x 25 grid of 8 x 14 cells over the
// 640 x 350 graphics page, the keyboard, the numeric formats, prompted input and
// the output streams (the screen, channel 1 on "SCRN:" or "LPT1:", and the
// printer stream). Rows and columns count from 1.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "moundex/console/screen_page.h"

namespace moundex {

enum class Stream {
  Screen,        // the screen itself: prompts, menus, messages
  PrintChannel,  // channel 1, open on "SCRN:" (the screen) or "LPT1:" (the printer)
  Printer,       // the printer stream: headings and page ejects
};

enum class Separator {
  None,     // continue on the same line
  EndLine,  // end the line
  Zone,     // continue at the next print zone (15, 29, 43, 57)
};

// Whether PrintText ends the line after its text.
enum class TextEnd { SameLine, EndLine };

// Whether a prompt is followed by "? ".
enum class QuestionMark { No, Yes };

// After Enter: the line is ended, or the cursor stays after the reply.
enum class AfterReply { EndLine, KeepLine };

inline constexpr int ScrollingRows = 24;  // rows 1 to 24 scroll; row 25 is fixed

inline constexpr char CursorLeftCharacter = 29;  // moves the screen cursor left
inline constexpr char PageEjectCharacter = 12;   // ejects the printer page

// Screen and cursor.
void ClearScreen();
void MoveCursor(int row, int column);
void MoveCursorRow(int row);        // keeps the column
void MoveCursorColumn(int column);  // keeps the row
void SetTextColour(int colour);
int CursorRow();
int CursorColumn();
void SetCursorVisible(bool visible);

// Output on a stream; see the fit and wrap rules in text_console.cpp.
void PrintText(Stream stream, std::string_view text, TextEnd end);
void PrintNumber(Stream stream, double number, Separator separator);
// PrintFormatted does not end the line; callers end it with EndLine.
void PrintFormatted(Stream stream, std::string_view picture, std::initializer_list<double> numbers);
void TabTo(Stream stream, int column);
void PrintSpaces(Stream stream, int count);
void EndLine(Stream stream);  // PrintText(stream, "", TextEnd::EndLine)

// Free numeric format without the trailing space (" 6", " .15", "-2.5", " 1D+16").
std::string NumberText(double number);
// The same text appended to `out`, for writers of many numbers.
void AppendNumberText(std::string& out, double number);
// The text PrintFormatted writes for one picture and its numbers.
std::string FormatPicture(std::string_view picture, std::initializer_list<double> numbers);

// The number written at the start of `text`: an optional sign, digits with an
// optional point, and an exponent introduced by "E" or "D" when digits follow it.
struct LeadingNumber {
  std::size_t length = 0;   // characters taken; 0 when the text starts with no number
  bool outOfRange = false;  // beyond the range of a double (value is then 0)
  double value = 0;
};
LeadingNumber ReadLeadingNumber(std::string_view text);

// Prompted input. The prompt is written at the cursor, followed by "? " when asked
// for; the typed line is echoed with Backspace editing; the line is ended after
// Enter unless it is kept. A reply that is not one item gets "Redo from start".
double InputNumber(std::string_view prompt, QuestionMark questionMark, AfterReply after = AfterReply::EndLine);
std::string InputText(std::string_view prompt, QuestionMark questionMark, AfterReply after = AfterReply::EndLine);

// Keyboard. GetKey waits and does not echo; PollKey never waits and returns ""
// when no key is waiting.
char GetKey();
std::string PollKey();

// Channel 1: ClosePrintChannel, then OpenPrintChannel("SCRN:") or ("LPT1:").
// Closing it on the printer ends the print job (PrinterFailure when the printer
// fails); ClosePrintChannelWithinJob leaves the job open for the rest of a
// printout made of several parts, which EndPrintJob then prints as one job.
void OpenPrintChannel(std::string_view device);
void ClosePrintChannel();
void ClosePrintChannelWithinJob();
void EndPrintJob();
bool PrintChannelOnPrinter();

// Routines of the program.
void PrintCentred(std::string_view text);
// The text at row and column of the screen, the cursor left after it.
void PrintAt(int row, int column, std::string_view text);
// Whether a number typed at a menu is a whole number from low to high.
bool IsWholeNumberIn(double number, int low, int high);
void WaitKey();
void PauseSeconds(double seconds);

// Presentation: hand the page to the display now (at every wait for input this
// happens by itself), or only when the last presentation is older than the
// display's refresh interval (used by long computations to show progress).
// A presentation found not yet due is looked for again only after this many
// more changes of the page (a computation changes it once a value), so that
// the clock is not read after every value; one due comes that many values late
// at most, and never more than one comes in a refresh interval.
inline constexpr int ChangesBetweenClockReads = 8;
void PresentScreen();
void PresentScreenIfDue();

}  // namespace moundex
