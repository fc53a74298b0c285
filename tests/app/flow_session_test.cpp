// Whole sessions from the title screen: a run to its printout, the results
// options menu, ANOTHER RUN, and a long session that must not deepen the stack.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>

#include "moundex/console/display.h"
#include "moundex/console/platform/printer_output.h"
#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "program_session.h"
#include "scripted_display.h"
#include "test_files.h"

namespace moundex {
namespace {

using testing::TextAt;
using testing::TrimmedRow;

using Session = testing::ProgramSession;

// Title, recharge pit, no stream, defaults, the run, its pause.
constexpr const char* DefaultPitRun = " 1\n2\n0\n\n";

TEST_F(Session, DefaultPitRunToItsPrintout) {
  ASSERT_TRUE(RunWith(std::string(DefaultPitRun) + "4\n8\n"));
  testing::ExpectMatchesReference("printout_default_pit_no_stream.txt", session_.printer->output);
  EXPECT_EQ(session_.printer->jobsEnded, 1);
}

// A print spooler that took the whole printout and then hung past its limit
// (cut to a second here) may print it yet: the screen says only that the
// printer did not confirm it.
TEST_F(Session, APrintoutASpoolerTookAndNeverConfirmedIsNotCalledUnprinted) {
  const std::string folder = testing::MakeScratchFolder("hanging-spooler");
  const std::string spooler = folder + "/lp";
  testing::WriteBytes(spooler, "#!/bin/sh\ncat > \"" + folder + "/job\"\nexec sleep 120\n");
  chmod(spooler.c_str(), 0755);
  InstallPrinter(std::make_unique<SpoolerPrinter>(spooler, std::chrono::milliseconds(1000)));
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "4\n"));
  EXPECT_EQ(TrimmedRow(3), "THE PRINTER DID NOT CONFIRM THE PRINTOUT; IT MAY HAVE BEEN PRINTED.");
  EXPECT_EQ(TrimmedRow(5), "PRINTER: the print spooler " + spooler);
  EXPECT_EQ(TrimmedRow(6), "REASON:  it had not ended 1 second after taking the printout, and was stopped");
  EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
  EXPECT_EQ(testing::ReadBytes(folder + "/job"), testing::TestData("printout_default_pit_no_stream.txt"));
}

TEST_F(Session, FailedPrintoutIsReportedAndTheMenuComesBackWithTheRun) {
  session_.printer->failingJobs = 1;
  EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + "4\n"));
  EXPECT_EQ(TrimmedRow(3), "THE PRINTOUT FAILED; NOTHING OF IT WAS PRINTED.");
  EXPECT_EQ(TrimmedRow(5), "PRINTER: the test printer");
  EXPECT_EQ(TrimmedRow(6), "REASON:  it is out of paper");
  EXPECT_EQ(TrimmedRow(8), "THE RUN IS KEPT. PUT THE PRINTER RIGHT AND CHOOSE 4) RESULTS PRINTOUT AGAIN.");
  EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
  EXPECT_FALSE(PrintChannelOnPrinter());

  // Enter leads back to the menu; printing again prints the run once.
  SetUp();
  session_.printer->failingJobs = 1;
  ASSERT_TRUE(RunWith(std::string(DefaultPitRun) + "4\n\n4\n8\n"));
  EXPECT_EQ(session_.printer->output, testing::TestData("printout_default_pit_no_stream.txt"));
  EXPECT_EQ(session_.printer->jobsEnded, 1);
}

TEST_F(Session, PrintingAStreamRunGoesStraightBackToTheMenu) {
  // Pit by a stream, times 15 to 45: the run, its two pauses, one printout.
  const std::string run = " 1\n1\n4\n15\n45\n15\n0\n\n\n";
  EXPECT_FALSE(RunWith(run + "4\n"));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(20), "       8) EXIT");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(testing::RowText(row).find("PRESS"), std::string::npos) << row;
  for (const char* time : {"\n 15  DAYS\n", "\n 30  DAYS\n", "\n 45  DAYS\n"}) {
    EXPECT_NE(session_.printer->output.find(time), std::string::npos) << time;
  }
  EXPECT_EQ(session_.printer->jobsEnded, 1);

  SetUp();
  EXPECT_TRUE(RunWith(run + "4\n8\n"));
}

TEST_F(Session, ResultsPauseNeverCoversTheTablesLastLine) {
  // A well by a boundary at 300 ft, times 15 to 45, pumping ended at 30,
  // distances to 400 by 50: the results table ends on row 23.
  const std::string run = " 2\n3\n4\n15\n45\n15\n5\n30\n6\n400\n50\n9\n300\n0\n\n";
  // The table, its two page pauses, then the pause before the menu.
  EXPECT_FALSE(RunWith(run + "2\n\n\n"));
  EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
  EXPECT_EQ(TrimmedRow(22), "       45.000           400.000          -1.545");
  EXPECT_EQ(TrimmedRow(21).substr(0, 31), "       45.000           350.000");
  EXPECT_EQ(TrimmedRow(24), "");

  // The printout of the same run keeps every row in its place.
  SetUp();
  EXPECT_FALSE(RunWith(run + "4\n"));
  const std::string& printed = session_.printer->output;
  EXPECT_NE(printed.find("\n       45.000           400.000          -1.545\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("PRESS"), std::string::npos);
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

TEST_F(Session, OptionsOneToThreePauseAndFourToSixReturnToTheMenuAtOnce) {
  struct Case {
    const char* keys;
    bool pauses;
  };
  const Case cases[] = {{"1\n", true},  {"2\n", true},           {"3\nn", true},
                        {"4\n", false}, {"5\na\nstop\n", false}, {"6\n4\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + c.keys));
    if (c.pauses) {
      EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
      EXPECT_EQ(Page().cursorColumn, 27) << "waiting right after the pause prompt";
      // Enter at the pause brings the menu back, drawn afresh.
      SetUp();
      EXPECT_FALSE(RunWith(std::string(DefaultPitRun) + c.keys + "\n"));
    }
    EXPECT_EQ(TrimmedRow(3), "OPTIONS");
    EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");
    EXPECT_EQ(Page().cursorColumn, 32) << "waiting at the menu prompt";
  }
}

TEST_F(Session, SingleGraphicWithNothingToDrawShowsTheMenuUnderItsMessage) {
  // A stream run without its profile (item 10 turned to NO): the save question is
  // answered, yet neither the save nor the pause follows.
  EXPECT_FALSE(RunWith(" 1\n1\n10\n0\n\n3\ny\na\n"));
  EXPECT_EQ(TrimmedRow(1), "NO GRAPHICS POINTS, PLEASE REENTER");
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(6), "       1) DATA DISPLAY");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");
  EXPECT_EQ(Page().cursorColumn, 32);
  EXPECT_EQ(session_.display->sleptSeconds, 0) << "no notice of a save";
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

TEST_F(Session, AThousandResultsChoicesAndAnotherRunsKeepTheStackFlat) {
  auto display = std::make_unique<testing::StackDepthDisplay>();
  testing::StackDepthDisplay& keys = *display;
  InstallDisplay(std::move(display));
  // Every option that comes back to the menu, then runs started by ANOTHER RUN.
  const char* const choices[] = {"1\n\n", "2\n\n", "3\nn\n", "4\n", "5\na\nstop\n", "6\n4\n", "\n", "9\n"};
  std::string typed = DefaultPitRun;
  for (int k = 0; k < 1000; ++k) typed += choices[k % 8];
  for (int run = 0; run < 100; ++run) typed += "7\n2\n2\n0\n\n";
  keys.Type(typed + "8\n");
  RunProgram();
  EXPECT_TRUE(keys.keys.empty());
  EXPECT_LT(keys.Spread(), testing::FlatStackSpread);
}

TEST_F(Session, RunSetupFollowsTheSourceChosenAtEachOptionsAnswer) {
  // Before any choice the well's base level; then the chosen source's, again
  // after ANOTHER RUN with the other source.
  EXPECT_FALSE(RunWith(" "));
  EXPECT_EQ(programState.baseLevel, 20);
  EXPECT_EQ(programState.heldRuns[0].start, -HeldRecordValuesOffset);
  SetUp();
  EXPECT_FALSE(RunWith(" 1\n2\n"));
  EXPECT_EQ(programState.baseLevel, 159);
  SetUp();
  EXPECT_FALSE(RunWith(" 1\n2\n0\n\n7\n2\n3\n"));
  EXPECT_EQ(programState.baseLevel, 20);
  SetUp();
  EXPECT_FALSE(RunWith(" 2\n3\n0\n\n7\n1\n1\n"));
  EXPECT_EQ(programState.baseLevel, 159);
  // The well run left a 1 ft source; the pit's screen shows 200 by 200 again.
  EXPECT_EQ(TrimmedRow(16).substr(0, 23), "12)   BASIN WIDTH (ft.)");
  EXPECT_EQ(TextAt(16, 40, 5), " 200 ");
  EXPECT_EQ(TextAt(17, 40, 5), " 200 ");
}

TEST_F(Session, RunSetupReopensTheOutputChannelOnTheScreen) {
  OpenPrintChannel("LPT1:");
  PrintText(Stream::PrintChannel, "LISTING", TextEnd::SameLine);
  PrepareRunSetup();
  EXPECT_FALSE(PrintChannelOnPrinter());
  EXPECT_EQ(session_.printer->output, "LISTING\n") << "the printed line is ended when the channel closes";
  EXPECT_EQ(session_.printer->jobsEnded, 1);
  PrintText(Stream::PrintChannel, "ON SCREEN", TextEnd::SameLine);
  EXPECT_EQ(TrimmedRow(1), "ON SCREEN");
}

TEST_F(Session, AnotherRunClearsTheWorkingStateAndNothingElse) {
  runParameters.sourceKind = DischargeWell;
  runParameters.siteOption = StreamInVicinity;
  runParameters.rechargeRate = 9;
  runParameters.basinWidth = 1;
  ProgramState& s = programState;
  s.filesMode = true;
  s.anotherFileRead = true;
  s.fileCount = 3;
  s.selectedFile = 2;
  s.graphicsReplay = 1;
  s.titleLine = 2;
  s.compareCount = 2;
  s.saveAnswer = "Y";
  s.driveLetter = "C:";
  s.fileBaseName = "RUN1";
  s.valueCount = 40;
  s.heldRuns[1].start = 60;
  s.heldRuns[1].name = "RUN1";
  s.plotColour = 2;
  s.baseLevel = 159;
  resultGrid.writePosition = 41;
  const RunParameters parametersBefore = runParameters;

  ResetStateForAnotherRun();

  EXPECT_FALSE(s.filesMode);
  EXPECT_FALSE(s.anotherFileRead);
  EXPECT_EQ(s.fileCount, 0);
  EXPECT_EQ(s.selectedFile, 0);
  EXPECT_EQ(resultGrid.writePosition, 0);
  EXPECT_EQ(s.graphicsReplay, 0);
  EXPECT_EQ(s.titleLine, 0);
  EXPECT_EQ(s.compareCount, 0);
  // Kept: the run record whole, and the state ANOTHER RUN does not name.
  EXPECT_EQ(runParameters.sourceKind, parametersBefore.sourceKind);
  EXPECT_EQ(runParameters.siteOption, parametersBefore.siteOption);
  EXPECT_EQ(runParameters.rechargeRate, 9);
  EXPECT_EQ(runParameters.basinWidth, 1);
  EXPECT_EQ(runParameters.calculateMoundProfile, parametersBefore.calculateMoundProfile);
  EXPECT_EQ(s.saveAnswer, "Y");
  EXPECT_EQ(s.driveLetter, "C:");
  EXPECT_EQ(s.fileBaseName, "RUN1");
  EXPECT_EQ(s.valueCount, 40);
  EXPECT_EQ(s.heldRuns[1].start, 60);
  EXPECT_EQ(s.heldRuns[1].name, "RUN1");
  EXPECT_EQ(s.plotColour, 2);
  EXPECT_EQ(s.baseLevel, 159);
}

TEST_F(Session, AnotherRunFromTheMenuStartsAtTheSourceMenuWithTheReplayCleared) {
  // The single graphic display sets the replay flag; ANOTHER RUN clears it and the
  // edited rate survives into the next run's screen.
  EXPECT_FALSE(RunWith(" 1\n2\n1\n7\n0\n\n3\nn\n\n7\n"));
  EXPECT_EQ(programState.graphicsReplay, 0);
  EXPECT_EQ(TextAt(5, 30, 15), "1) RECHARGE PIT");
  EXPECT_EQ(TextAt(13, 23, 31), "TYPE THE NUMBER OF YOUR CHOICE ");
  SetUp();
  EXPECT_FALSE(RunWith(" 1\n2\n1\n7\n0\n\n3\nn\n\n7\n1\n2\n"));
  EXPECT_EQ(TextAt(1, 40, 3), " 7 ");
}

}  // namespace
}  // namespace moundex
