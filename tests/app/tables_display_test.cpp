// The data display, the results table and the printout: the lines on the screen
// and on the printer, the screen-only blank lines and pauses, the crossing and
// far-side rows, and a run whose mound reached the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"
#include "run_setup.h"
#include "scripted_display.h"
#include "test_files.h"

namespace moundex {
namespace {

using testing::ComputeCurrentRun;
using testing::ExpectMatchesReference;
using testing::Lines;
using testing::RowText;
using testing::TrimmedRow;

// Drives a whole model run and checks what it leaves on the in-memory screen and printer. A test
// picks a source and site, adjusts the global runParameters, calls Run to compute, and then calls
// Printout, ShowResultsTable or ShowDataDisplay to present the stored results. Run must come
// before the results are shown, because those calls read what the run left behind. Scripted keys
// stand in for the operator, so the keys left over afterwards tell how many pauses took place.
class Tables : public testing::RunTest {
 protected:
  // Runs with channel 1 on the printer, so that the run's own stream table stays
  // off the printout; returns what the run printed.
  std::string Run() {
    BeginRun();
    OpenPrintChannel("LPT1:");
    ComputeCurrentRun();
    // Channel 1 goes back to the screen before any results are shown, so a later printout has to
    // select the printer by itself.
    OpenPrintChannel("SCRN:");
    std::string printed = session_.printer->output;
    // Emptied so that Printout returns the results alone, without the stream table the run has
    // just printed.
    session_.printer->output.clear();
    return printed;
  }
  std::string Printout() {
    PrintResults();
    // The text is returned without being cleared, so the tests call this once per set-up.
    return session_.printer->output;
  }
};

TEST_F(Tables, PrintoutsOfTheDefaultRuns) {
  struct Case {
    int source, site;
    const char* expectedFile;
  };
  const Case cases[] = {
      {RechargePit, NoStream, "tables_printout_pit_no_stream.txt"},
      {DischargeWell, NoStream, "tables_printout_well_no_stream.txt"},
      {RechargePit, ImpermeableBoundary, "tables_printout_pit_boundary.txt"},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once for the whole test body, so the loop calls it again before each
    // case.
    SetUp();
    Choose(c.source, c.site);
    Run();
    ExpectMatchesReference(c.expectedFile, Printout());
    // Printing the results must not leave channel 1 on the printer.
    EXPECT_FALSE(PrintChannelOnPrinter());
    EXPECT_TRUE(session_.display->keys.empty());
  }
}

TEST_F(Tables, PrintoutOfAStreamRunEndsWithItsReplayedTable) {
  Choose(RechargePit, StreamInVicinity);
  Run();
  const std::vector<std::string> lines = Lines(Printout());
  std::vector<std::string> expected = {
      "    STREAM DISTANCE =  200  FEET",
      "      MOUND PROFILE   YES",
      "   STREAM DISCHARGE   YES",
      "",
      "",
      "      TIME           DISTANCE             HEIGHT",
      "     (DAYS)            (FT)                (FT)",
      "       15.000             0.000           6.625",
      "       15.000           100.000           3.989",
      "       15.000           100.000           5.861",
      "       15.000           200.000           0.000",
      "       15.000           200.000           4.032",
      "       15.000           300.000           3.052",
      "       15.000           400.000           2.436",
  };
  expected.insert(expected.end(), testing::DefaultPitStreamTableOpening.begin(),
                  testing::DefaultPitStreamTableOpening.end());
  // 14 parameter lines come before the expected block and 10 lines of the stream table after it.
  // The size is asserted first because the loop below indexes up to 14 + expected.size() - 1.
  ASSERT_EQ(lines.size(), 14 + expected.size() + 10u);
  for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[14 + n], expected[n]) << n;
  EXPECT_EQ(lines[lines.size() - 2], "TOTAL DISCHARGE = +2.25445D+05 CUBIC FT./DAY");
}

TEST_F(Tables, CrossingRowAtAnAngleShowsWhereTheProfileMeetsTheLine) {
  // At 30 degrees the 200 ft point still lies before the boundary (x = 173.2); the
  // 300 ft point is past it and gives the crossing row at 200 / cos 30 = 230.940 ft.
  Choose(RechargePit, ImpermeableBoundary);
  runParameters.angle = 30;
  Run();
  const std::vector<std::string> lines = Lines(Printout());
  const std::vector<std::string> rows(lines.begin() + 19, lines.end());
  // 100 and 200 ft stand before the boundary and give two rows each, near side and far side; 300
  // and 400 ft are past it and give one.
  const char* const distances[] = {"0.000",   "100.000", "100.000", "200.000",
                                   "200.000", "230.940", "300.000", "400.000"};
  ASSERT_EQ(rows.size(), std::size(distances));
  for (std::size_t n = 0; n < rows.size(); ++n) {
    // The time takes 13 columns and the distance is right-aligned in the next 18, hence the 31
    // compared. For example, 230.940 has 7 characters and gets 11 spaces before it.
    const std::string prefix = "       15.000" + std::string(18 - std::string(distances[n]).size(), ' ');
    EXPECT_EQ(rows[n].substr(0, 31), prefix + distances[n]) << n;
  }
}

TEST_F(Tables, PrintoutOfAStreamRunNeverWaitsForEnter) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.finalTime = 45;
  runParameters.periodEnd = 20;
  Run();
  // No key is typed: a pause would end the test with the keys run out.
  const std::vector<std::string> lines = Lines(Printout());
  // The profile rows of the times follow each other without a blank line.
  EXPECT_EQ(lines[27].substr(0, 13), "       15.000");
  // 17 parameter lines, 2 empty ones and 2 of heading put the first row at 21; the 7 rows of 15
  // days fill 21 to 27, so 30 days must start at 28.
  EXPECT_EQ(lines[28].substr(0, 13), "       30.000");
  // Each time's total is followed by two empty lines, then the next time, as the
  // listing always had them.
  int totals = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // rfind with position 0 matches only at the start of the line, which makes it a prefix test.
    if (lines[n].rfind("TOTAL DISCHARGE = ", 0) != 0) continue;
    ++totals;
    // The third total belongs to 45 days, the final time, so no next time follows it.
    if (totals == 3) break;
    // Keeps the three-line range below, n + 1 to n + 3, inside the listing.
    ASSERT_LT(n + 3, lines.size());
    const std::string nextTime = totals == 1 ? " 30  DAYS" : " 45  DAYS";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(n) + 1,
                                       lines.begin() + static_cast<std::ptrdiff_t>(n) + 4),
              (std::vector<std::string>{"", "", nextTime}));
  }
  EXPECT_EQ(totals, 3);
  EXPECT_EQ(lines.back(), "");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row).find("PRESS"), std::string::npos) << row;
}

TEST_F(Tables, StreamTableOnTheScreenPausesBetweenTimes) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.finalTime = 30;
  runParameters.periodEnd = 20;
  Run();
  // The pause before the stream table, then the one between its two times.
  session_.display->Type("\n\n");
  ShowResultsTable();
  // Both keys must be used up: a missing pause would leave one here, and an extra one would run
  // out of input.
  EXPECT_TRUE(session_.display->keys.empty());
  EXPECT_EQ(TrimmedRow(Page().cursorRow), "");
}

TEST_F(Tables, StreamRunWithoutProfilePrintsParametersAndTableOnly) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.calculateMoundProfile = "NO";
  // Run is not used here, so channel 1 is not switched to the printer for the computation.
  BeginRun();
  ComputeCurrentRun();
  session_.printer->output.clear();  // nothing of the run went to the printer
  const std::vector<std::string> lines = Lines(Printout());
  // 14 parameter lines plus the three of a stream run, 2 empty lines, then the 20 lines of the
  // stream table. No profile heading or rows come between.
  ASSERT_EQ(lines.size(), 17u + 2 + 20);
  EXPECT_EQ(lines[16], "   STREAM DISCHARGE   YES");
  EXPECT_EQ(lines[17], "");
  EXPECT_EQ(lines[18], "");
  EXPECT_EQ(lines[19], "          DISCHARGE TO STREAM");
  EXPECT_TRUE(session_.display->keys.empty());
}

TEST_F(Tables, DataDisplayOnTheScreen) {
  Choose(DischargeWell, StreamInVicinity);
  ShowDataDisplay();
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(TrimmedRow(3), "     DISCHARGE RATE =  500  GPM");
  EXPECT_EQ(RowText(5).substr(0, 28), "     SPECIFIC YIELD =  .15  ");
  EXPECT_EQ(TrimmedRow(13), "SATURATED THICKNESS =  25  FT");
  EXPECT_EQ(TrimmedRow(14), "              ANGLE =  0  DEGREES");
  EXPECT_EQ(TrimmedRow(15), "    STREAM DISTANCE =  200  FEET");
  EXPECT_EQ(TrimmedRow(16), "      MOUND PROFILE   YES");
  EXPECT_EQ(TrimmedRow(17), "   STREAM DISCHARGE   YES");
  EXPECT_EQ(TrimmedRow(18), "");

  // A pit shows two more rows than a well before the angle, which moves from row 14 to row 16. The
  // minus sign takes the place of the blank before a positive number, so -22.5 has one space after
  // the equals sign where 0 has two.
  Choose(RechargePit, NoStream);
  runParameters.angle = -22.5;
  ShowDataDisplay();
  EXPECT_EQ(TrimmedRow(3), "      RECHARGE RATE =  6  FT/DAY");
  EXPECT_EQ(TrimmedRow(15), "             LENGTH =  200  FT");
  EXPECT_EQ(TrimmedRow(16), "              ANGLE = -22.5  DEGREES");
  EXPECT_EQ(TrimmedRow(17), "");
}

TEST_F(Tables, ResultsTableOnTheScreenSeparatesTimes) {
  Choose(RechargePit, NoStream);
  runParameters.finalTime = 30;
  Run();
  ShowResultsTable();
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(TrimmedRow(2), "      TIME           DISTANCE             HEIGHT");
  // Screen only: an empty row follows the heading and each time's five rows (0 to 400 ft), so 15
  // days fills rows 5 to 9 and 30 days starts at 11.
  EXPECT_EQ(TrimmedRow(4), "");
  EXPECT_EQ(TrimmedRow(5), "       15.000             0.000          11.749");
  EXPECT_EQ(TrimmedRow(10), "");
  EXPECT_EQ(RowText(11).substr(0, 13), "       30.000");
  EXPECT_EQ(TrimmedRow(16), "");

  // The printed table has no blank line between the times.
  const std::vector<std::string> printed = Lines(Printout());
  EXPECT_EQ(printed[16], "      TIME           DISTANCE             HEIGHT");
  EXPECT_EQ(printed[23].substr(0, 13), "       30.000");
}

TEST_F(Tables, ScreenPagesAfterTheRowThatPassesTheLineCount) {
  // 21 rows keep the line count at 23; the 22nd row brings it to 24.
  for (double finalDistance : {2000.0, 2100.0}) {
    SetUp();
    Choose(RechargePit, NoStream);
    runParameters.finalDistance = finalDistance;
    Run();
    session_.display->Type("\n");
    ShowResultsTable();
    // One key is typed in both cases. It stays unread when the table does not pause (2000 ft, 21
    // rows) and is consumed when it does (2100 ft, 22 rows).
    EXPECT_EQ(session_.display->keys.size(), finalDistance == 2000 ? 1u : 0u) << finalDistance;
  }
  EXPECT_EQ(TrimmedRow(22), "PRESS <ENTER> TO CONTINUE ?");
  // A printout of the same table never pauses.
  EXPECT_EQ(Lines(Printout()).size(), 14u + 2 + 2 + 22);
}

TEST_F(Tables, StreamTableOnTheScreenWaitsForEnterFirst) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.finalTime = 30;
  runParameters.periodEnd = 20;
  Run();
  session_.display->Type("\n");  // TYPE <ENTER> TO CONTINUE, then one pause between the times
  // The single key passes the wait before the table, and the pause between the times then finds no
  // input. The key is spent by then, so the full display below needs two new ones.
  EXPECT_THROW(ShowResultsTable(), InputEnded);
  session_.display->Type("\n\n");
  ShowResultsTable();
  EXPECT_TRUE(session_.display->keys.empty());
}

TEST_F(Tables, SurfaceAtTheFirstValue) {
  Choose(RechargePit, NoStream);
  runParameters.depthOrThickness = 5;
  runParameters.finalTime = 45;
  Run();
  const std::vector<std::string> lines = Lines(Printout());
  // The first value, 11.749, already exceeds the depth of 5, so only an empty line, the message
  // and the row that reached the surface follow the heading; 30 and 45 days never appear.
  ASSERT_EQ(lines.size(), 14u + 2 + 2 + 3);
  EXPECT_EQ(lines[18], "");
  EXPECT_EQ(lines[19], "THE MOUND HAS REACHED THE SURFACE BY 15 DAYS");
  EXPECT_EQ(lines[20], "       15.000             0.000          11.749");
}

TEST_F(Tables, SurfaceInTheMiddleOfATimeStepAtNearAndCrossingValues) {
  // 2.607 at 0 ft, 2.621 at 100 ft near, 2.584 far, 2.625 at the boundary (30 days).
  struct Case {
    double depth;
    std::vector<std::string> rows;
  };
  // The message comes just before the row that reached the depth, and nothing follows that row.
  // With 2.62 the near value at 100 ft stops the run; with 2.625 that value passes and the
  // boundary value stops it.
  const Case cases[] = {
      {2.62,
       {"       30.000             0.000           2.607", "", "THE MOUND HAS REACHED THE SURFACE BY 30 DAYS",
        "       30.000           100.000           2.621"}},
      {2.625,
       {"       30.000             0.000           2.607", "       30.000           100.000           2.621",
        "       30.000           100.000           2.584", "", "THE MOUND HAS REACHED THE SURFACE BY 30 DAYS",
        "       30.000           200.000           2.625"}},
  };
  for (const Case& c : cases) {
    SetUp();
    Choose(RechargePit, ImpermeableBoundary);
    runParameters.beginningTime = 30;
    runParameters.finalTime = 45;
    runParameters.depthOrThickness = c.depth;
    Run();
    const std::vector<std::string> lines = Lines(Printout());
    const std::vector<std::string> rows(lines.begin() + 19, lines.end());
    EXPECT_EQ(rows, c.rows) << c.depth;
  }
}

TEST_F(Tables, SurfaceStopBeforeAStreamTableReplaysItsOwnTable) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.depthOrThickness = 6;
  // The run's own stream table is kept here to compare with its replay.
  const std::string computedTable = Run();

  const std::string printout = Printout();
  const std::string profile =
      "      TIME           DISTANCE             HEIGHT\n"
      "     (DAYS)            (FT)                (FT)\n"
      "\n"
      "THE MOUND HAS REACHED THE SURFACE BY 15 DAYS\n"
      "       15.000             0.000           6.625\n";
  const std::size_t at = printout.find(profile);
  ASSERT_NE(at, std::string::npos);
  // Everything after the stopped profile must equal the table printed during the run, character
  // for character.
  EXPECT_EQ(printout.substr(at + profile.size()), computedTable);
  EXPECT_EQ(programState.valueCount, 9);
}

TEST_F(Tables, SurfaceAtTheDepthExactly) {
  Choose(RechargePit, NoStream);
  Run();
  // Takes the depth from the stored value itself, since the printed 11.749 is rounded and could
  // fall on either side of it. The second run must count equality as reaching the surface.
  runParameters.depthOrThickness = resultGrid.values[0];  // 11.749 at 0 ft
  Run();
  EXPECT_EQ(programState.valueCount, 1);
  const std::vector<std::string> lines = Lines(Printout());
  ASSERT_EQ(lines.size(), 14u + 2 + 2 + 3);
  EXPECT_EQ(lines[19], "THE MOUND HAS REACHED THE SURFACE BY 15 DAYS");
  EXPECT_EQ(lines[20], "       15.000             0.000          11.749");
}

}  // namespace
}  // namespace moundex
