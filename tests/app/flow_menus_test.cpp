// The title screen and the two main menus as scripted sessions: what stands where,
// which answers are taken, and that a refused answer is asked again in place.
#include <gtest/gtest.h>

#include <string>

#include "moundex/console/screen_page.h"
#include "moundex/params/run_parameters.h"
#include "program_session.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::RowText;
using testing::TextAt;
using testing::TrimmedRow;

// RunWith runs the program on the keys typed; true when it ended by itself,
// false when it was waiting for more keys.
using MenuSession = testing::ProgramSession;

TEST_F(MenuSession, TitleLinesAreCentredOnTheirRows) {
  EXPECT_FALSE(RunWith(""));
  EXPECT_EQ(TrimmedRow(4), std::string(30, ' ') + "GROUNDWATER PROGRAM");
  EXPECT_EQ(TrimmedRow(9), "    PROGRAM FOR CALCULATING MOUNDS DUE TO RECHARGE PITS AND DISCHARGE WELLS");
  EXPECT_EQ(TrimmedRow(10), std::string(30, ' ') + "MOUNDEX VERSION 3.0");
  EXPECT_EQ(TrimmedRow(18), std::string(26, ' ') + "Press space bar to continue");
  EXPECT_FALSE(TrimmedRow(3).empty());
  EXPECT_FALSE(TrimmedRow(5).empty());
}

TEST_F(MenuSession, AnyKeyLeavesTheTitleForTheSourceMenu) {
  EXPECT_FALSE(RunWith("q"));
  EXPECT_EQ(TextAt(5, 30, 15), "1) RECHARGE PIT");
  EXPECT_EQ(TextAt(7, 30, 17), "2) DISCHARGE WELL");
  EXPECT_EQ(TrimmedRow(13), std::string(22, ' ') + "TYPE THE NUMBER OF YOUR CHOICE");
  EXPECT_TRUE(TrimmedRow(4).empty()) << "the title is cleared";
}

TEST_F(MenuSession, RefusedSourceAnswersAreAskedAgainInPlace) {
  // Each refused answer leaves the menu as it is: no redraw, no message, and the
  // prompt is written again over itself on row 13.
  for (const char* answer : {"\n", "1.5\n", "-1\n", "3\n"}) {
    SCOPED_TRACE(answer);
    SetUp();
    EXPECT_FALSE(RunWith(std::string(" ") + answer));
    EXPECT_EQ(TextAt(5, 30, 15), "1) RECHARGE PIT");
    EXPECT_EQ(TextAt(13, 23, 31), "TYPE THE NUMBER OF YOUR CHOICE ");
    EXPECT_EQ(Page().cursorRow, 13);
    EXPECT_EQ(Page().cursorColumn, 54);
    EXPECT_TRUE(TrimmedRow(14).empty());
    EXPECT_EQ(runParameters.sourceKind, 0);
  }
}

TEST_F(MenuSession, OptionsMenuNamesTheChosenSource) {
  struct Case {
    const char* answer;
    const char* title;
    int kind;
  };
  for (const Case& c : {Case{"1.0\n", "RECHARGE PIT", 1}, Case{"2\n", "DISCHARGE WELL", 2}}) {
    SCOPED_TRACE(c.answer);
    SetUp();
    EXPECT_FALSE(RunWith(std::string(" ") + c.answer));
    EXPECT_EQ(runParameters.sourceKind, c.kind);
    EXPECT_EQ(TrimmedRow(1), std::string(30, ' ') + c.title);
    EXPECT_EQ(TextAt(5, 21, 7), "OPTIONS");
    EXPECT_EQ(TextAt(7, 28, 21), "1) STREAM IN VICINITY");
    EXPECT_EQ(TextAt(9, 28, 24), "2) NO STREAM IN VICINITY");
    EXPECT_EQ(TextAt(11, 28, 23), "3) IMPERMEABLE BOUNDARY");
    EXPECT_EQ(TextAt(13, 28, 13), "4) READ FILES");
    EXPECT_EQ(TextAt(15, 28, 7), "5) EXIT");
    EXPECT_EQ(TextAt(18, 21, 31), "TYPE THE NUMBER OF YOUR CHOICE ");
  }
}

TEST_F(MenuSession, OptionsRefusesOutsideOneToFiveAndExitEndsTheProgram) {
  EXPECT_FALSE(RunWith(" 1\n6\n0\n2.5\n"));
  EXPECT_EQ(TextAt(18, 21, 31), "TYPE THE NUMBER OF YOUR CHOICE ");
  EXPECT_EQ(Page().cursorRow, 18);
  EXPECT_EQ(TextAt(7, 28, 21), "1) STREAM IN VICINITY");
  EXPECT_TRUE(RunWith(" 1\n5\n")) << "EXIT ends the program without a further prompt";
  EXPECT_EQ(runParameters.siteOption, 5);
}

TEST_F(MenuSession, DefaultsAreLoadedBeforeTheFirstMenu) {
  EXPECT_FALSE(RunWith(" "));
  EXPECT_EQ(runParameters.rechargeRate, 6);
  EXPECT_EQ(runParameters.basinLength, 200);
  EXPECT_EQ(programState.plotColour, 3);
}

TEST_F(MenuSession, AThousandRefusedAnswersDoNotDeepenTheProgram) {
  std::string keys = " ";
  for (int i = 0; i < 1000; ++i) keys += "9\n";
  keys += "1\n5\n";
  EXPECT_TRUE(RunWith(keys));
}

}  // namespace
}  // namespace moundex
