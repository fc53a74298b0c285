// The numbered parameter screen and its editors as scripted sessions: where each
// line and value stands, which item numbers are taken, the limits of every editor
// and where a refused value leads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/params/parameter_screen.h"
#include "moundex/params/run_parameters.h"
#include "program_session.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::RowText;
using testing::TextAt;
using testing::TrimmedRow;

// The blank at the end belongs to the prompt and makes it 40 characters long, which puts the
// cursor in column 41. TrimmedRow drops that blank, so tests that care about it compare the start
// of RowText.
const std::string ItemPrompt = "      CONTINUE WITHOUT FURTHER CHANGES. ";
const std::size_t ItemPromptLength = ItemPrompt.size();

// The tests type a string of keys into the parameter screen and look at the page where the keys
// ran out. This shows both the screen reached and the values in the global runParameters, which
// stay as the last accepted or refused entry left them.
class ParameterScreen : public testing::ProgramSession {
 protected:
  void SetUp() override { Start(RechargePit, StreamInVicinity); }

  // Edits with the keys typed; true when editing ended with 0, false when the
  // screen was still waiting for keys.
  bool EditWith(const std::string& keys) {
    return RunUntilKeysEnd(keys, [] { EditParameters(runParameters); });
  }

  // A refused item number prints the prompt again below the old one, so a count of 2 is the sign
  // of a refusal. An opened editor leaves 0, and a redrawn list 1.
  static int RowsShowingItemPrompt() {
    int count = 0;
    for (int row = 1; row <= PageRows; ++row) {
      if (RowText(row).find("CONTINUE WITHOUT FURTHER CHANGES.") != std::string::npos) ++count;
    }
    return count;
  }
};

// The label from column 1, padded to column 40 where the number's blank stands.
std::string NumberLine(const std::string& label, const std::string& number) {
  // The number is passed with its leading blank, which takes column 40. The subtraction is
  // unsigned, so a label must not be longer than 39 characters.
  return label + std::string(39 - label.size(), ' ') + number;
}

TEST_F(ParameterScreen, DefaultPitWithStreamFillsRowsOneToSeventeen) {
  EXPECT_FALSE(EditWith(""));
  // Thirteen items fill seventeen rows because items 4 and 6 take three lines each. Other tests
  // find a value by its row in this layout, so a line added here moves their rows too.
  const std::vector<std::string> expected = {
      NumberLine("1)    RECHARGE RATE (ft./day)", " 6"),
      NumberLine("2)    TRANSMISSIVITY (sq. ft./day)", " 10000"),
      NumberLine("3)    SPECIFIC YIELD", " .15"),
      NumberLine("4)    BEGINNING TIME", " 15"),
      NumberLine("        FINAL TIME (days)", " 15"),
      NumberLine("        TIME INCREMENT (days)", " 15"),
      NumberLine("5)    END OF RECHARGE PERIOD (days)", " 15"),
      NumberLine("6)    BEGINNING DISTANCE (ft.)", " 0"),
      NumberLine("        FINAL DISTANCE (ft.)", " 400"),
      NumberLine("        DISTANCE INCREMENT (ft.)", " 100"),
      NumberLine("7)    DEPTH TO WATER (ft.)", " 25"),
      NumberLine("8)    ANGLE FROM X- AXIS (deg.)", " 0"),
      NumberLine("9)    DISTANCE TO STREAM (ft.)", " 200"),
      NumberLine("10)   CALCULATE MOUND PROFILE", " YES"),
      NumberLine("11)   CALCULATE DISCHARGE TO STREAM", " YES"),
      NumberLine("12)   BASIN WIDTH (ft.)", " 200"),
      NumberLine("13)   BASIN LENGTH (ft.)", " 200"),
  };
  for (int row = 1; row <= 17; ++row) {
    EXPECT_EQ(TrimmedRow(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  EXPECT_TRUE(TrimmedRow(18).empty());
  EXPECT_EQ(TrimmedRow(19), "      TYPE THE NUMBER OF THE VARIABLE YOU");
  EXPECT_EQ(TrimmedRow(20), "      WISH TO CHANGE. PRESS <ENTER> TO");
  EXPECT_EQ(TrimmedRow(21), "      CONTINUE WITHOUT FURTHER CHANGES.") << "no question mark after the item prompt";
  EXPECT_EQ(Page().cursorRow, 21);
  // The prompt fills columns 1 to 40, its last blank included, so the answer is typed from column
  // 41.
  EXPECT_EQ(Page().cursorColumn, 41);
}

// Items 1 to 8 remain, and the two that take three lines bring them to 12 rows. The prompt block
// follows after one blank row, on rows 14 to 16.
TEST_F(ParameterScreen, DefaultWellWithoutStreamHasTwelveLines) {
  Start(DischargeWell, NoStream);
  EXPECT_FALSE(EditWith(""));
  EXPECT_EQ(TrimmedRow(1), NumberLine("1)    DISCHARGE RATE (gpm)", " 500"));
  EXPECT_EQ(TrimmedRow(7), NumberLine("5)    END OF DISCHARGE PERIOD", " 15"));
  EXPECT_EQ(TrimmedRow(11), NumberLine("7)    SATURATED THICKNESS (ft.)", " 25"));
  EXPECT_EQ(TrimmedRow(12), NumberLine("8)    ANGLE FROM X- AXIS (deg.)", " 0"));
  EXPECT_TRUE(TrimmedRow(13).empty());
  EXPECT_EQ(TrimmedRow(14), "      TYPE THE NUMBER OF THE VARIABLE YOU");
  EXPECT_EQ(RowText(16).substr(0, ItemPromptLength), ItemPrompt);
  EXPECT_TRUE(TrimmedRow(17).empty());
}

TEST_F(ParameterScreen, NumbersStandAtColumnFortyAndFlagsAtFortyOne) {
  Start(RechargePit, StreamInVicinity);
  runParameters.calculateStreamDischarge = "NO";
  EXPECT_FALSE(EditWith(""));
  // The text starts one column early, at 39, to show that the number's own blank stands in column
  // 40 and its first character in column 41. A further blank follows the number.
  EXPECT_EQ(TextAt(3, 39, 6), "  .15 ");
  EXPECT_EQ(TextAt(14, 40, 5), " YES ");
  EXPECT_EQ(TextAt(15, 40, 4), " NO ");
}

TEST_F(ParameterScreen, ZeroOrEnterAloneEndsEditingOnAClearedScreen) {
  for (const char* keys : {"0\n", "\n", " 0 \n"}) {
    SCOPED_TRACE(keys);
    // Each round starts a new session, since the one before has ended with its page cleared.
    SetUp();
    EXPECT_TRUE(EditWith(keys));
    EXPECT_TRUE(TrimmedRow(1).empty());
    EXPECT_TRUE(TrimmedRow(21).empty());
    EXPECT_EQ(Page().cursorRow, 1);
    EXPECT_EQ(Page().cursorColumn, 1);
  }
}

TEST_F(ParameterScreen, ItemNumbersTakenDependOnSourceAndSite) {
  struct Case {
    int kind;
    int site;
    const char* item;
    bool taken;
  };
  // With no site the numbers 9 to 11 are refused while 12 and 13 are still taken for a pit, so the
  // valid numbers are not one unbroken range. With a well 12 and 13 are refused. 3.0 counts as
  // item 3, but 1.5 and 0.5 are refused, not rounded; 0.5 taken as 0 would end the editing.
  const Case cases[] = {
      {RechargePit, StreamInVicinity, "1", true},
      {RechargePit, StreamInVicinity, "3.0", true},
      {RechargePit, StreamInVicinity, "13", true},
      {RechargePit, StreamInVicinity, "14", false},
      {RechargePit, StreamInVicinity, "-1", false},
      {RechargePit, StreamInVicinity, "1.5", false},
      {RechargePit, StreamInVicinity, "0.5", false},
      {RechargePit, NoStream, "8", true},
      {RechargePit, NoStream, "9", false},
      {RechargePit, NoStream, "10", false},
      {RechargePit, NoStream, "11", false},
      {RechargePit, NoStream, "12", true},
      {RechargePit, NoStream, "13", true},
      {RechargePit, ImpermeableBoundary, "9", true},
      {RechargePit, ImpermeableBoundary, "11", true},
      {RechargePit, ImpermeableBoundary, "12", true},
      {RechargePit, ImpermeableBoundary, "14", false},
      {DischargeWell, StreamInVicinity, "9", true},
      {DischargeWell, StreamInVicinity, "11", true},
      {DischargeWell, StreamInVicinity, "12", false},
      {DischargeWell, StreamInVicinity, "13", false},
      {DischargeWell, NoStream, "8", true},
      {DischargeWell, NoStream, "9", false},
      {DischargeWell, NoStream, "10", false},
      {DischargeWell, NoStream, "11", false},
      {DischargeWell, NoStream, "12", false},
      {DischargeWell, ImpermeableBoundary, "9", true},
      {DischargeWell, ImpermeableBoundary, "10", true},
      {DischargeWell, ImpermeableBoundary, "12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " site " + std::to_string(c.site) + " item " + c.item);
    Start(c.kind, c.site);
    EXPECT_FALSE(EditWith(std::string(c.item) + "\n"));
    // A refused number leaves the screen and repeats only the prompt block under
    // it; a taken one opens an editor (cleared screen) or toggles and redraws.
    EXPECT_EQ(RowsShowingItemPrompt() == 2, !c.taken);
    if (!c.taken) {
      EXPECT_FALSE(TrimmedRow(1).empty()) << "the list stays";
    }
  }
}

TEST_F(ParameterScreen, RefusedItemRepeatsThePromptBlockBelowWithoutClearing) {
  Start(DischargeWell, NoStream);
  EXPECT_FALSE(EditWith("9\n"));
  // The typed number stays behind the first prompt, and one blank row separates it from the
  // repeated block on rows 18 to 20.
  EXPECT_EQ(TrimmedRow(16), ItemPrompt + "9");
  EXPECT_TRUE(TrimmedRow(17).empty());
  EXPECT_EQ(TrimmedRow(18), "      TYPE THE NUMBER OF THE VARIABLE YOU");
  EXPECT_EQ(TrimmedRow(19), "      WISH TO CHANGE. PRESS <ENTER> TO");
  EXPECT_EQ(RowText(20).substr(0, ItemPromptLength), ItemPrompt);
  EXPECT_EQ(Page().cursorRow, 20);
  EXPECT_EQ(TrimmedRow(1), NumberLine("1)    DISCHARGE RATE (gpm)", " 500"));
}

TEST_F(ParameterScreen, WellSourceIsOneFootSquareOnceAnItemIsTyped) {
  Start(DischargeWell, StreamInVicinity);
  // Sizes that do not belong to a well are set by hand, so that the change to 1 by 1 can be seen.
  runParameters.basinWidth = 200;
  runParameters.basinLength = 300;
  EXPECT_FALSE(EditWith("99\n"));  // refused, yet the rule applies
  EXPECT_EQ(runParameters.basinWidth, 1);
  EXPECT_EQ(runParameters.basinLength, 1);
}

TEST_F(ParameterScreen, PitWidthOfOneIsReplacedByTwoHundredSquare) {
  // The length is moved away from its default so that the test can tell that both sides are
  // replaced, although only the width was typed.
  runParameters.basinLength = 300;
  EXPECT_FALSE(EditWith("12\n1\n"));
  EXPECT_EQ(runParameters.basinWidth, 200);
  EXPECT_EQ(runParameters.basinLength, 200);
  EXPECT_EQ(TrimmedRow(16), NumberLine("12)   BASIN WIDTH (ft.)", " 200"));
  EXPECT_EQ(TrimmedRow(17), NumberLine("13)   BASIN LENGTH (ft.)", " 200"));
}

TEST_F(ParameterScreen, HiddenFlagTogglesWithABoundaryAndShowsWithAStream) {
  // A boundary hides the lines of items 10 and 11, so item 12 follows directly on item 9, but both
  // numbers are still taken. The change can be seen in runParameters alone.
  Start(RechargePit, ImpermeableBoundary);
  EXPECT_FALSE(EditWith("10\n"));
  EXPECT_EQ(runParameters.calculateMoundProfile, "NO");
  EXPECT_EQ(TrimmedRow(13), NumberLine("9)    DISTANCE TO BOUNDARY (ft.)", " 200"));
  EXPECT_EQ(TrimmedRow(14), NumberLine("12)   BASIN WIDTH (ft.)", " 200"));

  // The site is changed without a new Start, so the flag switched off while hidden is kept. Typing
  // 11 then switches off the other one, and both lines show NO.
  runParameters.siteOption = StreamInVicinity;
  EXPECT_FALSE(EditWith("11\n"));
  EXPECT_EQ(TextAt(14, 41, 3), "NO ");
  EXPECT_EQ(TextAt(15, 41, 3), "NO ");
}

TEST_F(ParameterScreen, FlagOutsideYesAndNoTogglesToYes) {
  // Anything but YES has to lead to YES, so that a stray value is put right by one keystroke.
  runParameters.calculateStreamDischarge = "MAYBE";
  EXPECT_FALSE(EditWith("11\n"));
  EXPECT_EQ(runParameters.calculateStreamDischarge, "YES");
}

TEST_F(ParameterScreen, ThousandsOfEditsKeepTheStackFlat) {
  // Every editor leads back to a fresh screen; a call nested per round trip would
  // push each later key deeper than the first.
  struct Entry {
    const char* name;
    void (*enter)();
    const char* firstKeys;
  };
  // EditItem opens the editor of item 2 at once, so it needs a value as its first answer; the
  // other two begin at the item prompt. The lambdas capture nothing and can be stored as plain
  // function pointers.
  const Entry entries[] = {{"EditParameters", [] { EditParameters(runParameters); }, ""},
                           {"ShowParameterList", [] { ShowParameterList(runParameters); }, ""},
                           {"EditItem", [] { EditItem(runParameters, 2); }, "5\n"}};
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    SetUp();
    auto display = std::make_unique<testing::StackDepthDisplay>();
    // The reference is taken before the pointer is moved away, as the test still types keys and
    // reads the depths through it afterwards.
    testing::StackDepthDisplay& keys = *display;
    InstallDisplay(std::move(display));
    std::string typed = entry.firstKeys;
    // Even rounds switch a flag, which redraws the list, and odd rounds pass through the editor of
    // item 2. Both ways back to the screen are thus taken 500 times.
    for (int k = 0; k < 1000; ++k) typed += k % 2 == 0 ? "10\n" : "2\n5\n";
    keys.Type(typed + "0\n");
    entry.enter();
    // With no keys left and the call returned, the last 0 was read at the item prompt and every
    // answer before it landed where it was meant to.
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(runParameters.transmissivity, 5);
    // The limit does not depend on the number of rounds, while one nested call for each round
    // would make the spread grow with all 1000 of them.
    EXPECT_LT(keys.Spread(), testing::FlatStackSpread);
  }
}

TEST_F(ParameterScreen, ShowParameterListPrintsFromTheCursorRowWithoutPitRule) {
  // A pit with a width of 1 is what EditParameters replaces by 200 by 200. Here the value must
  // survive and be listed as it is.
  runParameters.basinWidth = 1;
  PrintText(Stream::Screen, "MESSAGE", TextEnd::EndLine);
  PrintText(Stream::Screen, "", TextEnd::EndLine);
  // The function is called without RunUntilKeysEnd, so the exception thrown when the keys run out
  // at the prompt reaches the test.
  EXPECT_THROW(ShowParameterList(runParameters), InputEnded);
  EXPECT_EQ(TrimmedRow(1), "MESSAGE");
  // The message and the empty line put the cursor on row 3, and everything stands two rows lower
  // than on a cleared screen: item 12 moves from row 16 to 18 and the prompt from 21 to 23. This
  // is the layout the checks rely on for their messages on row 1.
  EXPECT_EQ(TrimmedRow(3), NumberLine("1)    RECHARGE RATE (ft./day)", " 6"));
  EXPECT_EQ(TrimmedRow(18), NumberLine("12)   BASIN WIDTH (ft.)", " 1"));
  EXPECT_EQ(runParameters.basinWidth, 1);
  EXPECT_EQ(RowText(23).substr(0, ItemPromptLength), ItemPrompt);
}

TEST_F(ParameterScreen, EditItemOpensTheEditorOnTheScreenAsItIs) {
  // Row 17 is where the checks print a message before they open an editor, so text there must
  // survive until the user has answered.
  MoveCursor(17, 1);
  PrintText(Stream::Screen, "KEPT", TextEnd::EndLine);
  session_.display->Type("400\n100\n");
  EXPECT_THROW(EditItem(runParameters, 6), InputEnded);
  // The editor accepted, and the parameter screen followed on a cleared page.
  EXPECT_EQ(TrimmedRow(9), NumberLine("        FINAL DISTANCE (ft.)", " 400"));
  EXPECT_EQ(RowText(21).substr(0, ItemPromptLength), ItemPrompt);

  Start(RechargePit, StreamInVicinity);
  MoveCursor(17, 1);
  PrintText(Stream::Screen, "KEPT", TextEnd::EndLine);
  // Without keys the editor is still waiting for its first value, which shows the page before any
  // clearing: the old text and the editor's lines stand together.
  EXPECT_THROW(EditItem(runParameters, 6), InputEnded);
  EXPECT_EQ(TrimmedRow(17), "KEPT");
  EXPECT_EQ(TrimmedRow(4), "FINAL DISTANCE  400  FEET");
}

// ---- editors ----

class Editor : public ParameterScreen {};

TEST_F(Editor, LimitsOfEveryTestedValue) {
  struct Case {
    int kind;
    int site;
    const char* item;
    const char* typed;
    // A pointer to a member lets one table cover fields of different items; the test reads it with
    // runParameters.*c.field.
    double RunParameters::*field;
    double stored;
    bool accepted;
  };
  using P = RunParameters;
  // The pairs close in on each limit from both sides. Enter alone counts as 0, which a discharge
  // refuses and an angle takes. The yield's upper limit lies a little below 1, between 0.9999998
  // and 0.9999999. The site distance must exceed half the basin length: 100 for the pit, and 0.5
  // for the well, whose basin is 1 ft long.
  const Case cases[] = {
      {RechargePit, NoStream, "1", "0", &P::rechargeRate, 0, false},
      {RechargePit, NoStream, "1", ".001", &P::rechargeRate, 0.001, true},
      {DischargeWell, NoStream, "1", "0", &P::dischargeRate, 0, false},
      {DischargeWell, NoStream, "1", "", &P::dischargeRate, 0, false},
      {DischargeWell, NoStream, "1", "250", &P::dischargeRate, 250, true},
      {RechargePit, NoStream, "2", "0", &P::transmissivity, 0, false},
      {RechargePit, NoStream, "2", "-5", &P::transmissivity, -5, false},
      {RechargePit, NoStream, "3", "0.9999998", &P::specificYield, 0.9999998, true},
      {RechargePit, NoStream, "3", "0.9999999", &P::specificYield, 0.9999999, false},
      {RechargePit, NoStream, "3", "1", &P::specificYield, 1, false},
      {RechargePit, NoStream, "3", "0", &P::specificYield, 0, false},
      {RechargePit, NoStream, "5", "0", &P::periodEnd, 0, false},
      {DischargeWell, NoStream, "5", "0.5", &P::periodEnd, 0.5, true},
      {RechargePit, NoStream, "7", "1", &P::depthOrThickness, 1, false},
      {RechargePit, NoStream, "7", "1.01", &P::depthOrThickness, 1.01, true},
      {DischargeWell, NoStream, "7", "1", &P::depthOrThickness, 1, false},
      {DischargeWell, NoStream, "7", "1.01", &P::depthOrThickness, 1.01, true},
      {RechargePit, NoStream, "8", "-90", &P::angle, -90, true},
      {RechargePit, NoStream, "8", "90", &P::angle, 90, true},
      {RechargePit, NoStream, "8", "-90.5", &P::angle, -90.5, false},
      {RechargePit, NoStream, "8", "90.5", &P::angle, 90.5, false},
      {RechargePit, NoStream, "8", "", &P::angle, 0, true},
      {RechargePit, StreamInVicinity, "9", "100", &P::siteDistance, 100, false},
      {RechargePit, StreamInVicinity, "9", "100.5", &P::siteDistance, 100.5, true},
      {RechargePit, ImpermeableBoundary, "9", "100", &P::siteDistance, 100, false},
      {DischargeWell, StreamInVicinity, "9", "0.5", &P::siteDistance, 0.5, false},
      {DischargeWell, ImpermeableBoundary, "9", "0.6", &P::siteDistance, 0.6, true},
      {RechargePit, NoStream, "12", "0", &P::basinWidth, 0, false},
      {RechargePit, NoStream, "12", "50", &P::basinWidth, 50, true},
      {RechargePit, NoStream, "13", "0", &P::basinLength, 0, false},
      {RechargePit, NoStream, "13", "50", &P::basinLength, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " item " + c.item + " typed [" + c.typed + "]");
    Start(c.kind, c.site);
    EXPECT_FALSE(EditWith(std::string(c.item) + "\n" + c.typed + "\n"));
    // The value is written before it is tested, so a refusal does not bring back the old one. Code
    // that runs after a refused entry must not count on a valid value here.
    EXPECT_EQ(runParameters.*c.field, c.stored) << "the typed value is stored whether taken or not";
    // Taken: the parameter screen again. Refused: the editor again on a cleared
    // screen, waiting at its prompt.
    EXPECT_EQ(TextAt(1, 1, 2) == "1)", c.accepted);
    // The site distance editor asks on row 8, the others in this table on row 14. The parameter
    // screen waits lower down, on row 16 at its shortest, so the cursor's row cannot be mistaken.
    const int promptRow = std::string(c.item) == "9" ? 8 : 14;
    EXPECT_EQ(Page().cursorRow == promptRow && TrimmedRow(15).empty(), !c.accepted);
  }
}

TEST_F(Editor, RefusedValueShowsInTheRepeatedEditor) {
  Start(RechargePit, NoStream);
  // A yield of 1 is outside the limits but already stored, so the editor that opens again shows 1
  // as the current value instead of the default .15.
  EXPECT_FALSE(EditWith("3\n1\n"));
  EXPECT_EQ(TrimmedRow(7), "SPECIFIC YIELD =  1");
  EXPECT_EQ(TrimmedRow(14), "INPUT NEW SPECIFIC YIELD >0 & <1  ?");
  EXPECT_TRUE(TrimmedRow(15).empty()) << "the screen was cleared before the editor again";
}

TEST_F(Editor, CurrentLinesAndPromptsOfTheSingleValueEditors) {
  struct Case {
    int kind;
    const char* item;
    const char* currentLine;
    const char* prompt;
  };
  // Basin width and site distance are missing here because they have layouts and tests of their
  // own. Numbers bring a blank before and after them, hence the double blanks in most lines; both
  // texts must match the program letter for letter.
  const Case cases[] = {
      {RechargePit, "1", "RECHARGE RATE =  6  ft./day", "INPUT NEW RECHARGE RATE >0 ? "},
      {DischargeWell, "1", "WELL DISCHARGE =  500  gpm", "NEW DISCHARGE RATE >0 ? "},
      {RechargePit, "2", "TRANSMISSIVITY  10000  SQ.FT/DAY", "INPUT NEW TRANSMISSIVITY >0  ? "},
      {RechargePit, "3", "SPECIFIC YIELD =  .15", "INPUT NEW SPECIFIC YIELD >0 & <1  ? "},
      {RechargePit, "5", "END OF RECHARGE PERIOD =  15  DAYS", "INPUT NEW END OF RECHARGE PERIOD >0 ? "},
      {DischargeWell, "5", "END OF DISCHARGE PERIOD=  15  DAYS", "INPUT NEW END OF RECHARGE PERIOD >0 ? "},
      {RechargePit, "7", "DEPTH TO WATER 25  ft.", "INPUT NEW DEPTH TO WATER >1 ft. ? "},
      {DischargeWell, "7", "SATURATED THICKHESS 25  ft.", "INPUT NEW SATURATED THICKNESS >1 ft. ? "},
      {RechargePit, "8", "ANGLE FROM THE X-AXIS =  0  DEGREES", "INPUT NEW ANGLE BETWEEN -90 & 90  ? "},
      {RechargePit, "13", "BASIN LENGTH =  200  ft.", "INPUT NEW BASIN LENGTH >0 ? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " item " + c.item);
    Start(c.kind, NoStream);
    EXPECT_FALSE(EditWith(std::string(c.item) + "\n"));
    EXPECT_TRUE(TrimmedRow(1).empty());
    EXPECT_EQ(TrimmedRow(7), c.currentLine);
    const std::string prompt = c.prompt;
    EXPECT_EQ(RowText(14).substr(0, prompt.size()), prompt);
    // The cursor stands right after the prompt with its closing blank: NEW DISCHARGE RATE >0 ? is
    // 24 characters long with that blank, so typing starts in column 25.
    EXPECT_EQ(Page().cursorColumn, static_cast<int>(prompt.size()) + 1);
  }
}

TEST_F(Editor, BasinWidthStandsOnRowOneThenOnRowSevenAfterARefusal) {
  EXPECT_FALSE(EditWith("12\n"));
  EXPECT_EQ(TrimmedRow(1), "BASIN WIDTH =  200  FT");
  EXPECT_TRUE(TrimmedRow(7).empty());
  EXPECT_EQ(RowText(14).substr(0, 27), "INPUT NEW BASIN WIDTH >0 ? ");

  // A refused width brings the editor back in a different layout, with the current value on row 7
  // and row 1 left empty.
  for (const char* refused : {"-3", "0"}) {
    SCOPED_TRACE(refused);
    SetUp();
    EXPECT_FALSE(EditWith(std::string("12\n") + refused + "\n"));
    EXPECT_TRUE(TrimmedRow(1).empty());
    // A minus sign takes the place of the blank that stands before a number that is not negative,
    // so -3 needs one blank less than 0.
    EXPECT_EQ(TrimmedRow(7), std::string("BASIN WIDTH = ") + (refused[0] == '-' ? "" : " ") + refused + "  FT");
    EXPECT_EQ(Page().cursorRow, 14);
  }
}

TEST_F(Editor, TimesTakeAnyValuesAndEnterAloneGivesZeros) {
  EXPECT_FALSE(EditWith("4\n"));
  EXPECT_EQ(TrimmedRow(2), "BEGINNING TIME  15  days");
  EXPECT_EQ(TrimmedRow(4), "FINAL TIME  15  days");
  EXPECT_EQ(TrimmedRow(6), "TIME INCREMENT  15 days");
  EXPECT_EQ(TrimmedRow(9), "INPUT NEW BEGINNING TIME?");

  SetUp();
  // Two empty answers leave the third prompt waiting, so all three can be seen one below the other
  // on rows 9 to 11.
  EXPECT_FALSE(EditWith("4\n\n\n"));
  EXPECT_EQ(TrimmedRow(10), "INPUT NEW FINAL TIME ?");
  EXPECT_EQ(TrimmedRow(11), "INPUT NEW TIME INCREMENT?");

  SetUp();
  // Zeros are stored without protest and the list comes back. It is left to CheckParameters to
  // refuse them with its message about positive times.
  EXPECT_FALSE(EditWith("4\n\n\n\n"));
  EXPECT_EQ(runParameters.beginningTime, 0);
  EXPECT_EQ(runParameters.finalTime, 0);
  EXPECT_EQ(runParameters.timeIncrement, 0);
  for (int row = 4; row <= 6; ++row) EXPECT_EQ(TextAt(row, 40, 3), " 0 ") << "row " << row;
}

TEST_F(Editor, FinalDistanceOfZeroIsAskedAgainInPlaceOnRowTwelve) {
  EXPECT_FALSE(EditWith("6\n"));
  EXPECT_EQ(TrimmedRow(2), "BEGINNING DISTANCE  0  FEET");
  EXPECT_EQ(TrimmedRow(4), "FINAL DISTANCE  400  FEET");
  EXPECT_EQ(TrimmedRow(6), "DISTANCE INCREMENT  100  FEET");
  EXPECT_EQ(RowText(12).substr(0, 27), "INPUT NEW FINAL DISTANCE ? ");

  // Unlike the editors that clear the screen after a refusal, this one repeats its prompt on the
  // same row. Row 4 therefore still shows 400, although the refused value is already in
  // finalDistance.
  for (const char* refused : {"0\n", "\n", "-10\n"}) {
    SCOPED_TRACE(refused);
    SetUp();
    EXPECT_FALSE(EditWith(std::string("6\n") + refused));
    EXPECT_EQ(RowText(12).substr(0, 27), "INPUT NEW FINAL DISTANCE ? ");
    EXPECT_EQ(Page().cursorRow, 12);
    // The prompt is 27 characters long with its closing blank, so the cursor back in column 28
    // shows that the refused answer no longer stands there.
    EXPECT_EQ(Page().cursorColumn, 28);
    EXPECT_TRUE(TrimmedRow(14).empty()) << "the increment is not asked yet";
    EXPECT_EQ(TrimmedRow(4), "FINAL DISTANCE  400  FEET") << "not cleared";
    EXPECT_LE(runParameters.finalDistance, 0);
  }

  SetUp();
  EXPECT_FALSE(EditWith("6\n0\n300\n"));
  EXPECT_EQ(TrimmedRow(14), "INPUT NEW DISTANCE INCREMENT") << "no question mark";
  // The text has 28 characters and one blank follows, which puts the cursor in column 30.
  EXPECT_EQ(Page().cursorColumn, 30);

  SetUp();
  // After a refused 0 the 300 is taken as the final distance, and the last Enter gives an
  // increment of 0. Unlike the final distance, the increment is not asked again.
  EXPECT_FALSE(EditWith("6\n0\n300\n\n"));
  EXPECT_EQ(runParameters.finalDistance, 300);
  EXPECT_EQ(runParameters.distanceIncrement, 0) << "taken here; the checks refuse it";
  EXPECT_EQ(TrimmedRow(10), NumberLine("        DISTANCE INCREMENT (ft.)", " 0"));
}

TEST_F(Editor, SiteDistancePromptNamesHalfTheBasinLength) {
  struct Case {
    int kind;
    int site;
    const char* currentLine;
    const char* prompt;
    const char* note;
  };
  // The limit in the prompt is worked out from the basin length: 200 / 2 = 100 for the pit, and 1
  // / 2 for the well, printed as .5 without a leading zero. The wording follows the site, stream
  // or boundary.
  const Case cases[] = {
      {RechargePit, StreamInVicinity, "DISTANCE TO STREAM   200  FT.", "INPUT NEW STREAM DISTANCE >  100 :? ",
       "DISTANCE TO STREAM IS MEASURED ALONG THE LENGTH AXIS"},
      {DischargeWell, StreamInVicinity, "DISTANCE TO STREAM   200  FT.", "INPUT NEW STREAM DISTANCE >  .5 :? ",
       "DISTANCE TO STREAM IS MEASURED ALONG THE LENGTH AXIS"},
      {RechargePit, ImpermeableBoundary, "DISTANCE TO BOUNDARY   200  FT.", "INPUT NEW BOUNDARY DISTANCE >  100 :? ",
       "DISTANCE TO BOUNSARY IS MEASURED ALONG THE LENGTH AXIS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    Start(c.kind, c.site);
    EXPECT_FALSE(EditWith("9\n"));
    EXPECT_EQ(TrimmedRow(4), c.currentLine);
    const std::string prompt = c.prompt;
    // RowText is compared up to the prompt's full length because its closing blank would be lost
    // in a trimmed row.
    EXPECT_EQ(RowText(8).substr(0, prompt.size()), prompt);
    EXPECT_EQ(TrimmedRow(22), c.note);
  }
}

}  // namespace
}  // namespace moundex
