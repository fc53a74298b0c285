/*
 * Replays typed keys from a queue in place of a keyboard, and counts presents and sleeps instead
 * of showing or waiting. StartScriptedSession installs a fresh display and printer and then resets
 * the console. The row readers turn the current page back into text, with columns counted from 1.
 */
#include "scripted_display.h"

#include <memory>

#include "moundex/console/screen_page.h"

namespace moundex::testing {

void ScriptedDisplay::Type(std::string_view text) {
  for (char c : text) {
    if (c == '\n')
      keys.push_back(KeyEnter);
    else if (c == '\b')
      keys.push_back(KeyBackspace);
    else
      keys.push_back(static_cast<unsigned char>(c));
  }
}

void ScriptedDisplay::Present(const ScreenPage&) { ++presentCount; }

int ScriptedDisplay::WaitForKey() {
  if (keys.empty()) throw InputEnded("the test script has no more keys");
  const int key = keys.front();
  keys.pop_front();
  return key;
}

int ScriptedDisplay::PollForKey() {
  if (keys.empty()) return -1;
  return WaitForKey();
}

void ScriptedDisplay::Sleep(double seconds) { sleptSeconds += seconds; }

ScriptedSession StartScriptedSession() {
  auto display = std::make_unique<ScriptedDisplay>();
  auto printer = std::make_unique<MemoryPrinter>();
  // The raw pointers are taken here because the moves below leave both unique_ptrs null.
  ScriptedSession session{display.get(), printer.get()};
  InstallDisplay(std::move(display));
  InstallPrinter(std::move(printer));
  ResetConsole();
  return session;
}

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= PageColumns; ++column) {
    const char c = Page().Cell(row, column);
    text += c == '\0' ? ' ' : c;
  }
  return text;
}

std::string TrimmedRow(int row) {
  std::string text = RowText(row);
  // On a row of spaces, npos + 1 wraps to 0 and the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TextAt(int row, int column, int length) {
  return RowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

}  // namespace moundex::testing
