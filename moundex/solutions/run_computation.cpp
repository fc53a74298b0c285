// The run computation: the quantities derived from the run record, the profile
// values of every output time computed and stored in the walk's order, and the
// stream block after them.
#include "moundex/solutions/run_computation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/mound_reach.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/stream_discharge.h"

namespace moundex {

namespace {

// 190.43 held in single precision: the pixel height that stands for the depth to
// water or the saturated thickness.
constexpr double ProfileHeightPixels = 190.4300079345703;

// Keeps a distance count far from overflow; a count near it cannot be stored
// anyway, and the checks refuse it.
constexpr double DistanceIndexLimit = 1e18;

// A quotient as an index, rounded half up, within +-limit (NaN gives 0).
long long ClampedIndex(double quotient, double limit) {
  if (std::isnan(quotient)) return 0;
  if (quotient >= limit) return static_cast<long long>(limit);
  if (quotient <= -limit) return -static_cast<long long>(limit);
  return static_cast<long long>(quotient);
}

long long RoundedIndex(double quotient, double limit) { return ClampedIndex(std::floor(quotient + 0.5), limit); }

// The value on an impermeable boundary line: the source and its image, less both
// after the end of the period, without the sign clamp of PointHeight.
double BoundaryCrossingValue(const RunParameters& p, double x, double y, double xi, double t) {
  const double periodEnd = p.periodEnd;
  double h = SourceResponse(p, x, y, t) + SourceResponse(p, xi, y, t);
  if (t > periodEnd) h = h - (SourceResponse(p, xi, y, t - periodEnd) + SourceResponse(p, x, y, t - periodEnd));
  return h;
}

// The height stored for a point whose approximated height is given: a pit's
// value above what its mound can reach there is the approximations' noise (far
// from the basin the rectangle function of very unequal arguments errs by more
// than the mound), and is stored as 0.
double KeptHeight(const RunParameters& p, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                  double sinAngle, double approximated) {
  const PointPlace a = ProfilePointPlace(p, geometry, point, sinAngle);
  return HeightWithinReach(p, approximated, a.x, a.y, a.xi, a.t);
}

// The height stored for a point: the source and its image, or the value at the
// stream (0) or boundary line, as KeptHeight keeps it.
double ComputedHeight(const RunParameters& p, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                      double sinAngle) {
  const PointPlace a = ProfilePointPlace(p, geometry, point, sinAngle);
  double approximated = 0.0;
  if (point.side != PointSide::Crossing) {
    approximated = PointHeight(p, a.x, a.y, a.xi, a.t);
  } else if (p.siteOption == ImpermeableBoundary) {
    approximated = BoundaryCrossingValue(p, a.x, a.y, a.xi, a.t);
  }
  return HeightWithinReach(p, approximated, a.x, a.y, a.xi, a.t);
}

// Computes the heights of `point` and of the near and far points the walk gives
// after it, up to the processor's lane width or the next crossing.
void ComputeHeightsAhead(const ProfileComputation& computation, const ProfilePoint& point, HeightsAhead& ahead) {
  const RunParameters& run = *computation.walk.run;
  const ProfilePlotGeometry& geometry = *computation.walk.geometry;
  std::array<double, MaxPointLanes> x{}, y{}, xi{}, t{};
  ahead = HeightsAhead{};
  ProfileWalk lookAhead = computation.walk;
  lookAhead.store = nullptr;  // only the points are needed
  ProfilePoint next = point;
  ProfilePoint ignored;
  const int width = PointLaneWidth();
  do {
    const PointPlace a = ProfilePointPlace(run, geometry, next, computation.sinAngle);
    x[ahead.count] = a.x;
    y[ahead.count] = a.y;
    xi[ahead.count] = a.xi;
    t[ahead.count] = a.t;
    ahead.indexes[ahead.count++] = next.index;
  } while (ahead.count < width && NextProfilePoint(lookAhead, next, ignored) && next.side != PointSide::Crossing);
  PointHeights(run, PointBatch{x.data(), y.data(), xi.data(), t.data(), ahead.count}, ahead.heights.data());
}

// The height of the point the walk just gave, from the heights computed ahead.
double NextHeight(ProfileComputation& computation, const ProfilePoint& point) {
  if (point.side == PointSide::Crossing) {
    return ComputedHeight(*computation.walk.run, *computation.walk.geometry, point, computation.sinAngle);
  }
  HeightsAhead& ahead = computation.ahead;
  if (ahead.next >= ahead.count || ahead.indexes[ahead.next] != point.index) {
    ComputeHeightsAhead(computation, point, ahead);
  }
  const double approximated = ahead.heights[ahead.next++];
  return KeptHeight(*computation.walk.run, *computation.walk.geometry, point, computation.sinAngle, approximated);
}

// The profile block from index 0 of `store`.
ProfileComputation StartProfileComputation(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                           ResultGrid& store) {
  ProfileComputation computation;
  computation.store = &store;
  computation.walk = StartProfileWalk(run, geometry, &store, 0, ResultGridSize);
  computation.sinAngle = std::sin(geometry.angleRadians);
  return computation;
}

// Computes the value of the next point, stores it and advances the write
// position; hands on the point with its value and the previous point of its
// curve. False once the block is complete, the store is full, or after the value
// that reached the surface; computation.walk.nextIndex is then the write position.
bool ComputeNextProfileValue(ProfileComputation& computation, ProfilePoint& point, ProfilePoint& previous) {
  if (computation.surfaceReached || !NextProfilePoint(computation.walk, point, previous)) return false;
  const RunParameters& run = *computation.walk.run;
  point.value = NextHeight(computation, point);
  StoreValue(*computation.store, point.index, point.value);  // the walk ends at the end of the store
  computation.store->writePosition = point.index + 1;
  computation.surfaceReached = ValueReachesSurface(run, point.value);
  return true;
}

}  // namespace

bool StoreValue(ResultGrid& store, int j, double value) {
  if (j < 0 || j > ValueStoreLastIndex) return false;
  store.values[static_cast<std::size_t>(j)] = value;
  return true;
}

ProfilePlotGeometry DeriveRunQuantities(const RunParameters& p) {
  ProfilePlotGeometry g;
  const double siteDistance = p.siteDistance;

  g.angleRadians = p.angle * DegreesToRadians;
  g.cosAngle = std::cos(g.angleRadians);
  if (g.cosAngle == 0) g.cosAngle = SmallOffset;

  // The checks keep both quotients within TimeIndexLimit: the run computes at
  // exactly the times asked.
  g.firstTimeIndex = RoundedIndex(p.beginningTime / p.timeIncrement, TimeIndexLimit);
  g.lastTimeIndex = RoundedIndex(p.finalTime / p.timeIncrement, TimeIndexLimit);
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
  return g;
}

long long ProfileValueCount(const RunParameters& run, const ProfilePlotGeometry& geometry) {
  // Any count above this cannot be stored; counting further would only cost time.
  constexpr int Cap = ResultGridSize + 1;
  ProfileWalk walk = StartProfileWalk(run, geometry, nullptr, 0, Cap);
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
  }
  return walk.nextIndex;
}

bool RunValuesFinite(const RunParameters& run, const ProfilePlotGeometry& geometry) {
  ProfileWalk walk = StartProfileWalk(run, geometry, nullptr, 0, ResultGridSize);
  const double sinAngle = std::sin(geometry.angleRadians);
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    const double height = ComputedHeight(run, geometry, point, sinAngle);
    if (!std::isfinite(height)) return false;
    if (ValueReachesSurface(run, height)) break;  // the run computes nothing after it
  }
  // After the profile block: the spacing factor, then the stream table.
  const int profileEnd = walk.lastPoint.index + 1;
  return !StreamTableAsked(run) || StreamTableValuesFinite(run, geometry, profileEnd + 1);
}

RunStepper StartRun(const RunParameters& run, const ProfilePlotGeometry& geometry, ResultGrid& store) {
  RunStepper stepper;
  stepper.run = &run;
  stepper.geometry = &geometry;
  stepper.store = &store;
  store.writePosition = 0;
  if (ProfileAsked(run)) {
    stepper.stage = RunStage::Profile;
    stepper.profile = StartProfileComputation(run, geometry, store);
  } else {
    stepper.stage = StreamTableAsked(run) ? RunStage::SpacingFactor : RunStage::Done;
  }
  return stepper;
}

bool ComputeNextRunPiece(RunStepper& stepper, RunPiece& piece) {
  const RunParameters& run = *stepper.run;
  const ProfilePlotGeometry& geometry = *stepper.geometry;
  RunValues& values = stepper.values;
  switch (stepper.stage) {
    case RunStage::Profile:
      if (ComputeNextProfileValue(stepper.profile, piece.point, piece.previous)) {
        piece.kind = RunPieceKind::ProfileValue;
        piece.surfaceReached = stepper.profile.surfaceReached;
        values.valueCount = piece.point.index + 1;
        return true;
      }
      stepper.writePosition = stepper.profile.walk.nextIndex;
      values.valueCount = stepper.writePosition;
      values.profileEnd = stepper.writePosition;
      values.surfaceReached = stepper.profile.surfaceReached;
      piece.kind = RunPieceKind::ProfileEnd;
      piece.surfaceReached = values.surfaceReached;
      piece.timeIndexReached = std::min(stepper.profile.walk.timeIndex, geometry.lastTimeIndex);
      stepper.stage = StreamTableAsked(run) ? RunStage::SpacingFactor : RunStage::Done;
      return true;
    case RunStage::SpacingFactor:
      stepper.stage = RunStage::StreamTable;
      stepper.streamTimeIndex = geometry.firstTimeIndex;
      if (!StoreValue(*stepper.store, stepper.writePosition, StreamSpacingFactor)) {
        stepper.stage = RunStage::Done;
        values.storeFilled = true;
        values.valueCount = stepper.writePosition - 1;
        piece.kind = RunPieceKind::StoreFull;
        return true;
      }
      stepper.store->writePosition = ++stepper.writePosition;
      values.valueCount = stepper.writePosition - 1;
      piece.kind = RunPieceKind::StreamTableStart;
      return true;
    case RunStage::StreamTable: {
      if (stepper.streamTimeIndex > geometry.lastTimeIndex) break;
      const double time = static_cast<double>(stepper.streamTimeIndex++) * run.timeIncrement;
      // Only whole output times are kept, so that a replay shows what was computed.
      if (!ComputeStreamTableTime(run, time, *stepper.store, stepper.writePosition, piece.rows)) {
        stepper.stage = RunStage::Done;
        values.storeFilled = true;
        piece.kind = RunPieceKind::StoreFull;
        return true;
      }
      values.valueCount = stepper.writePosition - 1;
      piece.kind = RunPieceKind::StreamTableTime;
      return true;
    }
    case RunStage::Done:
      break;
  }
  stepper.stage = RunStage::Done;
  return false;
}

RunValues ComputeRunValues(const RunParameters& run, ResultGrid& store) {
  const ProfilePlotGeometry geometry = DeriveRunQuantities(run);
  RunStepper stepper = StartRun(run, geometry, store);
  RunPiece piece;
  while (ComputeNextRunPiece(stepper, piece)) {
  }
  return stepper.values;
}

}  // namespace moundex
