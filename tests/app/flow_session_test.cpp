// Whole sessions from the title screen: a run to its printout, the results
// options menu, ANOTHER RUN, and a long session that must not deepen the stack.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"
#include "moundex/flow/program.h"
#include "moundex/params/run_parameters.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::TextAt;
using testing::TrimmedRow;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramRecords();
    session_ = testing::StartScriptedSession();
  }
  bool RunWith(const std::string& keys) {
    session_.display->Type(keys);
    try {
      RunProgram();
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  testing::ScriptedSession session_{};
};

// Title, recharge pit, no stream, defaults, the run, its pause.
constexpr const char* DefaultPitRun = " 1\n2\n0\n\n";

TEST_F(Session, DefaultPitRunToItsPrintout) {
  ASSERT_TRUE(RunWith(std::string(DefaultPitRun) + "4\n8\n"));
  EXPECT_EQ(session_.printer->output,
            ReadFile(std::string(TEST_DATA_DIR) + "/printout_default_pit_no_stream.txt"));
  EXPECT_EQ(session_.printer->jobsEnded, 1);
}

TEST_F(Session, ResultsMenuAfterAComputedRun) {
  EXPECT_FALSE(RunWith(DefaultPitRun));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(6), "       1) DATA DISPLAY");
  EXPECT_EQ(TrimmedRow(8), "       2) RESULTS DISPLAY");
  EXPECT_EQ(TrimmedRow(10), "       3) SINGLE GRAPHIC DISPLAY");
  EXPECT_EQ(TrimmedRow(12), "       4) RESULTS PRINTOUT");
  EXPECT_EQ(TextAt(14, 8, 15), "5) CREATE FILE ");
  EXPECT_EQ(TrimmedRow(16), "       6) MULTIPLE GRAPHIC DISPLAY");
  EXPECT_EQ(TrimmedRow(18), "       7) ANOTHER RUN");
  EXPECT_EQ(TrimmedRow(20), "       8) EXIT");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");
}

TEST_F(Session, DisplaysPauseBeforeTheMenuAndThePrintoutDoesNot) {
  // After the data display the pause prompt waits on row 23.
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "1\n"));
  EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
  SetUp();
  // After the printout the menu is back at once.
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "4\n"));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");
}

TEST_F(Session, RefusedMenuChoicesAreAskedAgainOnRow23) {
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "\n9\n2.5\n"));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(Page().cursorRow, 23);
}

TEST_F(Session, SaveQuestionTakesLowerCaseAndAsksAgainForOtherKeys) {
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "3\nx"));
  // The question runs on from the typed choice and wraps at column 80; after a
  // refused key it is printed again from column 1 of the row the cursor is on.
  EXPECT_EQ(TextAt(23, 33, 48), "Do you want to save the graphics screen? (Y[es] ");
  EXPECT_EQ(TextAt(24, 1, 54), "Do you want to save the graphics screen? (Y[es] N[o]) ");
  EXPECT_TRUE(programState.saveAnswer.empty());
  SetUp();
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "3\nye\nb\n"));
  EXPECT_EQ(programState.saveAnswer, "Y");
  EXPECT_EQ(programState.driveLetter, "B:");
  EXPECT_EQ(programState.fileBaseName, "mound");
}

TEST_F(Session, AnotherRunKeepsTheParametersAndAsksForTheSourceAgain) {
  // First run with a recharge rate of 7; ANOTHER RUN with a well, then a pit again.
  EXPECT_FALSE(RunWith(" 1\n2\n1\n7\n0\n\n7\n2\n"));
  EXPECT_EQ(TrimmedRow(1), std::string(30, ' ') + "DISCHARGE WELL");
  EXPECT_EQ(runParameters.rechargeRate, 7);
  EXPECT_EQ(programState.plotColour, 3);
}

TEST_F(Session, AHundredRunsInOneSession) {
  std::string keys = " ";
  for (int run = 0; run < 100; ++run) keys += "1\n2\n0\n\n7\n";
  keys += "1\n5\n";
  EXPECT_TRUE(RunWith(keys));
}

}  // namespace
}  // namespace moundex
