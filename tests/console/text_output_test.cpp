// The screen cursor, the fit and wrap rules, scrolling, print zones and the
// printed streams.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::RowText;
using testing::TextAt;
using testing::TrimmedRow;

// Each test starts from its own scripted session, so text, cursor, printer output and counts never
// carry over from one test to the next. The two tests that install another display read nothing
// through `session.display` afterwards.
class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override { session = testing::StartScriptedSession(); }
  testing::ScriptedSession session{};
};

TEST_F(TextOutput, WritesTextAtTheCursorInTextColourAndMirrorsTheCursor) {
  MoveCursor(5, 10);
  PrintText(Stream::Screen, "AB", TextEnd::SameLine);
  EXPECT_EQ(TextAt(5, 10, 2), "AB");
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorColumn(), 12);
  EXPECT_EQ(Page().cursorRow, 5);
  EXPECT_EQ(Page().cursorColumn, 12);
  // A lit pixel of the glyph carries colour 2 and the rest of the cell colour 0.
  bool sawText = false;
  // Rows and columns count from 1 but pixels from 0, so row 5, column 10 covers the lines from 4 *
  // CellHeight and the pixels from 9 * CellWidth. Only the cell of the "A" is looked at.
  for (int y = 4 * CellHeight; y < 5 * CellHeight; ++y) {
    for (int x = 9 * CellWidth; x < 10 * CellWidth; ++x) {
      const int pixel = Page().Pixel(x, y);
      EXPECT_TRUE(pixel == 0 || pixel == ForegroundColour);
      sawText = sawText || pixel == ForegroundColour;
    }
  }
  // Without this a cell left blank would pass, since the loop also accepts colour 0 everywhere.
  EXPECT_TRUE(sawText);
}

TEST_F(TextOutput, OneCharacterChangesOnlyItsCell) {
  // A lit pixel outside the printed cell, so that a print which redraws or clears more of the page
  // than its own cell is noticed.
  Page().SetPixel(0, 0, 5);
  MoveCursor(2, 3);
  // This has to be a copy; a reference would compare the page with itself after the print.
  const ScreenPage before = Page();
  PrintText(Stream::Screen, "X", TextEnd::SameLine);
  for (int y = 0; y < PageHeight; ++y) {
    for (int x = 0; x < PageWidth; ++x) {
      // Row 2, column 3 counted from 1 is the cell with index 1 down and 2 across.
      const bool inCell = x / CellWidth == 2 && y / CellHeight == 1;
      if (!inCell) {
        ASSERT_EQ(Page().Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(TextOutput, ClearScreenClearsTextAndDrawingAndHomesTheCursor) {
  MoveCursor(10, 10);
  PrintText(Stream::Screen, "TEXT", TextEnd::SameLine);
  // A drawn pixel stands far from any text cell written here, so clearing only the text would
  // leave it lit.
  Page().SetPixel(300, 300, 4);
  ClearScreen();
  EXPECT_EQ(TrimmedRow(10), "");
  EXPECT_EQ(Page().Pixel(300, 300), 0);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(TextOutput, EndingLineTwentyFourScrollsRowsOneToTwentyFourAndKeepsRowTwentyFive) {
  MoveCursor(1, 1);
  PrintText(Stream::Screen, "FIRST", TextEnd::EndLine);
  PrintText(Stream::Screen, "SECOND", TextEnd::EndLine);
  MoveCursor(25, 1);
  PrintText(Stream::Screen, "BOTTOM", TextEnd::SameLine);
  MoveCursor(24, 1);
  // Ending row 24 moves everything above row 25 up by one: SECOND goes from row 2 to 1, pushing
  // FIRST out, and LAST from 24 to 23. Row 24 is left blank and the cursor stays on it.
  PrintText(Stream::Screen, "LAST", TextEnd::EndLine);
  EXPECT_EQ(TrimmedRow(1), "SECOND");
  EXPECT_EQ(TrimmedRow(23), "LAST");
  EXPECT_EQ(TrimmedRow(24), "");
  EXPECT_EQ(TrimmedRow(25), "BOTTOM");
  EXPECT_EQ(CursorRow(), 24);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(TextOutput, LongTextWrapsAtColumnEighty) {
  const std::string text(80, 'A');
  MoveCursor(3, 1);
  // A text longer than a row is split when it starts in column 1: 80 characters fill row 3, the
  // other 15 go to row 4, and ending the line leaves the cursor on row 5.
  PrintText(Stream::Screen, text + "BBBBBBBBBBBBBBB", TextEnd::EndLine);  // 95 characters
  EXPECT_EQ(RowText(3), text);
  EXPECT_EQ(TrimmedRow(4), "BBBBBBBBBBBBBBB");
  EXPECT_EQ(CursorRow(), 5);

  // A text that fills its row exactly ends the line once, not twice.
  MoveCursor(10, 1);
  PrintText(Stream::Screen, text, TextEnd::EndLine);
  // If the full row and the line end each moved the cursor down, NEXT would land on row 12 and
  // leave row 11 empty.
  PrintText(Stream::Screen, "NEXT", TextEnd::SameLine);
  EXPECT_EQ(TrimmedRow(11), "NEXT");
}

TEST_F(TextOutput, TheFileNameMessageWrapsAsTheProgramExpects) {
  MoveCursor(7, 1);
  PrintText(Stream::Screen,
            "PLEASE REENTER THE FILE NAME WITHOUT SPECIAL CHARACTERS AND LESS THAN 8         CHARACTERS LONG",
            TextEnd::EndLine);
  // The 8 stands in column 71 and its nine spaces reach column 80, so the break falls exactly
  // before CHARACTERS. The run of spaces must be printed as it is; shortening it would move the
  // break into the word.
  EXPECT_EQ(RowText(7), "PLEASE REENTER THE FILE NAME WITHOUT SPECIAL CHARACTERS AND LESS THAN 8         ");
  EXPECT_EQ(TextAt(7, 71, 10), "8         ");
  EXPECT_EQ(TrimmedRow(8), "CHARACTERS LONG");
}

TEST_F(TextOutput, TextThatDoesNotFitStartsOnTheNextRow) {
  MoveCursor(2, 75);
  PrintText(Stream::Screen, "SIXSIX", TextEnd::SameLine);  // 6 columns left: fits
  EXPECT_EQ(TextAt(2, 75, 6), "SIXSIX");
  MoveCursor(3, 76);
  // Columns 76 to 80 hold five characters and the text has six, so it moves down whole instead of
  // being split.
  PrintText(Stream::Screen, "SIXSIX", TextEnd::SameLine);  // 5 columns left
  EXPECT_EQ(TrimmedRow(3), "");
  EXPECT_EQ(TrimmedRow(4), "SIXSIX");
  // A number counts its trailing space: " 123 " needs 5 columns.
  MoveCursor(6, 77);
  // From column 77 only four columns are left: " 123" alone would fit, but with its trailing space
  // it does not.
  PrintNumber(Stream::Screen, 123, Separator::None);
  EXPECT_EQ(TrimmedRow(6), "");
  EXPECT_EQ(RowText(7).substr(0, 5), " 123 ");
}

TEST_F(TextOutput, PrintNumberAddsOneSpaceAndHandlesItsSeparator) {
  MoveCursor(1, 1);
  PrintNumber(Stream::Screen, 0, Separator::None);
  PrintNumber(Stream::Screen, -1, Separator::EndLine);
  // The first place of a number is for its sign, blank for 0 and "-" for -1, so " 0 " followed by
  // "-1 " gives six characters.
  EXPECT_EQ(RowText(1).substr(0, 6), " 0 -1 ");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(TextOutput, PrintNumberWritesTheFreeFormatAndOneSpaceOnEveryStream) {
  struct Printed {
    double number;
    const char* text;
  };
  const Printed cases[] = {
      {0, " 0 "}, {-1, "-1 "}, {0.15, " .15 "}, {-0.5, "-.5 "}, {1e16, " 1D+16 "}, {1.5e-16, " 1.5D-16 "},
  };
  for (const Printed& c : cases) {
    // The scripted printer gathers all output, so it is emptied to compare each number alone.
    session.printer->output.clear();
    PrintNumber(Stream::Printer, c.number, Separator::EndLine);
    EXPECT_EQ(session.printer->output, std::string(c.text) + "\n") << c.number;
    // NumberText leaves out the trailing space; PrintNumber is what adds it.
    EXPECT_EQ(NumberText(c.number) + " ", c.text) << c.number;
  }
}

TEST_F(TextOutput, PrintZonesAreFifteenTwentyNineFortyThreeAndFiftySeven) {
  MoveCursor(1, 1);
  PrintNumber(Stream::Screen, 1, Separator::Zone);
  // " 1 " ends with the cursor in column 4, and the zone separator moves it on to 15. The stops
  // are 14 columns apart.
  EXPECT_EQ(CursorColumn(), 15);
  PrintNumber(Stream::Screen, 2, Separator::Zone);
  EXPECT_EQ(CursorColumn(), 29);
  PrintNumber(Stream::Screen, 3, Separator::Zone);
  EXPECT_EQ(CursorColumn(), 43);
  PrintNumber(Stream::Screen, 4, Separator::Zone);
  EXPECT_EQ(CursorColumn(), 57);
  // Column 71 would be the next stop at that spacing, but it is not used: the line ends instead.
  PrintNumber(Stream::Screen, 5, Separator::Zone);  // from column 57 on: the line ends
  EXPECT_EQ(TrimmedRow(1), " 1             2             3             4             5");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(TextOutput, TabToMovesForwardOrEndsTheLineFirst) {
  MoveCursor(4, 1);
  PrintText(Stream::Screen, "AB", TextEnd::SameLine);
  // The cursor is in column 3 after "AB", so seven blanks come before the "C" in column 10.
  TabTo(Stream::Screen, 10);
  PrintText(Stream::Screen, "C", TextEnd::SameLine);
  EXPECT_EQ(TrimmedRow(4), "AB       C");
  // The cursor is in column 11, so the tab goes to column 5 of the next row and leaves row 4 as it
  // was.
  TabTo(Stream::Screen, 5);  // already past column 5
  PrintText(Stream::Screen, "D", TextEnd::SameLine);
  EXPECT_EQ(TrimmedRow(4), "AB       C");
  EXPECT_EQ(TrimmedRow(5), "    D");
  TabTo(Stream::Screen, 6);  // at column 6 already: nothing moves
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorColumn(), 6);
}

TEST_F(TextOutput, CharacterTwentyNineMovesTheCursorLeftWithoutWriting) {
  MoveCursor(9, 1);
  PrintNumber(Stream::Screen, 3, Separator::None);
  // " 3 " leaves the cursor in column 4. Moving left to column 3 lets the bracket replace the
  // number's trailing space, and the space after it leaves the cursor in column 5.
  PrintText(Stream::Screen, std::string(1, CursorLeftCharacter) + ") ", TextEnd::SameLine);
  EXPECT_EQ(RowText(9).substr(0, 4), " 3) ");
  EXPECT_EQ(CursorColumn(), 5);
}

TEST_F(TextOutput, PrintSpacesAndPrintCentred) {
  MoveCursor(2, 3);
  PrintSpaces(Stream::Screen, 4);
  EXPECT_EQ(CursorColumn(), 7);

  struct Centred {
    int length;
    int spaces;
  };
  // The indent is half of what the text leaves of 80 columns, rounded down: 19 characters leave
  // 61, giving 30 spaces. The length of 80 checks that a full row still ends its line only once.
  for (const Centred c : {Centred{19, 30}, Centred{27, 26}, Centred{26, 27}, Centred{71, 4}, Centred{80, 0}}) {
    ClearScreen();
    const std::string text(static_cast<std::size_t>(c.length), 'T');
    PrintCentred(text);
    EXPECT_EQ(RowText(1).find('T'), static_cast<std::size_t>(c.spaces)) << c.length;
    EXPECT_EQ(CursorRow(), 2) << c.length;
  }
}

TEST_F(TextOutput, ChannelOnTheScreenWritesAtTheCursor) {
  OpenPrintChannel("SCRN:");
  EXPECT_FALSE(PrintChannelOnPrinter());
  MoveCursor(3, 5);
  PrintText(Stream::PrintChannel, "A", TextEnd::SameLine);
  PrintText(Stream::Screen, "B", TextEnd::SameLine);
  // A channel on the screen shares the screen's cursor: "A" and "B" take columns 5 and 6 although
  // they come from different streams, and the tab starts from column 7.
  TabTo(Stream::PrintChannel, 10);
  PrintNumber(Stream::PrintChannel, 2, Separator::EndLine);
  EXPECT_EQ(TrimmedRow(3), "    AB    2");
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(session.printer->output, "");
}

TEST_F(TextOutput, ChannelOnThePrinterKeepsItsOwnColumn) {
  OpenPrintChannel("LPT1:");
  ASSERT_TRUE(PrintChannelOnPrinter());
  // A cursor position far from the printer's column, so that a column shared by the two would show
  // in the tabs below.
  MoveCursor(8, 40);
  PrintText(Stream::PrintChannel, "TIME", TextEnd::SameLine);
  TabTo(Stream::PrintChannel, 10);
  PrintNumber(Stream::PrintChannel, 45, Separator::Zone);
  PrintText(Stream::PrintChannel, "DAYS", TextEnd::EndLine);
  TabTo(Stream::PrintChannel, 3);
  PrintText(Stream::PrintChannel, "X", TextEnd::SameLine);
  TabTo(Stream::PrintChannel, 2);  // past column 2: a new line first
  PrintText(Stream::PrintChannel, "Y", TextEnd::EndLine);
  PrintText(Stream::PrintChannel, std::string(81, 'L'), TextEnd::EndLine);
  // TIME ends at column 5, the tab adds five blanks, " 45 " ends at column 14 and the zone adds
  // one more. The 81 letters show that the printer's line also breaks after 80 characters.
  EXPECT_EQ(session.printer->output, "TIME      45  DAYS\n  X\n Y\n" + std::string(80, 'L') + "\nL\n");
  // The screen and its cursor were not touched.
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(CursorRow(), 8);
  EXPECT_EQ(CursorColumn(), 40);
  // Ended lines do not end the job; closing the channel does.
  EXPECT_EQ(session.printer->jobsEnded, 0);

  ClosePrintChannel();
  EXPECT_EQ(session.printer->jobsEnded, 1);
  OpenPrintChannel("SCRN:");
  PrintText(Stream::PrintChannel, "BACK", TextEnd::SameLine);
  EXPECT_EQ(TextAt(8, 40, 4), "BACK");
}

TEST_F(TextOutput, ClosingThePrinterChannelEndsAnUnfinishedLine) {
  OpenPrintChannel("LPT1:");
  PrintText(Stream::PrintChannel, "PART", TextEnd::SameLine);
  ClosePrintChannel();
  EXPECT_EQ(session.printer->output, "PART\n");
}

TEST_F(TextOutput, PrinterStreamSharesThePrinterButNotTheColumn) {
  OpenPrintChannel("LPT1:");
  PrintText(Stream::PrintChannel, "ABC", TextEnd::SameLine);
  PrintText(Stream::Printer, "FILE NUMBER", TextEnd::SameLine);
  PrintNumber(Stream::Printer, 2, Separator::None);
  PrintText(Stream::Printer, "IS RUN1", TextEnd::EndLine);
  // The tab adds two blanks, from column 4 to 6, although the other stream has just ended the line
  // on the paper. Hence "  D" and not five blanks before the "D".
  TabTo(Stream::PrintChannel, 6);  // the channel is still at column 4
  PrintText(Stream::PrintChannel, "D", TextEnd::EndLine);
  PrintText(Stream::Printer, std::string(1, PageEjectCharacter), TextEnd::EndLine);
  EXPECT_EQ(session.printer->output, "ABCFILE NUMBER 2 IS RUN1\n  D\n\f\n");
}

TEST_F(TextOutput, ShutDownEndsTheOpenPrintJob) {
  OpenPrintChannel("LPT1:");
  PrintText(Stream::PrintChannel, "LINE", TextEnd::EndLine);
  // The channel is deliberately left open here, so the shutdown itself has to end the job and
  // close the channel.
  ShutDownConsole();
  EXPECT_EQ(session.printer->jobsEnded, 1);
  EXPECT_FALSE(PrintChannelOnPrinter());
}

TEST_F(TextOutput, ShutDownEndsPrinterStreamOutputAndReleasesTheDisplay) {
  // No channel is opened in this test: output on the printer stream alone is enough to leave a job
  // for the shutdown to end.
  PrintText(Stream::Printer, "HEADING", TextEnd::EndLine);
  ShutDownConsole();
  EXPECT_EQ(session.printer->jobsEnded, 1);
  // Without a display no key can ever come.
  EXPECT_THROW(GetKey(), InputEnded);
}

TEST_F(TextOutput, ChannelMustBeOpenAndOnAKnownDevice) {
  EXPECT_THROW(PrintText(Stream::PrintChannel, "X", TextEnd::EndLine), std::logic_error);
  EXPECT_THROW(OpenPrintChannel("COM1:"), std::invalid_argument);
  EXPECT_THROW(MoveCursor(26, 1), std::out_of_range);
}

TEST_F(TextOutput, PresentationAndPauses) {
  PrintText(Stream::Screen, "MESSAGE", TextEnd::EndLine);
  // Counted from here, so that presentations made before the pause do not matter.
  const int before = session.display->presentCount;
  // The pause presents the pending text once, so the message is visible while the program waits.
  PauseSeconds(3);
  EXPECT_EQ(session.display->sleptSeconds, 3);
  EXPECT_EQ(session.display->presentCount, before + 1);
  PresentScreenIfDue();  // nothing changed since
  EXPECT_EQ(session.display->presentCount, before + 1);
  PrintText(Stream::Screen, "MORE", TextEnd::SameLine);
  PresentScreenIfDue();
  EXPECT_EQ(session.display->presentCount, before + 2);
}

// A display that counts presentations and asks for a long refresh interval
// (or the one the test sets).
class SlowRefreshDisplay : public Display {
 public:
  // Both pointers are borrowed and must outlive the display. The test keeps the variables because
  // it gives the display itself away to the console.
  explicit SlowRefreshDisplay(int* presents, const int* intervalMs = nullptr)
      : presents_(presents), intervalMs_(intervalMs) {}
  void Present(const ScreenPage&) override { ++*presents_; }
  // Throws instead of waiting, so a test that asks for a key by mistake fails and does not hang.
  int WaitForKey() override { throw InputEnded("no keys"); }
  int PollForKey() override { return -1; }
  void Sleep(double) override {}
  // Read through the pointer at each call, so a test can change the interval after the display is
  // installed. The default of one minute is far longer than a test takes.
  int RefreshIntervalMs() const override { return intervalMs_ != nullptr ? *intervalMs_ : 60000; }

 private:
  int* presents_;
  const int* intervalMs_;
};

TEST_F(TextOutput, PresentationFoundNotDueIsLookedForAgainAfterAFewChanges) {
  int presents = 0;
  int intervalMs = 60000;
  InstallDisplay(std::make_unique<SlowRefreshDisplay>(&presents, &intervalMs));
  PrintText(Stream::Screen, "A", TextEnd::SameLine);
  PresentScreenIfDue();
  ASSERT_EQ(presents, 1);
  PrintText(Stream::Screen, "B", TextEnd::SameLine);
  PresentScreenIfDue();  // not due
  ASSERT_EQ(presents, 1);
  // Due from now on, but seen only once the changes in between have passed.
  intervalMs = 0;
  // Once a presentation is found not due, this many changes go by without a new look at the clock,
  // so even an interval of 0 shows nothing yet. The change after them, "D", is the one that
  // presents.
  for (int change = 1; change <= ChangesBetweenClockReads; ++change) {
    PrintText(Stream::Screen, "C", TextEnd::SameLine);
    PresentScreenIfDue();
    EXPECT_EQ(presents, 1) << "change " << change;
  }
  PrintText(Stream::Screen, "D", TextEnd::SameLine);
  PresentScreenIfDue();
  EXPECT_EQ(presents, 2);
  // A presentation starts the count afresh: the next change is looked at at once.
  PrintText(Stream::Screen, "E", TextEnd::SameLine);
  PresentScreenIfDue();
  EXPECT_EQ(presents, 3);
}

TEST_F(TextOutput, PresentScreenIfDueWaitsForTheRefreshInterval) {
  int presents = 0;
  InstallDisplay(std::make_unique<SlowRefreshDisplay>(&presents));
  PrintText(Stream::Screen, "A", TextEnd::SameLine);
  PresentScreenIfDue();  // never presented yet: due
  EXPECT_EQ(presents, 1);
  PrintText(Stream::Screen, "B", TextEnd::SameLine);
  PresentScreenIfDue();  // changed, but the interval has not passed
  EXPECT_EQ(presents, 1);
  // Polling for a key keeps to the refresh interval too, so the pending "B" stays unpresented.
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(presents, 1);
  // An explicit presentation does not wait for the interval.
  PresentScreen();
  EXPECT_EQ(presents, 2);
}

TEST_F(TextOutput, KeysWithoutEcho) {
  EXPECT_EQ(PollKey(), "");
  session.display->Type("xy");
  // The two calls take keys from the same queue in the order typed; PollKey gives a text, empty
  // when there is no key, and GetKey a character.
  EXPECT_EQ(PollKey(), "x");
  EXPECT_EQ(GetKey(), 'y');
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_THROW(GetKey(), InputEnded);

  PrintText(Stream::Screen, "PRESS ANY KEY", TextEnd::SameLine);
  session.display->Type("q");
  // WaitKey takes the key and leaves the prompt's row blank, so neither the prompt nor the "q"
  // remains.
  WaitKey();
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_TRUE(session.display->keys.empty());
}

}  // namespace
}  // namespace moundex
