#include "moundex/console/platform/terminal_display.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "moundex/console/platform/interrupted.h"
#include "moundex/console/platform/stop_signals.h"

namespace moundex {

namespace {

constexpr std::uint8_t TextColourNumber = 2;
constexpr char32_t BrailleBlank = U'\u2800';
constexpr int KeyCheckIntervalMs = 100;

// What the signal handlers and the exit handler need to put the terminal back;
// plain data, so that a handler can use it safely.
struct EmergencyRestore {
  volatile sig_atomic_t active = 0;
  int inputFd = -1;
  int outputFd = -1;
  termios savedModes{};
  char sequence[256] = {};
  std::size_t sequenceLength = 0;
};
EmergencyRestore emergency;
void RestoreAtExit() { RestoreTerminalInEmergency(); }

void AppendCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  const std::size_t length = std::strlen(value);
  if (emergency.sequenceLength + length >= sizeof emergency.sequence) return;
  std::memcpy(emergency.sequence + emergency.sequenceLength, value, length);
  emergency.sequenceLength += length;
}

// Page colour numbers follow the 16-colour display order (blue before red); the
// terminal's follow the ANSI order.
constexpr std::array<short, 8> AnsiOfColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Pixel rows of braille dot row `dot` (0 to 3): 3.5 pixel rows each, a shared
// pixel row counting for both dots.
int FirstPixelRowOfDot(int dot) { return (dot * 7) / 2; }
int LastPixelRowOfDot(int dot) { return ((dot + 1) * 7 + 1) / 2 - 1; }

// Braille dot bit of dot column `x` (0, 1) and dot row `y` (0 to 3).
constexpr std::array<std::array<std::uint8_t, 4>, 2> BrailleBit = {
    {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

void Pause(int milliseconds) {
  timespec interval{0, static_cast<long>(milliseconds) * 1000000L};
  nanosleep(&interval, nullptr);
}

// Refuses a terminal type that cannot place the cursor (such as "dumb"): on it
// every screen would run on after the last one. Only the terminal description
// is read; nothing is written to the terminal.
void RequireCursorAddressing(int outputFd) {
  const char* type = std::getenv("TERM");
  const std::string typeName = type != nullptr ? type : "";
  int error = 0;
  if (setupterm(nullptr, outputFd, &error) != OK) {
    throw std::runtime_error("cannot use the terminal of type '" + typeName + "'");
  }
  const char* address = tigetstr("cup");
  const bool addressable = address != nullptr && address != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) {
    throw std::runtime_error("the terminal display needs a terminal that can move the cursor; TERM is '" + typeName +
                             "', which cannot (set TERM to the terminal's type, such as xterm-256color, or use "
                             "--display headless)");
  }
}

}  // namespace

void RestoreTerminalInEmergency() {
  if (emergency.active == 0) return;
  emergency.active = 0;
  if (emergency.sequenceLength > 0) {
    [[maybe_unused]] const ssize_t ignored = write(emergency.outputFd, emergency.sequence, emergency.sequenceLength);
  }
  tcsetattr(emergency.inputFd, TCSANOW, &emergency.savedModes);
}

TerminalCell ShownCell(const ScreenPage& page, int row, int column, bool unicode) {
  const char text = page.Cell(row, column);
  if (text != 0) {
    const unsigned char code = static_cast<unsigned char>(text);
    const bool printable = code >= 32 && code < 127;
    return {printable ? static_cast<char32_t>(code) : U' ', TextColourNumber};
  }
  const int left = (column - 1) * CellWidth;
  const int top = (row - 1) * CellHeight;
  std::array<int, 16> litPixelsOfColour{};
  std::uint8_t dots = 0;
  for (int dotRow = 0; dotRow < 4; ++dotRow) {
    for (int y = top + FirstPixelRowOfDot(dotRow); y <= top + LastPixelRowOfDot(dotRow); ++y) {
      for (int x = left; x < left + CellWidth; ++x) {
        const std::uint8_t colour = page.Pixel(x, y) & 15u;
        if (colour == 0) continue;
        dots = static_cast<std::uint8_t>(
            dots | BrailleBit[static_cast<std::size_t>((x - left) / 4)][static_cast<std::size_t>(dotRow)]);
        ++litPixelsOfColour[colour];
      }
    }
  }
  if (dots == 0) return {};
  // A pixel row shared by two dot rows counts for both, as it lights both.
  const auto majority = std::max_element(litPixelsOfColour.begin(), litPixelsOfColour.end());
  const auto colour = static_cast<std::uint8_t>(majority - litPixelsOfColour.begin());
  if (unicode) return {BrailleBlank + dots, colour};
  const bool upper = (dots & 0x1b) != 0;  // dot rows 0 and 1
  const bool lower = (dots & 0xe4) != 0;  // dot rows 2 and 3
  return {upper && lower ? U':' : (upper ? U'\'' : U'.'), colour};
}

struct TerminalDisplay::Screen {
  SCREEN* handle = nullptr;
  bool colours = false;
  bool sixteenColours = false;
};

TerminalDisplay::TerminalDisplay(std::FILE* input, std::FILE* output)
    : screen_(std::make_unique<Screen>()),
      lastPage_(std::make_unique<ScreenPage>()),
      shown_(static_cast<std::size_t>(PageRows * PageColumns)) {
  const int inputFd = fileno(input);
  const int outputFd = fileno(output);
  if (!isatty(inputFd) || !isatty(outputFd)) throw std::runtime_error("the terminal display needs a terminal");
  if (emergency.active != 0) throw std::runtime_error("the terminal is already in use by another terminal display");
  RequireCursorAddressing(outputFd);

  // Only the character type: numbers must keep their '.' whatever the locale.
  std::setlocale(LC_CTYPE, "");
  unicode_ = LocaleIsUtf8();

  tcgetattr(inputFd, &emergency.savedModes);
  emergency.inputFd = inputFd;
  emergency.outputFd = outputFd;
  // Our handlers go in first: the terminal library then leaves these signals alone.
  InstallStopSignalHandlers();
  static const bool exitHandlerRegistered = std::atexit(RestoreAtExit) == 0;
  (void)exitHandlerRegistered;

  screen_->handle = newterm(nullptr, output, input);
  if (screen_->handle == nullptr) {
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal of type '") + (type ? type : "") + "'");
  }
  set_term(screen_->handle);
  emergency.sequenceLength = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmcup");
  emergency.active = 1;

  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  if (has_colors()) {
    start_color();
    screen_->colours = true;
    screen_->sixteenColours = COLORS >= 16;
    for (int colour = 0; colour < 16; ++colour) {
      const short base = AnsiOfColour[static_cast<std::size_t>(colour & 7)];
      const bool bright = colour >= 8;
      const short foreground = static_cast<short>(screen_->sixteenColours && bright ? base + 8 : base);
      init_pair(static_cast<short>(colour + 1), foreground, COLOR_BLACK);
    }
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(1)));
  }
  werase(stdscr);
  tooSmall_ = LINES < PageRows || COLS < PageColumns;
  if (tooSmall_) ShowTooSmallMessage();
}

TerminalDisplay::~TerminalDisplay() {
  if (screen_->handle != nullptr) {
    curs_set(1);
    endwin();
    delscreen(screen_->handle);
  }
  tcsetattr(emergency.inputFd, TCSANOW, &emergency.savedModes);
  emergency.active = 0;
}

void TerminalDisplay::ThrowIfInterrupted() { ThrowIfStopRequested(); }

void TerminalDisplay::ShowTooSmallMessage() {
  werase(stdscr);
  const std::string messageLines[] = {
      "The terminal is too small for moundex.",
      "It needs 80 columns and 25 rows;",
      "this one has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows.",
      "Please make it larger.",
  };
  const int top = std::max(0, LINES / 2 - 2);
  for (int i = 0; i < 4; ++i) {
    const std::string& line = messageLines[i];
    const int left = std::max(0, (COLS - static_cast<int>(line.size())) / 2);
    mvwaddnstr(stdscr, top + i, left, line.c_str(), std::max(0, COLS - left));
  }
  curs_set(0);
  wrefresh(stdscr);
}

void TerminalDisplay::HandleResize() {
  tooSmall_ = LINES < PageRows || COLS < PageColumns;
  if (tooSmall_) {
    ShowTooSmallMessage();
    return;
  }
  werase(stdscr);
  clearok(stdscr, TRUE);
  Redraw(*lastPage_, true);
}

// Ctrl-Z arrives as a key in raw mode: the program stops as a job of the shell
// would. The terminal library's stop handler gives the terminal back as it was
// found and takes it again when the job goes on; where the stop signal is
// ignored (no job control) nothing happens. The page is drawn again in full, at
// the size the terminal has then.
void TerminalDisplay::SuspendAsAJob() {
  raise(SIGTSTP);
  HandleResize();
}

void TerminalDisplay::Redraw(const ScreenPage& page, bool everything) {
  for (int row = 1; row <= PageRows; ++row) {
    for (int column = 1; column <= PageColumns; ++column) {
      if (!everything && page.Cell(row, column) == lastPage_->Cell(row, column)) {
        const int left = (column - 1) * CellWidth;
        const int top = (row - 1) * CellHeight;
        bool pixelsChanged = false;
        for (int y = top; y < top + CellHeight && !pixelsChanged; ++y) {
          const std::size_t start = static_cast<std::size_t>(y) * PageWidth + static_cast<std::size_t>(left);
          pixelsChanged = std::memcmp(&page.pixels[start], &lastPage_->pixels[start], CellWidth) != 0;
        }
        if (!pixelsChanged) continue;
      }
      const TerminalCell cell = ShownCell(page, row, column, unicode_);
      TerminalCell& shown = shown_[static_cast<std::size_t>((row - 1) * PageColumns + (column - 1))];
      if (!everything && cell == shown) continue;
      shown = cell;
      const wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
      attr_t attributes = A_NORMAL;
      short pair = 0;
      if (screen_->colours) {
        pair = static_cast<short>(cell.colour + 1);
        if (!screen_->sixteenColours && cell.colour >= 8) attributes |= A_BOLD;
      }
      cchar_t shownCharacter;
      setcchar(&shownCharacter, text, attributes, pair, nullptr);
      mvwadd_wch(stdscr, row - 1, column - 1, &shownCharacter);
    }
  }
  if (&page != lastPage_.get()) *lastPage_ = page;
  if (page.cursorVisible) {
    wmove(stdscr, std::clamp(page.cursorRow, 1, PageRows) - 1, std::clamp(page.cursorColumn, 1, PageColumns) - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
}

void TerminalDisplay::Present(const ScreenPage& page) {
  ThrowIfInterrupted();
  const bool first = !hasPresented_;
  hasPresented_ = true;
  if (tooSmall_) {
    *lastPage_ = page;
    return;
  }
  const bool unchanged = !first && page.version == lastPage_->version &&
                         page.cursorVisible == lastPage_->cursorVisible && page.cursorRow == lastPage_->cursorRow &&
                         page.cursorColumn == lastPage_->cursorColumn;
  if (unchanged) return;
  Redraw(page, first);
}

int TerminalDisplay::ReadKey(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  wint_t key = 0;
  const int kind = wget_wch(stdscr, &key);
  if (kind == ERR) return -1;
  if (kind == KEY_CODE_YES) {
    switch (key) {
      case KEY_RESIZE:
        HandleResize();
        return -1;
      case KEY_BACKSPACE:
        return KeyBackspace;
      case KEY_DC:
        return KeyDelete;
      case KEY_ENTER:
        return KeyEnter;
      default:
        return -1;  // other function keys mean nothing to the program
    }
  }
  if (key == 3) throw Interrupted(SIGINT);  // Ctrl-C arrives as a key in raw mode
  if (key == 26) {                          // and so does Ctrl-Z
    SuspendAsAJob();
    return -1;
  }
  if (key == '\n' || key == '\r') return KeyEnter;
  if (key >= 128) return -1;  // the program's texts are plain ASCII
  return static_cast<int>(key);
}

int TerminalDisplay::WaitForKey() {
  for (;;) {
    ThrowIfInterrupted();
    const int key = ReadKey(KeyCheckIntervalMs);
    // Keys typed while the message about the size shows would be typed blind.
    if (key >= 0 && !tooSmall_) return key;
  }
}

int TerminalDisplay::PollForKey() {
  ThrowIfInterrupted();
  const int key = ReadKey(0);
  return tooSmall_ ? -1 : key;
}

void TerminalDisplay::Sleep(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    ThrowIfInterrupted();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    Pause(static_cast<int>(std::clamp<long long>(left.count(), 1, 50)));
  }
  ThrowIfInterrupted();
}

}  // namespace moundex
