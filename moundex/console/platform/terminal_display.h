// The page on a text terminal through ncursesw: text cells as characters in the
// text colour, drawn pixels as braille dots (2 x 4 dots per 8 x 14 cell) in
// their colours. Only cells that changed since the last presentation are
// written, and the terminal is restored on every way out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "moundex/console/display.h"

namespace moundex {

// What one terminal cell shows for one page cell.
struct TerminalCell {
  char32_t character = U' ';
  std::uint8_t colour = 0;
  bool operator==(const TerminalCell&) const = default;
};

// The character and colour shown for page cell (row, column). With `unicode`
// false, pixels are drawn with the ASCII marks ' . : and the text colour applies
// to text cells only as on a Unicode terminal.
TerminalCell ShownCell(const ScreenPage& page, int row, int column, bool unicode);

class TerminalDisplay : public Display {
 public:
  // Takes over the terminal on `input` and `output` (standard input and output
  // by default). Throws std::runtime_error when they are not a usable terminal.
  TerminalDisplay(std::FILE* input = stdin, std::FILE* output = stdout);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Present(const ScreenPage& page) override;
  int WaitForKey() override;
  int PollForKey() override;
  void Sleep(double seconds) override;

 private:
  struct Screen;
  // One key from the terminal, or -1 when none came within `timeoutMs`.
  int ReadKey(int timeoutMs);
  void HandleResize();
  void SuspendAsAJob();
  void ShowTooSmallMessage();
  void Redraw(const ScreenPage& page, bool everything);
  void ThrowIfInterrupted();

  std::unique_ptr<Screen> screen_;
  bool tooSmall_ = false;
  bool unicode_ = true;
  bool hasPresented_ = false;
  // The page as last presented: cells are compared with it to find what changed.
  std::unique_ptr<ScreenPage> lastPage_;
  std::vector<TerminalCell> shown_;
};

// Puts the terminal back into the state it had before the terminal display took
// it over, using only async-signal-safe calls. Does nothing when no terminal
// display is active.
void RestoreTerminalInEmergency();

}  // namespace moundex
