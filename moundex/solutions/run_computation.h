// The run computation: the quantities derived from the run record, the profile
// values computed and stored one at a time in the walk's order, and the stream
// block after them. Nothing here draws: the live picture of a run is the
// presentation layer's (present/live_run.h), which shows each value it is handed.
#pragma once

#include <array>

#include "moundex/solutions/point_lanes.h"
#include "moundex/solutions/profile_walk.h"

namespace moundex {

// The largest output time index a run may have (2^53): up to it every index and
// the next one are exact as doubles, so each output time is its own time.
inline constexpr double TimeIndexLimit = 9007199254740992.0;

// The quantities derived from a run record before a run or a display.
ProfilePlotGeometry DeriveRunQuantities(const RunParameters& run);

// How many profile values the run stores when no mound reaches the surface;
// capped a little above the size of the value store, so that it is cheap for any
// angle.
long long ProfileValueCount(const RunParameters& run, const ProfilePlotGeometry& geometry);

// The one way into a value store: writes the value at j, or refuses (false) an
// index outside 0 to ValueStoreLastIndex and writes nothing. Without a store,
// into resultGrid.
bool StoreValue(ResultGrid& store, int j, double value);
bool StoreValue(int j, double value);

// Whether every value the run would store is a finite number: its profile up
// to where a mound would reach the surface, and its stream table. Computed
// without storing or drawing anything; huge rates or tiny yields overflow.
bool RunValuesFinite(const RunParameters& run, const ProfilePlotGeometry& geometry);

// Heights of the points the walk gives next, computed several at a time
// (point_lanes.h) and handed on one by one as their points come.
struct HeightsAhead {
  std::array<double, MaxPointLanes> heights{};
  std::array<int, MaxPointLanes> indexes{};  // the store index of each point
  int count = 0;
  int next = 0;
};

// The profile block of the run being computed, from index 0 of its store.
struct ProfileComputation {
  ProfileWalk walk;
  ResultGrid* store = nullptr;
  double sinAngle = 0;
  bool surfaceReached = false;  // the last value stored is at or above the surface
  HeightsAhead ahead;
};
// The run, its geometry and the store must outlive the computation.
ProfileComputation StartProfileComputation(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                           ResultGrid& store);

// Computes the value of the next point, stores it and advances the write
// position; hands on the point with its value and the previous point of its
// curve. False once the block is complete, the store is full, or after the value
// that reached the surface; computation.walk.nextIndex is then the write position.
bool ComputeNextProfileValue(ProfileComputation& computation, ProfilePoint& point, ProfilePoint& previous);

// What a whole run left in its store.
struct RunValues {
  // As the program keeps it: the number of profile values, or with a stream
  // table the index of its last value.
  int valueCount = 0;
  int profileEnd = 0;           // the index after the profile block
  bool surfaceReached = false;  // the profile ends with a mound at the surface
  bool storeFilled = false;     // the stream table stopped where the store was full
};

// The computation of a whole run, callable on any thread: the profile block and
// the stream block of `run`, stored into `store` from index 0 as the program's
// own run stores them, with nothing drawn, printed or shown and no program-wide
// record read or written. Two calls with different stores share nothing. The
// run must pass the checks (PassesEveryCheck).
RunValues ComputeRunValues(const RunParameters& run, ResultGrid& store);

}  // namespace moundex
