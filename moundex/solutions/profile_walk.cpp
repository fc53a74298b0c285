// The stored order of a run's profile: per output time, per distance the near
// value (a computed height, or the one value at the stream or boundary line),
// then the far value at the mirrored point.
#include "moundex/solutions/profile_walk.h"

#include <algorithm>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

// The values a run stores at distance index i of one output time.
struct ValuesAtDistance {
  PointSide nearSide = PointSide::Near;
  bool nearValue = false;  // a near-side value: a computed height or the crossing
  bool farValue = false;   // the height at the mirrored point
  // Nothing is stored at this or any further distance of this output time.
  bool timeEnded = false;
};

ValuesAtDistance ValuesStoredAt(const ProfileWalk& walk, long long i, bool crossingStored) {
  const RunParameters& p = *walk.run;
  ValuesAtDistance stored;
  const bool hasLine = p.siteOption == StreamInVicinity || p.siteOption == ImpermeableBoundary;
  const double x = static_cast<double>(i) * p.distanceIncrement * walk.geometry->cosAngle;
  // A near-side point closer than SmallOffset to the line, or beyond it, is the
  // crossing; after it the near side stores nothing more in this output time.
  if (!hasLine || x + SmallOffset < p.siteDistance) {
    stored.nearValue = true;
  } else if (!crossingStored) {
    stored.nearValue = true;
    stored.nearSide = PointSide::Crossing;
  }
  stored.farValue = hasLine && i > 0 && p.finalDistance != 0;
  // With a final distance of 0 there is no far side: past the crossing nothing
  // more is stored in this output time.
  stored.timeEnded = crossingStored && !stored.nearValue && !stored.farValue;
  return stored;
}

double StoredValueAt(const ProfileWalk& walk, int index) {
  if (walk.store == nullptr || index < 0 || index >= ResultGridSize) return 0;
  return walk.store->values[static_cast<std::size_t>(index)];
}

void NextOutputTime(ProfileWalk& walk) {
  ++walk.timeIndex;
  walk.distanceIndex = 0;
  walk.crossing = CrossingState::NotReached;
  walk.farSideDue = false;
}

// The previous point of the curve of a point about to be given: near and far
// values alternate in the store, except next to the centre, without a far side,
// and after the far value that followed the crossing.
ProfilePoint PreviousOnCurve(const ProfileWalk& walk, PointSide side) {
  const RunParameters& p = *walk.run;
  if (walk.distanceIndex == 0) return ProfilePoint{};  // the centre starts a curve
  const bool adjacent = (side != PointSide::Far && walk.distanceIndex == 1) || p.siteOption == NoStream ||
                        walk.crossing == CrossingState::PastCrossing || p.finalDistance == 0;
  ProfilePoint previous = adjacent ? walk.lastPoint : walk.pointBeforeLast;
  previous.value = StoredValueAt(walk, previous.index);
  return previous;
}

void GivePoint(ProfileWalk& walk, PointSide side, ProfilePoint& point, ProfilePoint& previous) {
  previous = PreviousOnCurve(walk, side);
  point.index = walk.nextIndex;
  point.timeIndex = walk.timeIndex;
  point.distanceIndex = walk.distanceIndex;
  point.side = side;
  point.value = StoredValueAt(walk, point.index);
  walk.pointBeforeLast = walk.lastPoint;
  walk.lastPoint = point;
  ++walk.nextIndex;
}

}  // namespace

ProfileWalk StartProfileWalk(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid* store,
                             int firstIndex, int endIndex) {
  const ProfilePlotGeometry& g = geometry;
  ProfileWalk walk;
  walk.run = &run;
  walk.geometry = &geometry;
  walk.store = store;
  walk.nextIndex = firstIndex;
  walk.endIndex = firstIndex < 0 ? firstIndex : endIndex;
  walk.timeIndex = g.firstTimeIndex;
  // Without a profile block, or without a distance, no output time holds a value.
  if (!ProfileAsked(run) || g.lastDistanceIndex < 0) {
    walk.endIndex = std::min(walk.endIndex, firstIndex);
    walk.timeIndex = std::max(g.lastTimeIndex, g.firstTimeIndex - 1) + 1;
  }
  return walk;
}

bool NextProfilePoint(ProfileWalk& walk, ProfilePoint& point, ProfilePoint& previous) {
  const ProfilePlotGeometry& g = *walk.geometry;
  while (walk.timeIndex <= g.lastTimeIndex) {
    if (walk.distanceIndex > g.lastDistanceIndex) {
      NextOutputTime(walk);
      continue;
    }
    const ValuesAtDistance stored =
        ValuesStoredAt(walk, walk.distanceIndex, walk.crossing != CrossingState::NotReached);
    if (!walk.farSideDue) {
      if (stored.timeEnded) {
        NextOutputTime(walk);
        continue;
      }
      if (!stored.nearValue) {
        walk.farSideDue = true;  // past the line: the near side stores nothing here
        continue;
      }
      if (walk.nextIndex >= walk.endIndex) return false;
      GivePoint(walk, stored.nearSide, point, previous);
      if (stored.nearSide == PointSide::Crossing) walk.crossing = CrossingState::CrossingStored;
      walk.farSideDue = true;
      return true;
    }
    if (!stored.farValue) {
      walk.farSideDue = false;
      ++walk.distanceIndex;
      continue;
    }
    if (walk.nextIndex >= walk.endIndex) return false;
    GivePoint(walk, PointSide::Far, point, previous);
    if (walk.crossing == CrossingState::CrossingStored) walk.crossing = CrossingState::PastCrossing;
    walk.farSideDue = false;
    ++walk.distanceIndex;
    return true;
  }
  return false;
}

double PointDistance(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point) {
  return point.side == PointSide::Crossing ? run.siteDistance / geometry.cosAngle
                                           : static_cast<double>(point.distanceIndex) * run.distanceIncrement;
}

PointPlace ProfilePointPlace(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                             double sinAngle) {
  const double t = static_cast<double>(point.timeIndex) * run.timeIncrement;
  const double d = static_cast<double>(point.distanceIndex) * run.distanceIncrement;
  const double x = d * geometry.cosAngle;
  const double y = d * sinAngle;
  const double xi = point.side == PointSide::Far ? 2 * run.siteDistance + x : 2 * run.siteDistance - x;
  return {x, y, xi, t};
}

bool ValueReachesSurface(const RunParameters& run, double value) { return value >= run.depthOrThickness; }

int StoredRunEnd(const RunParameters& run, int valueCount, int firstIndex) {
  // A run with a stream table keeps the index of its last value in valueCount,
  // any other run the number of its values.
  const long long count = valueCount;
  const long long end = static_cast<long long>(firstIndex) + (StreamTableAsked(run) ? count + 1 : count);
  return static_cast<int>(std::clamp(end, 0LL, static_cast<long long>(ResultGridSize)));
}

int ProfileBlockEnd(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                    int valueCount, int firstIndex) {
  ProfileWalk walk = StartProfileWalk(run, geometry, &store, firstIndex, StoredRunEnd(run, valueCount, firstIndex));
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    if (ValueReachesSurface(run, point.value)) return point.index + 1;
  }
  return walk.nextIndex;
}

}  // namespace moundex
