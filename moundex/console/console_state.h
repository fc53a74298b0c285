// The console's own state and the helpers its source files share: the installed
// display and printer, the screen cursor and the columns of the printed streams.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "moundex/console/display.h"

namespace moundex {

enum class ChannelDevice { Closed, Screen, Printer };

struct ConsoleState {
  std::unique_ptr<Display> display;
  std::unique_ptr<PrinterOutput> printer;
  // The screen cursor. Column 81 means the row is full: the next character
  // continues on the next row, and ending the line only moves down once.
  int row = 1;
  int column = 1;
  int colour = 2;
  ChannelDevice channel = ChannelDevice::Closed;
  int channelPrinterColumn = 1;  // channel 1 on "LPT1:"
  int printerStreamColumn = 1;
  // Printed text not yet closed by EndJob, so that shutting down can end it.
  bool printJobOpen = false;
  std::chrono::steady_clock::time_point lastPresent{};
  std::uint64_t lastPresentedVersion = ~std::uint64_t{0};
  // Page changes PresentScreenIfDue lets pass before it reads the clock again.
  int changesBeforeClockRead = 0;
};

ConsoleState& Console();

// One character on the screen at the cursor (wrap rule, character 29).
void WriteScreenCharacter(char character);
// Moves the cursor back over the last echoed character and blanks its cell.
void EraseScreenCharacter();

// The reply parsers of the prompted input: the value, or nothing when the reply
// must be typed again.
std::optional<double> ParseNumberReply(std::string_view line);
std::optional<std::string> ParseTextReply(std::string_view line);

}  // namespace moundex
