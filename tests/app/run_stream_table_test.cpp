// The stream discharge table: its layout, rows, totals and stored heads when a
// run computes it, the replay from the store with its pauses, and a table that
// would need more room than the value store has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/stream_discharge.h"
#include "run_setup.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::Lines;

// The row lines of each output time (lines starting with four blanks and a digit
// field), counted between the "DAYS" line and the total.
std::vector<int> RowsPerTime(const std::vector<std::string>& lines) {
  std::vector<int> rows;
  bool inTime = false;
  for (const std::string& line : lines) {
    if (line.find(" DAYS") != std::string::npos && line.find("TOTAL") == std::string::npos) {
      rows.push_back(0);
      inTime = true;
    } else if (line.rfind("TOTAL DISCHARGE", 0) == 0) {
      inTime = false;
    } else if (inTime && !line.empty()) {
      ++rows.back();
    }
  }
  return rows;
}

class StreamTable : public testing::RunTest {
 protected:
  static void Choose(int source) { RunTest::Choose(source, StreamInVicinity); }
  // Runs `write` with channel 1 on the printer, so that what it writes can be
  // read back; returns its lines.
  template <typename Write>
  std::vector<std::string> LinesPrinted(Write write) {
    OpenPrintChannel("LPT1:");
    write();
    ClosePrintChannel();
    OpenPrintChannel("SCRN:");
    std::string text = session_.printer->output;
    session_.printer->output.clear();
    return Lines(text);
  }
  std::vector<std::string> ComputeOnPrinter() {
    BeginRun();
    return LinesPrinted(ComputeRun);
  }
  std::vector<std::string> ReplayOnPrinter(int firstHead) {
    return LinesPrinted([firstHead] {
      StreamDischargeTable(StreamTableMode::Replay, firstHead, resultGrid.values[firstHead - 1]);
    });
  }
};

TEST_F(StreamTable, DefaultPitTableAsComputed) {
  Choose(RechargePit);
  const std::vector<std::string> lines = ComputeOnPrinter();
  const std::vector<std::string>& expectedStart = testing::DefaultPitStreamTableOpening;
  ASSERT_EQ(lines.size(), 20u);
  for (std::size_t n = 0; n < expectedStart.size(); ++n) EXPECT_EQ(lines[n], expectedStart[n]) << n;
  // Distance and head of each row; the discharge column follows at column 27.
  const std::vector<std::string> rows = {"        25.0    0.037", "        50.0    0.035", "       100.0    0.030",
                                         "       200.0    0.019", "       400.0    0.007", "       800.0    0.002",
                                         "      1600.0    0.000"};
  for (std::size_t n = 0; n < rows.size(); ++n) {
    EXPECT_EQ(lines[10 + n].substr(0, rows[n].size()), rows[n]);
    EXPECT_EQ(lines[10 + n].size(), 33u);
  }
  EXPECT_EQ(lines[17], "");
  // Double-precision numbers write their exponent with "D".
  EXPECT_EQ(lines[18], "TOTAL DISCHARGE = +2.25445D+05 CUBIC FT./DAY");
  EXPECT_EQ(lines[19], "");

  EXPECT_EQ(resultGrid.values[7], 2.0);
  const double heads[] = {0.037, 0.037, 0.035, 0.030, 0.019, 0.007, 0.002, 0.000};
  for (int n = 0; n < 8; ++n) EXPECT_NEAR(resultGrid.values[8 + n], heads[n], 0.0005) << n;
  EXPECT_EQ(programState.valueCount, 15);
}

TEST_F(StreamTable, DefaultWellRecharge) {
  Choose(DischargeWell);
  const std::vector<std::string> lines = ComputeOnPrinter();
  EXPECT_EQ(lines[0], "          RECHARGE FROM STREAM");
  EXPECT_EQ(RowsPerTime(lines), std::vector<int>{10});
  EXPECT_EQ(lines[9].substr(0, 21), "         0.0   -0.015");
  EXPECT_EQ(lines[18].substr(0, 12), "      6400.0");
  EXPECT_EQ(lines[20], "TOTAL DISCHARGE = -9.26068D+04 CUBIC FT./DAY");
  EXPECT_EQ(programState.valueCount, 17);
}

TEST_F(StreamTable, RowsPerOutputTimeFollowTheStoppingRule) {
  Choose(RechargePit);
  runParameters.finalTime = 45;
  runParameters.periodEnd = 20;
  const std::vector<std::string> lines = ComputeOnPrinter();
  EXPECT_EQ(RowsPerTime(lines), (std::vector<int>{8, 11, 12}));
  // Three times of seven profile values, the factor, then 31 heads.
  EXPECT_EQ(resultGrid.values[21], 2.0);
  EXPECT_EQ(programState.valueCount, 21 + 31);
}

TEST_F(StreamTable, ReplayOnThePrinterPrintsTheSameTableWithoutPausing) {
  Choose(RechargePit);
  runParameters.finalTime = 45;
  runParameters.periodEnd = 20;
  std::vector<std::string> computed = ComputeOnPrinter();
  const int valueCount = programState.valueCount;

  // No key is typed: a pause for Enter would end the test with the keys run out.
  const std::vector<std::string> replayed = ReplayOnPrinter(22);
  EXPECT_EQ(programState.valueCount, valueCount);
  // Between two times the replay prints one more empty line on channel 1, where
  // on the screen it pauses.
  int extraEmpty = 0;
  for (std::size_t n = 0, m = 0; n < replayed.size(); ++n) {
    if (m < computed.size() && replayed[n] == computed[m]) {
      ++m;
    } else {
      EXPECT_EQ(replayed[n], "") << n;
      ++extraEmpty;
    }
  }
  EXPECT_EQ(extraEmpty, 2);
  EXPECT_EQ(replayed.size(), computed.size() + 2);
}

TEST_F(StreamTable, ManyTimesStopAtTheLastWholeTimeThatFits) {
  // 400 times: 2800 profile values and the factor fit, the heads of all times not.
  Choose(RechargePit);
  runParameters.finalTime = 15 * 400;
  runParameters.periodEnd = 1e6;
  const std::vector<std::string> computed = ComputeOnPrinter();
  ASSERT_FALSE(computed.empty());
  EXPECT_EQ(computed.back(), StoreFullMessage);
  EXPECT_EQ(computed[computed.size() - 2], "");  // the last whole time ends as usual
  EXPECT_EQ(resultGrid.values[2800], 2.0);

  const std::vector<int> rows = RowsPerTime(computed);
  int heads = 0;
  for (int r : rows) heads += r;
  // Only whole times are kept: heads 2801 to valueCount, and the next time would
  // not have fitted.
  EXPECT_EQ(programState.valueCount, 2800 + heads);
  EXPECT_LE(programState.valueCount, ValueStoreLastIndex);
  EXPECT_GT(programState.valueCount + 12, ValueStoreLastIndex);
  EXPECT_LT(static_cast<int>(rows.size()), 400);

  // The replay shows exactly the stored times and the same closing message.
  const std::vector<std::string> replayed = ReplayOnPrinter(2801);
  EXPECT_EQ(RowsPerTime(replayed), rows);
  EXPECT_EQ(replayed.back(), StoreFullMessage);
  EXPECT_EQ(programState.valueCount, 2800 + heads);
}

}  // namespace
}  // namespace moundex
