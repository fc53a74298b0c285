// The run computation: the quantities derived from the run record, the profile
// values of every output time stored in a fixed order and drawn as they come, the
// early end when a mound reaches the surface, and the stream table after them.
#include "moundex/solutions/run_computation.h"

#include <cmath>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/single_graphic.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/profile_plot.h"
#include "moundex/solutions/result_grid.h"
#include "moundex/solutions/stream_discharge.h"

namespace moundex {

namespace {

// 190.43 held in single precision: the pixel height that stands for the depth to
// water or the saturated thickness.
constexpr double ProfileHeightPixels = 190.4300079345703;

// Index bounds that keep every loop counter and every sum of indices far from
// overflow; quotients beyond them cannot be computed anyway.
constexpr double TimeIndexLimit = 1e9;
constexpr double DistanceIndexLimit = 1e18;

constexpr double TimeLabelX = 58;
constexpr double TimeLabelY = 260.3;
constexpr double SurfaceLabelX = 8;
constexpr double SurfaceLabelY = 28;
constexpr double EndOfRunLabelX = 8;
constexpr double EndOfRunLabelY = 287.7;

// A quotient as an index, rounded half up, within +-limit (NaN gives 0).
long long ClampedIndex(double quotient, double limit) {
  if (std::isnan(quotient)) return 0;
  if (quotient >= limit) return static_cast<long long>(limit);
  if (quotient <= -limit) return -static_cast<long long>(limit);
  return static_cast<long long>(quotient);
}

long long RoundedIndex(double quotient, double limit) {
  return ClampedIndex(std::floor(quotient + 0.5), limit);
}

bool HasProfileBlock() {
  const RunParameters& p = runParameters;
  return !(p.siteOption == StreamInVicinity && p.calculateMoundProfile == "NO");
}

bool HasStreamTable() {
  const RunParameters& p = runParameters;
  return p.siteOption == StreamInVicinity && p.calculateStreamDischarge == "YES";
}

// The time as the time label shows it: the free format without its blanks.
std::string TimeLabelText(double time) {
  std::string text = NumberText(time);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

void ShowTimeLabel(long long k) {
  const RunParameters& p = runParameters;
  if (k > plotGeometry.firstTimeIndex) {
    graphicsLabel.text = TimeLabelText(static_cast<double>(k - 1) * p.timeIncrement);
    graphicsLabel.x = TimeLabelX;
    graphicsLabel.y = TimeLabelY;
    EraseLabel();
  }
  Label(TimeLabelText(static_cast<double>(k) * p.timeIncrement), TimeLabelX, TimeLabelY);
}

// The value on an impermeable boundary line: the source and its image, less both
// after the end of the period, without the sign clamp of PointHeight.
double BoundaryCrossingValue(double x, double y, double xi, double t) {
  const double periodEnd = runParameters.periodEnd;
  double h = SourceResponse(x, y, t) + SourceResponse(xi, y, t);
  if (t > periodEnd) h = h - (SourceResponse(xi, y, t - periodEnd) + SourceResponse(x, y, t - periodEnd));
  return h;
}

enum class BlockEnd { Complete, Surface, StoreFull };

// Stores the value at j, draws it and advances j. Anything but Complete ends the
// profile block.
BlockEnd StoreProfileValue(int& j, double value, long long i, ProfileSide side, int crossingState) {
  if (!StoreValue(j, value)) return BlockEnd::StoreFull;
  const bool belowSurface = StoreAndPlot(j, i, side, crossingState);
  ++j;
  resultGrid.writePosition = j;
  PresentScreenIfDue();
  return belowSurface ? BlockEnd::Complete : BlockEnd::Surface;
}

// The values of one output time in stored order; returns how the time ended.
BlockEnd ComputeOutputTime(int& j, long long k) {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  const double t = static_cast<double>(k) * p.timeIncrement;
  const double sinAngle = std::sin(g.angleRadians);
  int crossingState = 0;
  for (long long i = 0; i <= g.lastDistanceIndex; ++i) {
    const ValuesAtDistance stored = ValuesStoredAt(i, crossingState != 0);
    if (stored.timeEnded) break;
    const double d = static_cast<double>(i) * p.distanceIncrement;
    const double x = d * g.cosAngle;
    const double y = d * sinAngle;
    const double xi = 2 * p.siteDistance - x;
    BlockEnd end = BlockEnd::Complete;
    if (stored.nearValue) {
      end = StoreProfileValue(j, PointHeight(x, y, xi, t), i, ProfileSide::Near, crossingState);
    } else if (stored.crossingValue) {
      const double value = p.siteOption == ImpermeableBoundary ? BoundaryCrossingValue(x, y, xi, t) : 0.0;
      crossingState = 1;
      end = StoreProfileValue(j, value, i, ProfileSide::Near, crossingState);
    }
    if (end != BlockEnd::Complete) return end;
    if (stored.farValue) {
      end = StoreProfileValue(j, PointHeight(x, y, 2 * p.siteDistance + x, t), i, ProfileSide::Far,
                              crossingState);
      if (crossingState == 1) crossingState = 2;
      if (end != BlockEnd::Complete) return end;
    }
  }
  return BlockEnd::Complete;
}

// Every output time of the profile block; returns the write position after it.
int ComputeProfileBlock() {
  int j = 0;
  resultGrid.writePosition = 0;
  for (long long k = plotGeometry.firstTimeIndex; k <= plotGeometry.lastTimeIndex; ++k) {
    ShowTimeLabel(k);
    if (ComputeOutputTime(j, k) != BlockEnd::Complete) break;
  }
  return j;
}

}  // namespace

bool StoreValue(int j, double value) {
  if (j < 0 || j > ValueStoreLastIndex) return false;
  resultGrid.values[static_cast<std::size_t>(j)] = value;
  return true;
}

ValuesAtDistance ValuesStoredAt(long long i, bool crossingStored) {
  const RunParameters& p = runParameters;
  ValuesAtDistance stored;
  const bool hasLine = p.siteOption == StreamInVicinity || p.siteOption == ImpermeableBoundary;
  const double x = static_cast<double>(i) * p.distanceIncrement * plotGeometry.cosAngle;
  if (!hasLine || x + SmallOffset < p.siteDistance) {
    stored.nearValue = true;
  } else if (!crossingStored) {
    stored.crossingValue = true;
  }
  stored.farValue = hasLine && i > 0 && p.finalDistance != 0;
  // With a final distance of 0 there is no far side: past the crossing nothing
  // more is stored in this output time.
  stored.timeEnded = crossingStored && !stored.nearValue && !stored.farValue;
  return stored;
}

bool ValueReachesSurface(double value) { return value >= runParameters.depthOrThickness; }

void DeriveRunQuantities() {
  const RunParameters& p = runParameters;
  ProfilePlotGeometry& g = plotGeometry;
  const double siteDistance = p.siteDistance;

  g.angleRadians = p.angle * DegreesToRadians;
  g.cosAngle = std::cos(g.angleRadians);
  if (g.cosAngle == 0) g.cosAngle = SmallOffset;

  g.firstTimeIndex = static_cast<int>(RoundedIndex(p.beginningTime / p.timeIncrement, TimeIndexLimit));
  g.lastTimeIndex = static_cast<int>(RoundedIndex(p.finalTime / p.timeIncrement, TimeIndexLimit));
  g.firstDistanceIndex = 0;
  if (p.finalDistance > 0) {
    g.lastDistanceIndex = RoundedIndex(p.finalDistance / p.distanceIncrement, DistanceIndexLimit);
  } else {
    // Up to the first point at or beyond the stream or boundary line.
    g.lastDistanceIndex =
        ClampedIndex(std::ceil(siteDistance / (g.cosAngle * p.distanceIncrement)), DistanceIndexLimit);
  }

  const double phi = std::fabs(g.angleRadians);
  if (std::atan(p.basinWidth / p.basinLength) < phi) {
    g.basinHalfExtent = p.basinWidth / (2 * std::sin(phi));
  } else {
    g.basinHalfExtent = p.basinLength / (2 * std::cos(phi));
  }

  g.pixelsPerFootY = ProfileHeightPixels / p.depthOrThickness;
  const bool profileEndsBeforeLine =
      p.siteOption == NoStream || (p.finalDistance > 0 && p.finalDistance * g.cosAngle < siteDistance);
  if (profileEndsBeforeLine) {
    g.originX = 278;
    g.pixelsPerFootX = 278 / p.finalDistance;
  } else {
    // The stream or boundary line is drawn at x = 544.
    g.pixelsPerFootX = 544 / (siteDistance / g.cosAngle + p.finalDistance);
    g.originX = p.finalDistance * g.pixelsPerFootX;
  }
  g.basinHalfExtentPx = g.basinHalfExtent * g.pixelsPerFootX;
}

long long ProfileValueCount() {
  if (!HasProfileBlock()) return 0;
  const ProfilePlotGeometry& g = plotGeometry;
  // Any count above this cannot be stored; counting further would only cost time.
  constexpr long long Cap = ResultGridSize + 1;
  const long long times = static_cast<long long>(g.lastTimeIndex) - g.firstTimeIndex + 1;
  if (times <= 0) return 0;

  // Every output time stores the same number of values: the geometry does not
  // depend on the time.
  long long perTime = 0;
  bool crossingStored = false;
  for (long long i = 0; i <= g.lastDistanceIndex && perTime <= Cap; ++i) {
    const ValuesAtDistance stored = ValuesStoredAt(i, crossingStored);
    if (stored.timeEnded) break;
    if (stored.nearValue || stored.crossingValue) ++perTime;
    if (stored.crossingValue) crossingStored = true;
    if (stored.farValue) ++perTime;
  }
  if (perTime == 0) return 0;
  if (perTime > Cap || times > Cap / perTime) return Cap;
  const long long total = perTime * times;
  return total > Cap ? Cap : total;
}

bool StoreAndPlot(int j, long long i, ProfileSide side, int crossingState) {
  if (ValueReachesSurface(resultGrid.values[static_cast<std::size_t>(j)])) {
    Label(SurfaceMessage, SurfaceLabelX, SurfaceLabelY);
    return false;
  }
  PlotProfilePoint(j, i, side, crossingState);
  return true;
}

void ComputeRun() {
  const RunParameters& p = runParameters;
  int j = 0;
  if (HasProfileBlock()) {
    j = ComputeProfileBlock();
    programState.valueCount = j;
    Label(EndOfRunLabel, EndOfRunLabelX, EndOfRunLabelY);
    PresentScreenIfDue();
    if (HasStreamTable()) {
      InputText("", false);
      ClearScreen();
    }
  }
  if (p.siteOption != StreamInVicinity || p.calculateStreamDischarge == "NO") return;

  if (!StoreValue(j, StreamSpacingFactor)) {
    PrintText(Stream::PrintChannel, StoreFullMessage, true);
    programState.valueCount = j - 1;
    return;
  }
  ++j;
  resultGrid.writePosition = j;
  StreamDischargeTable(StreamTableMode::Compute, j, StreamSpacingFactor);
}

int LastStoredValue() {
  // A run with a stream table keeps the index of its last value in valueCount,
  // any other run the number of its values.
  const long long count = programState.valueCount;
  const long long last = FirstProfileValue() + (HasStreamTable() ? count : count - 1);
  if (last > ValueStoreLastIndex) return ValueStoreLastIndex;
  if (last < -1) return -1;
  return static_cast<int>(last);
}

}  // namespace moundex
