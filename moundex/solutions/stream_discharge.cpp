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

constexpr double SqrtPi = 1.7724538509055160273;

// s^(-halves / 2) for halves 0 to 3.
double InversePower(int halves, double s) {
  const double root = std::sqrt(s);
  switch (halves) {
    case 0: return 1.0;
    case 1: return 1.0 / root;
    case 2: return 1.0 / s;
    default: return 1.0 / (s * root);
  }
}

// An upper bound of the integral of s^(-halves / 2) exp(-a / s) ds over from..to
// (0 <= from, a >= 0): the smallest of three that each hold. (1) The length times
// the integrand's peak, which lies at s = 2a / halves or at the nearer end. (2)
// The integral of s^(-halves / 2) alone. (3) The integral from 0, in closed form
// or bounded by a function whose derivative is never smaller than the integrand:
// to^2 exp(-a / to) / (a + to), to^1.5 exp(-a / to) / (a + to / 2), E1(a / to) <
// exp(-a / to) ln(1 + to / a), and sqrt(pi / a) erfc(sqrt(a / to)) <
// sqrt(to) exp(-a / to) / a.
double DecayIntegral(int halves, double a, double from, double to) {
  if (!(to > from)) return 0.0;
  const double peakAt = halves == 0 ? to : std::fmin(std::fmax(2 * a / halves, from), to);
  double bound = INFINITY;
  if (peakAt > 0) bound = (to - from) * std::exp(-a / peakAt) * InversePower(halves, peakAt);
  const double decay = std::exp(-a / to);
  switch (halves) {
    case 0:
      bound = std::fmin(bound, std::fmin(to - from, to * to / (a + to) * decay));
      break;
    case 1:
      bound = std::fmin(bound, std::fmin(2 * (std::sqrt(to) - std::sqrt(from)), to * std::sqrt(to) / (a + to / 2) * decay));
      break;
    case 2:
      if (from > 0) bound = std::fmin(bound, std::log(to / from));
      if (a > 0) bound = std::fmin(bound, decay * std::log(1 + to / a));
      break;
    default:
      if (from > 0) bound = std::fmin(bound, 2 * (1 / std::sqrt(from) - 1 / std::sqrt(to)));
      if (a > 0) bound = std::fmin(bound, std::sqrt(to) * decay / a);
      break;
  }
  return bound;
}

// The same integral with the factor min(1, k / s) in the integrand: the part
// before s = k as it is, the part after with one power more.
double DecayIntegralCapped(int halves, double k, double a, double from, double to) {
  return DecayIntegral(halves, a, from, std::fmin(to, k)) + k * DecayIntegral(halves + 2, a, std::fmax(from, k), to);
}

}  // namespace

// The pit's head 1 ft from the stream (at x = D - 1, its image at D + 1) is
// R / (4 Sy) times the integral over the recharge still acting at t, s from
// t - periodEnd (or 0) to t, of X(s) Y(s): the image difference along the
// stream's normal and the basin's width seen from y, Gaussian masses of width
// sigma(s) = sqrt(4 T s / Sy). Bounded from above, with a = L / 2:
//   X = 2 / (sqrt(pi) sigma) * integral over w = x..x + 2 of
//       exp(-(w - a)^2 / sigma^2) (1 - exp(-4 a w / sigma^2))
//     <= 4 / (sqrt(pi) sigma) exp(-c^2 / sigma^2) min(1, 4 a (x + 2) / sigma^2),
//   c = max(0, x - a) the gap from the basin's end to the point;
//   Y <= 2, and beyond the basin's width (d = y - W / 2 > 0) Y <= erfc(d / sigma),
//   at most exp(-d^2 / sigma^2) and at most sigma exp(-d^2 / sigma^2) / (d sqrt(pi)).
// With 1 / sigma^2 = scale / s every factor is a power of s times exp(-A / s).
double StreamHeadReach(const RunParameters& p, double y, double t) {
  const double coefficient = p.rechargeRate / (4 * p.specificYield);
  const double from = t > p.periodEnd ? t - p.periodEnd : 0.0;
  const double scale = p.specificYield / (4 * p.transmissivity);
  const double x = p.siteDistance - 1;
  const double halfLength = p.basinLength / 2;
  const double gap = std::fmax(0.0, x - halfLength);
  const double imageFactor = 4 * halfLength * (x + 2) * scale;  // min(1, imageFactor / s)
  const double beyond = y - p.basinWidth / 2;
  const double rootScale = std::sqrt(scale);
  if (beyond <= 0) {
    return coefficient * 8 / SqrtPi * rootScale * DecayIntegralCapped(1, imageFactor, gap * gap * scale, from, t);
  }
  const double a = (gap * gap + beyond * beyond) * scale;
  return std::fmin(coefficient * 4 / (SqrtPi * SqrtPi * beyond) * DecayIntegralCapped(0, imageFactor, a, from, t),
                   coefficient * 4 / SqrtPi * rootScale * DecayIntegralCapped(1, imageFactor, a, from, t));
}

double StreamTableHead(const RunParameters& p, double y, double t, const std::vector<double>& earlierHeads) {
  const double head = PointHeight(p, p.siteDistance - 1, y, p.siteDistance + 1, t);
  // A well's heads are differences of accurate drawdowns and need no such test.
  if (p.sourceKind != RechargePit || !(head > StreamHeadReach(p, y, t))) return head;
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
bool CollectRows(StreamTableMode mode, int j, double time, double spacingFactor, int lastIndex,
                 OutputTimeRows& rows) {
  const RunParameters& p = runParameters;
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
                                                         : resultGrid.values[static_cast<std::size_t>(position)];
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
    if (!CollectRows(StreamTableMode::Compute, j, time, StreamSpacingFactor, ValueStoreLastIndex, rows)) return true;
    if (!RowsFinite(rows)) return false;
    j += static_cast<int>(rows.heads.size());
  }
  return true;
}

std::vector<StreamTableRows> StoredStreamTable(int j, double spacingFactor) {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  const int lastIndex = StoredRunEnd(FirstProfileValue()) - 1;
  std::vector<StreamTableRows> table;
  for (long long k = g.firstTimeIndex; k <= g.lastTimeIndex; ++k) {
    StreamTableRows rows;
    const double time = static_cast<double>(k) * p.timeIncrement;
    if (!CollectRows(StreamTableMode::Replay, j, time, spacingFactor, lastIndex, rows)) break;
    rows.time = time;
    j += static_cast<int>(rows.heads.size());
    table.push_back(std::move(rows));
  }
  return table;
}

void StreamDischargeTable(StreamTableMode mode, int j, double spacingFactor) {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  // Compute mode may fill the store up to its end; replay reads what was stored.
  const int lastIndex = mode == StreamTableMode::Compute ? ValueStoreLastIndex : StoredRunEnd(FirstProfileValue()) - 1;
  PrintTitleAndHeaders();

  OutputTimeRows rows;
  bool haveRows = g.firstTimeIndex <= g.lastTimeIndex &&
                  CollectRows(mode, j, static_cast<double>(g.firstTimeIndex) * p.timeIncrement, spacingFactor,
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
    haveRows = CollectRows(mode, j, nextTime, spacingFactor, lastIndex, rows);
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
