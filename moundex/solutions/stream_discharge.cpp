// The stream discharge table: for every output time the head 1 ft from the stream
// at points spaced along it, the discharge per foot of stream, and the total over
// the stream. Computed and stored at the end of a run, replayed from the store by
// the results display and the printout.
#include "moundex/solutions/stream_discharge.h"

#include <cmath>
#include <utility>
#include <vector>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/mound_reach.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"

namespace moundex {

namespace {

// 0.001 held in single precision: a time's table ends when the next interval
// would add less than this share of the running total.
constexpr double StopFraction = 0.0010000000474974513;

constexpr const char* RowPicture = "    ######.#  ###.###     #####.#";
constexpr const char* TotalPicture = "TOTAL DISCHARGE = +#.#####^^^^ CUBIC FT./DAY";
constexpr const char* ReplayPause = "PRESS <ENTER> TO CONTINUE ";

using OutputTimeRows = StreamTableRows;

}  // namespace

double StreamTableHead(const RunParameters& p, double y, double t, const std::vector<double>& earlierHeads) {
  const double head = PointHeight(p, p.siteDistance - 1, y, p.siteDistance + 1, t);
  // A well's heads are differences of accurate drawdowns and need no such test.
  if (p.sourceKind != RechargePit || !(head > NoiseMargin * StreamHeadReach(p, y, t))) return head;
  // A head that falls from the row before is kept whatever its size, so that a
  // table whose heads decay does not change.
  if (!earlierHeads.empty() && std::fabs(head) < std::fabs(earlierHeads.back())) return head;
  return 0.0;
}

namespace {

void PrintTitleAndHeaders() {
  constexpr Stream out = Stream::PrintChannel;
  PrintSpaces(out, 10);
  PrintText(out, runParameters.sourceKind == RechargePit ? "DISCHARGE TO STREAM" : "RECHARGE FROM STREAM",
            true);
  EndLine(out);
  PrintSpaces(out, 5);
  PrintText(out, "DISTANCE", false);
  TabTo(out, 17);
  PrintText(out, "HEAD", false);
  TabTo(out, 25);
  PrintText(out, "DISCHARGE/", true);
  TabTo(out, 6);
  PrintText(out, "ALONG", false);
  TabTo(out, 18);
  PrintText(out, "AT", false);
  TabTo(out, 28);
  PrintText(out, "UNIT", true);
  TabTo(out, 6);
  PrintText(out, "STREAM", false);
  TabTo(out, 16);
  PrintText(out, "1 FOOT", false);
  TabTo(out, 27);
  PrintText(out, "LENGTH", true);
  TabTo(out, 7);
  PrintText(out, "(FT)", false);
  TabTo(out, 17);
  PrintText(out, "(FT)", false);
  TabTo(out, 24);
  PrintText(out, "(SQ.FT./DAY)", true);
  EndLine(out);
}

// Collects the rows of one output time, the head of row n at index j + n: computed
// in compute mode, read from the store in replay mode. The stopping rule depends
// only on the heads, so replay reaches the rows the computation stored. Returns
// false, with no rows kept, when a head would lie beyond lastIndex.
bool CollectRows(const RunParameters& p, const ResultGrid& store, StreamTableMode mode, int j, double time,
                 double spacingFactor, int lastIndex, OutputTimeRows& rows) {
  const double transmissivity = p.transmissivity;
  rows = OutputTimeRows{};
  double y = 0;
  double dy = 0;
  double previousDischarge = 0;
  for (long long position = j;; ++position) {
    if (position > lastIndex) {
      rows = OutputTimeRows{};
      return false;
    }
    const double head = mode == StreamTableMode::Compute ? StreamTableHead(p, y, time, rows.heads)
                                                         : store.values[static_cast<std::size_t>(position)];
    rows.distances.push_back(y);
    rows.heads.push_back(head);
    const double previousY = y;
    y = spacingFactor * previousY;
    if (previousY == 0) y = 100 * spacingFactor / 8;
    rows.total = rows.total + (head * transmissivity + previousDischarge) * dy;
    previousDischarge = head * transmissivity;
    dy = y - previousY;
    if (!(std::fabs(transmissivity * dy * head) > StopFraction * std::fabs(rows.total))) return true;
  }
}

void PrintOutputTime(double time, const OutputTimeRows& rows) {
  constexpr Stream out = Stream::PrintChannel;
  const double transmissivity = runParameters.transmissivity;
  PrintNumber(out, time, Separator::None);
  PrintText(out, " DAYS", true);
  EndLine(out);
  for (std::size_t n = 0; n < rows.heads.size(); ++n) {
    PrintFormatted(out, RowPicture, {rows.distances[n], rows.heads[n], rows.heads[n] * transmissivity});
    EndLine(out);
  }
  EndLine(out);
  PrintFormatted(out, TotalPicture, {rows.total});
  EndLine(out);
  EndLine(out);
}

bool RowsFinite(const OutputTimeRows& rows) {
  const double transmissivity = runParameters.transmissivity;
  for (const double head : rows.heads) {
    if (!std::isfinite(head) || !std::isfinite(head * transmissivity)) return false;
  }
  return std::isfinite(rows.total);
}

}  // namespace

bool StreamTableValuesFinite(int j) {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  OutputTimeRows rows;
  // The same output times as the table: it stops where the store is full.
  for (long long k = g.firstTimeIndex; k <= g.lastTimeIndex; ++k) {
    const double time = static_cast<double>(k) * p.timeIncrement;
    if (!CollectRows(p, resultGrid, StreamTableMode::Compute, j, time, StreamSpacingFactor, ValueStoreLastIndex, rows)) return true;
    if (!RowsFinite(rows)) return false;
    j += static_cast<int>(rows.heads.size());
  }
  return true;
}

std::vector<StreamTableRows> StoredStreamTable(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                               const ResultGrid& store, int j, double spacingFactor, int storedEnd) {
  std::vector<StreamTableRows> table;
  for (long long k = geometry.firstTimeIndex; k <= geometry.lastTimeIndex; ++k) {
    StreamTableRows rows;
    const double time = static_cast<double>(k) * run.timeIncrement;
    if (!CollectRows(run, store, StreamTableMode::Replay, j, time, spacingFactor, storedEnd - 1, rows)) break;
    rows.time = time;
    j += static_cast<int>(rows.heads.size());
    table.push_back(std::move(rows));
  }
  return table;
}

std::vector<StreamTableRows> StoredStreamTable(int j, double spacingFactor) {
  return StoredStreamTable(runParameters, plotGeometry, resultGrid, j, spacingFactor,
                           StoredRunEnd(FirstProfileValue()));
}

void StreamDischargeTable(StreamTableMode mode, int j, double spacingFactor) {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  // Compute mode may fill the store up to its end; replay reads what was stored.
  const int lastIndex = mode == StreamTableMode::Compute ? ValueStoreLastIndex : StoredRunEnd(FirstProfileValue()) - 1;
  PrintTitleAndHeaders();

  OutputTimeRows rows;
  bool haveRows = g.firstTimeIndex <= g.lastTimeIndex &&
                  CollectRows(p, resultGrid, mode, j, static_cast<double>(g.firstTimeIndex) * p.timeIncrement, spacingFactor,
                              lastIndex, rows);
  for (long long k = g.firstTimeIndex; k <= g.lastTimeIndex; ++k) {
    const double time = static_cast<double>(k) * p.timeIncrement;
    if (!haveRows) {
      // Only whole output times are kept, so that a replay shows what was computed.
      PrintText(Stream::PrintChannel, StoreFullMessage, true);
      break;
    }
    if (mode == StreamTableMode::Compute) {
      for (std::size_t n = 0; n < rows.heads.size(); ++n) StoreValue(j + static_cast<int>(n), rows.heads[n]);
      resultGrid.writePosition = j + static_cast<int>(rows.heads.size());
    }
    PrintOutputTime(time, rows);
    PresentScreenIfDue();
    j += static_cast<int>(rows.heads.size());
    if (k == g.lastTimeIndex) break;

    const double nextTime = static_cast<double>(k + 1) * p.timeIncrement;
    haveRows = CollectRows(p, resultGrid, mode, j, nextTime, spacingFactor, lastIndex, rows);
    if (mode == StreamTableMode::Replay && haveRows) {
      // A printout runs on to its end, as the results table does; the empty
      // line the pause leaves is printed all the same.
      if (!PrintChannelOnPrinter()) InputText(ReplayPause, false);
      EndLine(Stream::PrintChannel);
    }
  }
  // A replay reads a run that may lie anywhere in the store: the position it
  // ends at is no value count of that run.
  if (mode == StreamTableMode::Compute) programState.valueCount = j - 1;
}

}  // namespace moundex
