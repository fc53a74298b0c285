// Whole sessions with extreme replies a new user may type: each ends in a clear
// message that leads back to a place to correct it, or in a run that computes
// exactly what was asked; the session goes on in every case.
#include <gtest/gtest.h>

#include <string>

#include "moundex/console/screen_page.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "program_session.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::TrimmedRow;

using ExtremeReplies = testing::ProgramSession;

// Title, recharge pit, no stream, then the times editor (item 4 of the screen).
constexpr const char* PitTimesEditor = " 1\n2\n4\n";
// Times that are right, editing ended, the run and its pause, the results table.
constexpr const char* CorrectedRunToTable = "15\n15\n15\n0\n\n2\n";

// Each refusal shows its message and leads into the times editor.
void ExpectTimesRefusedIntoTheirEditor(const char* message) {
  EXPECT_EQ(TrimmedRow(17), message);
  EXPECT_EQ(TrimmedRow(9), "INPUT NEW BEGINNING TIME?");
  EXPECT_EQ(Page().cursorRow, 9);
}

TEST_F(ExtremeReplies, TimesThatGiveNoOutputTimeAreRefusedBeforeTheRun) {
  struct Case {
    const char* name;
    const char* times;  // beginning, final, increment
    const char* message;
  };
  const Case cases[] = {
      {"final time before the beginning time", "20\n10\n5\n",
       "PLEASE MAKE THE FINAL TIME NO EARLIER   THAN THE BEGINNING TIME."},
      {"increment so large that the time rounds to 0", "15\n15\n1E18\n",
       "PLEASE MAKE THE TIME INCREMENT AT MOST  THE BEGINNING TIME."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    resultGrid = ResultGrid{};
    EXPECT_FALSE(RunWith(std::string(PitTimesEditor) + c.times + "0\n"));
    ExpectTimesRefusedIntoTheirEditor(c.message);
    EXPECT_EQ(resultGrid.writePosition, 0) << "nothing was computed";

    // Corrected in the editor the run goes on and computes at 15 days.
    SetUp();
    EXPECT_FALSE(RunWith(std::string(PitTimesEditor) + c.times + "0\n" + CorrectedRunToTable));
    EXPECT_EQ(TrimmedRow(5), "       15.000             0.000          11.749");
    EXPECT_EQ(programState.valueCount, 5);
  }
}

TEST_F(ExtremeReplies, RunComputesExactlyTheTimesAskedOrIsRefused) {
  // 2.84E11 output times cannot be stored: refused before anything is computed.
  resultGrid = ResultGrid{};
  EXPECT_FALSE(RunWith(std::string(PitTimesEditor) + "3103\n3387\n1E-9\n0\n"));
  EXPECT_EQ(TrimmedRow(1), "THE RUN NEEDS MORE THAN 4001 VALUES: PLEASE USE FEWER TIMES OR DISTANCES.");
  EXPECT_EQ(resultGrid.writePosition, 0);

  // One output time 1E10 increments from time 0 is computed at that time.
  SetUp();
  EXPECT_FALSE(RunWith(std::string(PitTimesEditor) + "1E10\n1E10\n1\n0\n\n2\n"));
  EXPECT_EQ(TrimmedRow(5).substr(0, 35), " %10000000000.000             0.000");
  EXPECT_EQ(programState.valueCount, 5);
}

TEST_F(ExtremeReplies, BasinNarrowerThanAnyLengthGivesItsNearZeroMound) {
  // Width 1E-300 ft, the run, its pause, the printout, and the menu is back.
  EXPECT_FALSE(RunWith(" 1\n2\n12\n1E-300\n0\n\n4\n"));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  ASSERT_EQ(programState.valueCount, 5);
  const std::string& printed = session_.printer->output;
  for (const char* row :
       {"       15.000             0.000           0.000", "       15.000           400.000           0.000"}) {
    EXPECT_NE(printed.find(std::string(row) + "\n"), std::string::npos) << row << "\n" << printed;
  }
}

TEST_F(ExtremeReplies, RatesThatOverflowAreRefusedBeforeTheRun) {
  // Recharge 1E308 ft/day with a stream: every height and head would be Inf or NaN.
  resultGrid = ResultGrid{};
  EXPECT_FALSE(RunWith(" 1\n1\n1\n1E308\n0\n"));
  EXPECT_EQ(TrimmedRow(1), "THE VALUES ARE TOO LARGE TO COMPUTE: PLEASE CHECK RATE, TRANSMISSIVITY, YIELD.");
  EXPECT_EQ(TrimmedRow(3).substr(0, 24), "1)    RECHARGE RATE (ft.");
  EXPECT_EQ(resultGrid.writePosition, 0);

  // The rate put right from the list, the run goes on to its results menu.
  SetUp();
  EXPECT_FALSE(RunWith(" 1\n1\n1\n1E308\n0\n1\n6\n0\n\n\n"));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_NEAR(resultGrid.values[0], 6.625, 0.0005);
}

}  // namespace
}  // namespace moundex
