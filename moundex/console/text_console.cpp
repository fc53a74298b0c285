// The text console: the screen cursor over the page's text cells, the printed
// streams, the keyboard and the presentation of the page.
#include "moundex/console/text_console.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "moundex/console/console_state.h"
#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"

namespace moundex {

namespace {

// Used when no display was installed: nothing is shown and no key ever comes.
class FallbackDisplay : public Display {
 public:
  void Present(const ScreenPage&) override {}
  int WaitForKey() override { throw InputEnded("no display is installed, so no key can be typed"); }
  int PollForKey() override { return -1; }
  // Nothing is shown, so there is no message to leave readable.
  void Sleep(double) override {}
};

// Used when no printer was installed: printed text is dropped.
class DiscardingPrinter : public PrinterOutput {
 public:
  void Write(const std::string&) override {}
  void EndJob() override {}
};

constexpr std::array<int, 4> PrintZones = {15, 29, 43, 57};

void MirrorCursor() {
  ConsoleState& console = Console();
  ScreenPage& page = Page();
  const int shownColumn = std::min(console.column, PageColumns);
  if (page.cursorRow != console.row || page.cursorColumn != shownColumn) {
    page.cursorRow = console.row;
    page.cursorColumn = shownColumn;
    ++page.version;
  }
}

void ScreenNewLine() {
  ConsoleState& console = Console();
  if (console.row == ScrollingRows) {
    Page().ScrollUp(1, ScrollingRows);
  } else if (console.row < ScrollingRows) {
    ++console.row;
  }
  // Row 25 lies outside the scrolling area: its line ends return to its start.
  console.column = 1;
  MirrorCursor();
}

bool IsOnScreen(Stream stream) {
  switch (stream) {
    case Stream::Screen:
      return true;
    case Stream::Printer:
      return false;
    case Stream::PrintChannel:
      break;
  }
  switch (Console().channel) {
    case ChannelDevice::Screen:
      return true;
    case ChannelDevice::Printer:
      return false;
    case ChannelDevice::Closed:
      break;
  }
  throw std::logic_error("output on channel 1, which is not open");
}

// Writes one stream's characters and line ends. Printed text is collected and
// handed to the printer in one piece when the operation ends.
class StreamWriter {
 public:
  explicit StreamWriter(Stream stream) : onScreen_(IsOnScreen(stream)) {
    ConsoleState& console = Console();
    column_ = onScreen_ ? &console.column
                        : (stream == Stream::Printer ? &console.printerStreamColumn : &console.channelPrinterColumn);
  }

  int Column() const { return *column_; }

  void Put(char character) {
    if (onScreen_) {
      WriteScreenCharacter(character);
      return;
    }
    if (character == PageEjectCharacter || character == CursorLeftCharacter) {
      printed_ += character;  // control characters go to the printer as they are
      return;
    }
    if (*column_ > PageColumns) NewLine();
    printed_ += character;
    ++*column_;
  }

  void Text(std::string_view text) {
    for (char c : text) Put(c);
  }

  // Fit rule: a piece that does not fit in the rest of the row starts a new row,
  // unless the row is still empty.
  void Fitted(std::string_view text) {
    const int columnsLeft = PageColumns - Column() + 1;
    if (static_cast<int>(text.size()) > columnsLeft && Column() != 1) NewLine();
    Text(text);
  }

  void NewLine() {
    if (onScreen_) {
      ScreenNewLine();
      return;
    }
    printed_ += '\n';
    *column_ = 1;
  }

  void Spaces(int count) {
    for (int i = 0; i < count; ++i) Put(' ');
  }

  void Flush() {
    if (printed_.empty()) return;
    CurrentPrinter().Write(printed_);
    Console().printJobOpen = true;
    printed_.clear();
  }

 private:
  bool onScreen_;
  int* column_;
  std::string printed_;
};

bool SameDevice(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) == y; });
}

}  // namespace

ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

// ---- Display and printer ----

void InstallDisplay(std::unique_ptr<Display> display) { Console().display = std::move(display); }

void InstallPrinter(std::unique_ptr<PrinterOutput> printer) {
  Console().printer = std::move(printer);
  Console().printJobOpen = false;
}

Display& CurrentDisplay() {
  ConsoleState& console = Console();
  if (!console.display) console.display = std::make_unique<FallbackDisplay>();
  return *console.display;
}

PrinterOutput& CurrentPrinter() {
  ConsoleState& console = Console();
  if (!console.printer) console.printer = std::make_unique<DiscardingPrinter>();
  return *console.printer;
}

void ShutDownConsole() {
  ConsoleState& console = Console();
  // The display goes (and a terminal is restored) even when the last job fails.
  struct DisplayRelease {
    ~DisplayRelease() { Console().display.reset(); }
  } displayRelease;
  if (console.channel == ChannelDevice::Printer) {
    ClosePrintChannel();
  } else {
    EndPrintJob();
  }
}

void ResetConsole() {
  ConsoleState& console = Console();
  Page().Clear();
  Page().cursorVisible = false;
  console.row = 1;
  console.column = 1;
  console.colour = ForegroundColour;
  console.channel = ChannelDevice::Closed;
  console.channelPrinterColumn = 1;
  console.printerStreamColumn = 1;
  console.printJobOpen = false;
  console.lastPresentedVersion = ~std::uint64_t{0};
  console.lastPresent = {};
  console.changesBeforeClockRead = 0;
  MirrorCursor();
}

// ---- Screen and cursor ----

void WriteScreenCharacter(char character) {
  ConsoleState& console = Console();
  if (character == CursorLeftCharacter) {
    if (console.column > 1) {
      --console.column;
    } else if (console.row > 1 && console.row <= ScrollingRows) {
      --console.row;
      console.column = PageColumns;
    }
    MirrorCursor();
    return;
  }
  if (character == PageEjectCharacter) return;        // a page eject means nothing on the screen
  if (console.column > PageColumns) ScreenNewLine();  // wrap rule
  Page().WriteCell(console.row, console.column, character, console.colour);
  ++console.column;
  MirrorCursor();
}

void EraseScreenCharacter() {
  ConsoleState& console = Console();
  if (console.column > 1) {
    --console.column;
  } else if (console.row > 1 && console.row <= ScrollingRows) {
    --console.row;
    console.column = PageColumns;
  } else {
    return;
  }
  Page().WriteCell(console.row, console.column, ' ', console.colour);
  MirrorCursor();
}

void ClearScreen() {
  Page().Clear();
  Console().row = 1;
  Console().column = 1;
  MirrorCursor();
}

void MoveCursor(int row, int column) {
  if (row < 1 || row > PageRows || column < 1 || column > PageColumns) {
    throw std::out_of_range("cursor position " + std::to_string(row) + "," + std::to_string(column) +
                            " lies outside the 25 x 80 screen");
  }
  Console().row = row;
  Console().column = column;
  MirrorCursor();
}

void MoveCursorRow(int row) { MoveCursor(row, CursorColumn()); }

void MoveCursorColumn(int column) { MoveCursor(CursorRow(), column); }

void SetTextColour(int colour) {
  if (colour < 0 || colour > 15) throw std::out_of_range("text colour " + std::to_string(colour) + " is not 0 to 15");
  Console().colour = colour;
}

int CursorRow() { return Console().row; }

int CursorColumn() { return std::min(Console().column, PageColumns); }

void SetCursorVisible(bool visible) {
  ScreenPage& page = Page();
  if (page.cursorVisible != visible) {
    page.cursorVisible = visible;
    ++page.version;
  }
}

// ---- Output on a stream ----

void PrintText(Stream stream, std::string_view text, TextEnd end) {
  StreamWriter writer(stream);
  writer.Fitted(text);
  if (end == TextEnd::EndLine) writer.NewLine();
  writer.Flush();
}

void PrintNumber(Stream stream, double number, Separator separator) {
  StreamWriter writer(stream);
  writer.Fitted(NumberText(number) + " ");
  if (separator == Separator::EndLine) {
    writer.NewLine();
  } else if (separator == Separator::Zone) {
    const int column = writer.Column();
    const auto zone = std::find_if(PrintZones.begin(), PrintZones.end(), [column](int z) { return z > column; });
    if (column >= PrintZones.back() || zone == PrintZones.end()) {
      writer.NewLine();
    } else {
      writer.Spaces(*zone - column);
    }
  }
  writer.Flush();
}

void PrintFormatted(Stream stream, std::string_view picture, std::initializer_list<double> numbers) {
  StreamWriter writer(stream);
  writer.Fitted(FormatPicture(picture, numbers));
  writer.Flush();
}

void TabTo(Stream stream, int column) {
  const int target = std::clamp(column, 1, PageColumns);
  StreamWriter writer(stream);
  if (writer.Column() > target) writer.NewLine();
  writer.Spaces(target - writer.Column());
  writer.Flush();
}

void PrintSpaces(Stream stream, int count) {
  StreamWriter writer(stream);
  writer.Spaces(count);
  writer.Flush();
}

void EndLine(Stream stream) { PrintText(stream, "", TextEnd::EndLine); }

// ---- Keyboard ----

char GetKey() {
  PresentScreen();
  return static_cast<char>(CurrentDisplay().WaitForKey());
}

std::string PollKey() {
  // Polling loops would otherwise never show what they wait for.
  PresentScreenIfDue();
  const int key = CurrentDisplay().PollForKey();
  if (key < 0) return "";
  return std::string(1, static_cast<char>(key));
}

// ---- Channel 1 ----

void OpenPrintChannel(std::string_view device) {
  ClosePrintChannel();
  ConsoleState& console = Console();
  if (SameDevice(device, "SCRN:")) {
    console.channel = ChannelDevice::Screen;
  } else if (SameDevice(device, "LPT1:")) {
    console.channel = ChannelDevice::Printer;
    console.channelPrinterColumn = 1;
  } else {
    throw std::invalid_argument("channel 1 cannot be opened on device \"" + std::string(device) + "\"");
  }
}

void ClosePrintChannelWithinJob() {
  ConsoleState& console = Console();
  if (console.channel == ChannelDevice::Printer) {
    // A line printer prints a line only when it is ended.
    if (console.channelPrinterColumn != 1) CurrentPrinter().Write("\n");
    console.channelPrinterColumn = 1;
    console.printJobOpen = true;
  }
  console.channel = ChannelDevice::Closed;
}

void EndPrintJob() {
  ConsoleState& console = Console();
  if (!console.printJobOpen) return;
  // Marked ended first: a printer that fails has taken the job back whole.
  console.printJobOpen = false;
  CurrentPrinter().EndJob();
}

void ClosePrintChannel() {
  const bool onPrinter = Console().channel == ChannelDevice::Printer;
  // Closed before the job ends: a printer that fails leaves the channel closed.
  ClosePrintChannelWithinJob();
  if (onPrinter) {
    Console().printJobOpen = false;
    CurrentPrinter().EndJob();
  }
}

bool PrintChannelOnPrinter() { return Console().channel == ChannelDevice::Printer; }

// ---- Routines of the program ----

void PrintCentred(std::string_view text) {
  // k = 40 - length / 2, a half going to the even integer.
  const int twice = 2 * 40 - static_cast<int>(text.size());
  int spaces = twice / 2;
  if (twice % 2 != 0 && spaces % 2 != 0) ++spaces;
  PrintSpaces(Stream::Screen, std::max(spaces, 0));
  PrintText(Stream::Screen, text, TextEnd::EndLine);
}

void PrintAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  PrintText(Stream::Screen, text, TextEnd::SameLine);
}

bool IsWholeNumberIn(double number, int low, int high) {
  return number >= low && number <= high && number == std::floor(number);
}

void WaitKey() {
  PresentScreen();
  CurrentDisplay().WaitForKey();
  ClearScreen();
}

void PauseSeconds(double seconds) {
  PresentScreen();
  CurrentDisplay().Sleep(seconds);
}

// ---- Presentation ----

void PresentScreen() {
  ConsoleState& console = Console();
  CurrentDisplay().Present(Page());
  console.changesBeforeClockRead = 0;
  console.lastPresent = std::chrono::steady_clock::now();
  console.lastPresentedVersion = Page().version;
}

void PresentScreenIfDue() {
  ConsoleState& console = Console();
  if (Page().version == console.lastPresentedVersion) return;
  // Reading the clock costs a computation more than some of its values do:
  // after a reading that found the presentation not yet due, the next few
  // changes are let pass without one.
  if (console.changesBeforeClockRead > 0) {
    --console.changesBeforeClockRead;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - console.lastPresent >= std::chrono::milliseconds(CurrentDisplay().RefreshIntervalMs())) {
    PresentScreen();
  } else {
    console.changesBeforeClockRead = ChangesBetweenClockReads;
  }
}

}  // namespace moundex
