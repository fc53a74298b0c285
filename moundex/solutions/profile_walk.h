// The order in which a run stores its profile values, walked once for every
// reader of the store: the run computation, the count of values before a run,
// the results table and the replay of the picture. A held run file is walked in
// the same way from its own first value.
#pragma once

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// Where a stored value lies: on the near side (towards the stream or boundary),
// the one value at the stream or boundary line, or at the mirrored point on the
// far side of the source.
enum class PointSide { Near, Crossing, Far };

// How far the near side of the current output time has come to the line.
enum class CrossingState {
  NotReached,      // the near side has not yet come to the line
  CrossingStored,  // the value at the line has been stored
  PastCrossing,    // ... and the far value of the same distance after it
};

struct ProfilePoint {
  int index = -1;  // in the value store; -1 when there is no point
  long long timeIndex = 0;
  long long distanceIndex = 0;
  PointSide side = PointSide::Near;
  double value = 0;  // as the store holds it when the walk reaches the point
};

// Position of a walk: the next point to come, and the last two points given,
// from which the previous point of a curve is taken. A walk reads the run, its
// geometry and the store it was started with; they must outlive it.
struct ProfileWalk {
  const RunParameters* run = nullptr;
  const ProfilePlotGeometry* geometry = nullptr;
  const ResultGrid* store = nullptr;  // none: every value reads as 0
  int nextIndex = 0;                  // store index of the next point
  int endIndex = 0;                   // the walk gives no point at or beyond this index
  // Output time of the next point; past the last output time once none remains.
  long long timeIndex = 0;
  long long distanceIndex = 0;
  CrossingState crossing = CrossingState::NotReached;
  bool farSideDue = false;  // the near side of distanceIndex is done
  ProfilePoint lastPoint;
  ProfilePoint pointBeforeLast;
};

// A walk over the values of `run` with its derived `geometry`, stored in `store`
// from `firstIndex`; it ends before `endIndex` (never beyond the store) or after
// the last value of the last output time. Without a store it gives the points
// only, every value 0.
ProfileWalk StartProfileWalk(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid* store,
                             int firstIndex, int endIndex);

// The next point in stored order and the previous point of its curve, read from
// the store (previous.index is -1 for the first point of a curve); false when the
// run's order has no more values before the end of the walk. After false,
// walk.nextIndex is where the next value would have been, and walk.timeIndex its
// output time (or past the last one).
bool NextProfilePoint(ProfileWalk& walk, ProfilePoint& point, ProfilePoint& previous);

// The distance a stored point stands for in the tables: its own distance, or
// for the crossing, where the profile line meets the stream or boundary.
double PointDistance(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point);

// Where a height is evaluated for a point: x along the length axis, y across
// it, the image at xi (mirrored across the line, beyond it for a far point), and
// the time; sinAngle is the sine of the geometry's angle.
struct PointPlace {
  double x;
  double y;
  double xi;
  double t;
};
PointPlace ProfilePointPlace(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                             double sinAngle);

// Whether a stored profile value ends the profile block: the mound has reached
// the surface. The run stores that value and nothing after it in the block.
bool ValueReachesSurface(const RunParameters& run, double value);

// One past the last value of the run whose values start at `firstIndex`, from
// the valueCount it stored, never beyond the store.
int StoredRunEnd(const RunParameters& run, int valueCount, int firstIndex);

// One past the last profile value of the run whose values start at
// `firstIndex` in `store`: where the walk ends, after the first value at or
// above the surface or at the end of what the run stored.
int ProfileBlockEnd(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                    int valueCount, int firstIndex);

}  // namespace moundex
