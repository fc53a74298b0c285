// The stream discharge table's values: the heads 1 ft from the stream at points
// spaced along it, computed and stored one output time at a time at the end of a
// run, and read back from the store by every replay.
#include "moundex/solutions/stream_discharge.h"

#include <cmath>
#include <utility>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/mound_reach.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

// 0.001 held in single precision: a time's table ends when the next interval
// would add less than this share of the running total.
constexpr double StopFraction = 0.0010000000474974513;

// Where the rows of one output time stand: the next station, and the interval
// and discharge behind it.
struct StreamRowWalk {
  double y = 0;
  double dy = 0;
  double previousDischarge = 0;
};

// Adds the row of `head` at the walk's station to `rows`; false once it ends the
// output time's rows. The rule reads only the heads, so that a replay of the
// stored heads reaches the rows the computation stored.
bool AddRow(StreamRowWalk& walk, double head, double transmissivity, double spacingFactor, StreamTableRows& rows) {
  rows.distances.push_back(walk.y);
  rows.heads.push_back(head);
  const double previousY = walk.y;
  walk.y = spacingFactor * previousY;
  if (previousY == 0) walk.y = 100 * spacingFactor / 8;
  rows.total = rows.total + (head * transmissivity + walk.previousDischarge) * walk.dy;
  walk.previousDischarge = head * transmissivity;
  walk.dy = walk.y - previousY;
  return std::fabs(transmissivity * walk.dy * head) > StopFraction * std::fabs(rows.total);
}

bool RowsFinite(const StreamTableRows& rows, double transmissivity) {
  for (const double head : rows.heads) {
    if (!std::isfinite(head) || !std::isfinite(head * transmissivity)) return false;
  }
  return std::isfinite(rows.total);
}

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

bool ComputeStreamTableRows(const RunParameters& p, double time, long long room, StreamTableRows& rows) {
  rows = StreamTableRows{};
  rows.time = time;
  StreamRowWalk walk;
  for (long long n = 0;; ++n) {
    if (n >= room) {
      rows = StreamTableRows{};
      return false;
    }
    const double head = StreamTableHead(p, walk.y, time, rows.heads);
    if (!AddRow(walk, head, p.transmissivity, StreamSpacingFactor, rows)) return true;
  }
}

bool ComputeStreamTableTime(const RunParameters& p, double time, ResultGrid& store, int& j, StreamTableRows& rows) {
  if (!ComputeStreamTableRows(p, time, static_cast<long long>(ValueStoreLastIndex) - j + 1, rows)) return false;
  for (const double head : rows.heads) StoreValue(store, j++, head);
  store.writePosition = j;
  return true;
}

bool StreamTableValuesFinite(const RunParameters& p, const ProfilePlotGeometry& geometry, int j) {
  StreamTableRows rows;
  // The same output times as the table: it stops where the store is full.
  for (long long k = geometry.firstTimeIndex; k <= geometry.lastTimeIndex; ++k) {
    const double time = static_cast<double>(k) * p.timeIncrement;
    if (!ComputeStreamTableRows(p, time, static_cast<long long>(ValueStoreLastIndex) - j + 1, rows)) return true;
    if (!RowsFinite(rows, p.transmissivity)) return false;
    j += static_cast<int>(rows.heads.size());
  }
  return true;
}

std::vector<StreamTableRows> StoredStreamTable(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                               const ResultGrid& store, int j, double spacingFactor, int storedEnd) {
  const int lastIndex = storedEnd - 1;
  std::vector<StreamTableRows> table;
  for (long long k = geometry.firstTimeIndex; k <= geometry.lastTimeIndex; ++k) {
    StreamTableRows rows;
    rows.time = static_cast<double>(k) * run.timeIncrement;
    StreamRowWalk walk;
    bool whole = false;
    for (long long position = j; position <= lastIndex; ++position) {
      if (!AddRow(walk, store.values[static_cast<std::size_t>(position)], run.transmissivity, spacingFactor, rows)) {
        whole = true;
        break;
      }
    }
    // Only whole output times were stored.
    if (!whole) break;
    j += static_cast<int>(rows.heads.size());
    table.push_back(std::move(rows));
  }
  return table;
}

}  // namespace moundex
