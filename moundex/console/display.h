// The platform layer under the console: where the page is shown and where keys
// come from. The window, terminal and headless displays implement it, and tests
// install a scripted one.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "moundex/console/screen_page.h"

namespace moundex {

inline constexpr int KeyEnter = '\r';
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyDelete = 127;
// Esc at a disk error's wait gives up the dialogue.
inline constexpr int KeyEscape = 27;

// Raised when the keyboard has no more keys to give (standard input ended in the
// headless display, or a scripted test ran out of keys).
class InputEnded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when the user closes the window: the program ends at once.
class WindowClosed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Display {
 public:
  virtual ~Display() = default;
  // Show the page as it is now.
  virtual void Present(const ScreenPage& page) = 0;
  // Wait for one key and return its character code (KeyEnter for Enter,
  // KeyBackspace or KeyDelete for erasing).
  virtual int WaitForKey() = 0;
  // A waiting key, or -1 when none is waiting; never waits.
  virtual int PollForKey() = 0;
  // Let `seconds` pass (a scripted display returns at once).
  virtual void Sleep(double seconds) = 0;
  // Milliseconds between two presentations while the program computes.
  virtual int RefreshIntervalMs() const { return 40; }
};

// What is known of a failed job: that nothing of it was printed, so printing
// it again prints it once, or only that the printer did not confirm it (a
// spooler that was given all of it and never ended may print it yet).
enum class PrintoutFate { NotPrinted, Unconfirmed };

// Raised when a printer could not print a job.
class PrinterFailure : public std::runtime_error {
 public:
  PrinterFailure(const std::string& printer, const std::string& reason, PrintoutFate fate = PrintoutFate::NotPrinted)
      : std::runtime_error(printer + ": " + reason), printer_(printer), reason_(reason), fate_(fate) {}
  // The printer in words ("the printer file out.txt") and what went wrong.
  const std::string& Printer() const { return printer_; }
  const std::string& Reason() const { return reason_; }
  PrintoutFate Fate() const { return fate_; }

 private:
  std::string printer_;
  std::string reason_;
  PrintoutFate fate_;
};

// Where printed output goes: text with its line ends, in the order written; a job
// ends when channel 1 is closed on the printer or the program ends. A job is
// printed whole at its end or not at all (EndJob throws PrinterFailure), or, when
// the printer took it and did not confirm it, perhaps printed.
class PrinterOutput {
 public:
  virtual ~PrinterOutput() = default;
  virtual void Write(const std::string& text) = 0;
  virtual void EndJob() = 0;
};

// Installs the display and printer the console uses; the console owns them.
void InstallDisplay(std::unique_ptr<Display> display);
void InstallPrinter(std::unique_ptr<PrinterOutput> printer);
Display& CurrentDisplay();
PrinterOutput& CurrentPrinter();
// Ends any open print job and releases the display (restoring a terminal).
void ShutDownConsole();
// Back to the start-up state: cleared page, cursor at 1,1, channel 1 closed.
void ResetConsole();

}  // namespace moundex
