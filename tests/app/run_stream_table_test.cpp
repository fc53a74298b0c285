// The stream discharge table: its layout, rows, totals and stored heads when a
// run computes it, the replay from the store with its pauses, and a table that
// would need more room than the value store has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/present/stream_table.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/stream_discharge.h"
#include "run_setup.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::ComputeCurrentRun;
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
  // The stored table as every replay reads it, the first head at `firstHead`.
  static std::vector<StreamTableRows> Stored(int firstHead) {
    return StoredStreamTable(runParameters, DeriveRunQuantities(runParameters), resultGrid, firstHead,
                             resultGrid.values[static_cast<std::size_t>(firstHead - 1)],
                             StoredRunEnd(runParameters, programState.valueCount, FirstProfileValue()));
  }
  std::vector<std::string> ComputeOnPrinter() {
    BeginRun();
    return LinesPrinted(ComputeCurrentRun);
  }
  std::vector<std::string> ReplayOnPrinter(int firstHead) {
    return LinesPrinted([firstHead] {
      PrintStoredStreamTable(runParameters, DeriveRunQuantities(runParameters), resultGrid, firstHead - 1,
                             StoredRunEnd(runParameters, programState.valueCount, FirstProfileValue()) - 1);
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

// A pit at 5 ft/day, times 5 to 25 by 5, recharge ending at 15 days. At 20 days
// the heads beyond 6,400 ft were approximation noise (1.46E-06 ft at 12,800 ft and
// 3.23E-05 ft at 25,600 ft, where the exact heads are 4E-19 and 0): the table ran
// on to 51,200 ft with a total of +3.34912D+04, 62 % above the exact heads' sum
// over its stations, 20,695 cubic ft/day.
TEST_F(StreamTable, NoiseFarAlongTheStreamEndsTheTableInComputeAndReplay) {
  Choose(RechargePit);
  runParameters.rechargeRate = 5;
  runParameters.beginningTime = 5;
  runParameters.finalTime = 25;
  runParameters.timeIncrement = 5;
  const std::vector<std::string> computed = ComputeOnPrinter();
  EXPECT_EQ(RowsPerTime(computed), (std::vector<int>{8, 8, 8, 11, 11}));
  const auto at20 = std::find(computed.begin(), computed.end(), " 20  DAYS");
  ASSERT_NE(at20, computed.end());
  EXPECT_EQ(at20[11], "      6400.0    0.000         0.0");
  EXPECT_EQ(at20[12], "     12800.0    0.000         0.0");
  EXPECT_EQ(at20[14], "TOTAL DISCHARGE = +2.07969D+04 CUBIC FT./DAY");
  EXPECT_LT(std::fabs(20796.86736713171 / 20695 - 1), 0.05);
  // The noise head is stored as 0, so the replay ends the rows where the run did.
  const int firstHead = 5 * 7 + 1;
  EXPECT_EQ(resultGrid.values[firstHead - 1], 2.0);
  const std::vector<StreamTableRows> stored = Stored(firstHead);
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[3].heads.size(), 11u);
  EXPECT_EQ(stored[3].heads.back(), 0.0);
  EXPECT_EQ(stored[3].total, 20796.86736713171);
  EXPECT_EQ(RowsPerTime(ReplayOnPrinter(firstHead)), RowsPerTime(computed));
}

// A table stored before the noise rule replays as it was written: its heads are
// read, not tested.
TEST_F(StreamTable, StoredNoiseRowsReplayAsWritten) {
  Choose(RechargePit);
  runParameters.beginningTime = runParameters.finalTime = runParameters.timeIncrement = 20;
  runParameters.rechargeRate = 5;
  const std::vector<double> heads = {6.987475989932435e-04,
                                     6.985444800164942e-04,
                                     6.979355825587064e-04,
                                     6.955069419252169e-04,
                                     6.858718288684784e-04,
                                     6.487625626006022e-04,
                                     5.21405863544655e-04,
                                     2.305929040640475e-04,
                                     1.797511448135836e-05,
                                     1.063538643723307e-06,
                                     1.458019463274063e-06,
                                     3.232922417505113e-05,
                                     0.0};
  StoreValue(resultGrid, 0, 2.0);
  for (std::size_t n = 0; n < heads.size(); ++n) StoreValue(resultGrid, static_cast<int>(n) + 1, heads[n]);
  programState.valueCount = static_cast<int>(heads.size());
  const std::vector<StreamTableRows> stored = Stored(1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].heads, heads);
  const std::vector<std::string> replayed = ReplayOnPrinter(1);
  EXPECT_EQ(RowsPerTime(replayed), std::vector<int>{13});
  EXPECT_EQ(replayed[replayed.size() - 2], "TOTAL DISCHARGE = +3.34912D+04 CUBIC FT./DAY");
}

// Runs of the accuracy grid whose totals the noise made largest against the exact
// heads summed over the table's stations (tools/accuracy): one output time each,
// stream table only.
struct NoisyGridRun {
  double rate, transmissivity, yield, stream, width, length, periodEnd, time;
  int rowsBefore, rows;
  double exactSum;  // cubic ft/day over the table's own stations
};

TEST_F(StreamTable, GridRunsWithNoiseRowsKeepTheirTotalsWithinFivePercent) {
  const NoisyGridRun runs[] = {
      {0.754, 2030, 0.24, 3490, 1120, 867, 35.2, 66.8, 13, 10, 1089.12},
      {2.51, 25100, 0.13, 3390, 878, 120, 2.49, 3.52, 13, 11, 1045.17},
      {8.87, 216, 0.07, 868, 18.7, 330, 6.03, 12.5, 11, 8, 175.147},
  };
  for (const NoisyGridRun& run : runs) {
    SCOPED_TRACE(run.stream);
    SetUp();
    Choose(RechargePit);
    RunParameters& p = runParameters;
    p.rechargeRate = run.rate;
    p.transmissivity = run.transmissivity;
    p.specificYield = run.yield;
    p.siteDistance = run.stream;
    p.basinWidth = run.width;
    p.basinLength = run.length;
    p.periodEnd = run.periodEnd;
    p.beginningTime = p.finalTime = p.timeIncrement = run.time;
    p.calculateMoundProfile = "NO";
    ComputeOnPrinter();
    const std::vector<StreamTableRows> stored = Stored(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(static_cast<int>(stored[0].heads.size()), run.rows);
    EXPECT_LT(run.rows, run.rowsBefore);
    EXPECT_LE(std::fabs(stored[0].total / run.exactSum - 1), 0.05);
  }
}

}  // namespace
}  // namespace moundex
