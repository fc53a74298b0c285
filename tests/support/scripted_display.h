// A display for tests: keys are typed from a script, the page is read back cell
// by cell, and printed output is kept in memory.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "moundex/console/display.h"

namespace moundex::testing {

class ScriptedDisplay : public Display {
 public:
  // Each character is one key; '\n' is Enter and '\b' is Backspace.
  void Type(std::string_view keys);
  void Present(const ScreenPage& page) override;
  int WaitForKey() override;
  int PollForKey() override;
  void Sleep(double seconds) override;
  int RefreshIntervalMs() const override { return 0; }

  int presentCount = 0;
  double sleptSeconds = 0;
  std::deque<int> keys;
};

// Keeps what is printed. With failingJobs above 0 that many next jobs fail as a
// real printer's do: the job is taken back whole and PrinterFailure is thrown.
class MemoryPrinter : public PrinterOutput {
 public:
  void Write(const std::string& text) override { output += text; }
  void EndJob() override {
    if (failingJobs > 0) {
      --failingJobs;
      output.resize(printedBefore);
      throw PrinterFailure("the test printer", "it is out of paper");
    }
    printedBefore = output.size();
    ++jobsEnded;
  }
  std::string output;
  int jobsEnded = 0;
  int failingJobs = 0;

 private:
  std::size_t printedBefore = 0;
};

// Installs a fresh scripted display and memory printer, resets the console and
// returns them (the console owns them; they live until the next install).
struct ScriptedSession {
  ScriptedDisplay* display;
  MemoryPrinter* printer;
};
ScriptedSession StartScriptedSession();

// The 80 characters of a text row, an empty cell read as a space.
std::string RowText(int row);
// RowText without its trailing spaces.
std::string TrimmedRow(int row);
// The text of a row from `column`, `length` characters long.
std::string TextAt(int row, int column, int length);

}  // namespace moundex::testing
