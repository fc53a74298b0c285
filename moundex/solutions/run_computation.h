// The run computation: the quantities derived from the run record, the profile
// values computed and stored one at a time in the walk's order, and the stream
// block after them, stepped piece by piece by every caller. Nothing here draws:
// the live picture of a run (present/live_run.h) shows each piece it is handed.
#pragma once

#include <array>

#include "moundex/solutions/point_lanes.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/stream_discharge.h"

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
// index outside 0 to ValueStoreLastIndex and writes nothing.
bool StoreValue(ResultGrid& store, int j, double value);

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

// What a whole run left in its store, or has left so far while it is stepped.
struct RunValues {
  // As the program keeps it: the number of profile values, or with a stream
  // table the index of its last value.
  int valueCount = 0;
  int profileEnd = 0;           // the index after the profile block
  bool surfaceReached = false;  // the profile ends with a mound at the surface
  bool storeFilled = false;     // the stream table stopped where the store was full
};

// The pieces a run hands its caller, in the order it computes them.
enum class RunPieceKind {
  ProfileValue,      // a profile value computed and stored
  ProfileEnd,        // the profile block is done (only when the run has one)
  StreamTableStart,  // the spacing factor is stored: the stream table's times follow
  StreamTableTime,   // an output time's rows computed and their heads stored
  StoreFull,         // the stream block stops: what comes next has no room in the store
};

struct RunPiece {
  RunPieceKind kind = RunPieceKind::ProfileValue;
  // ProfileValue: the point with its value and the previous point of its curve.
  ProfilePoint point;
  ProfilePoint previous;
  // ProfileValue: the value is at or above the surface (it ends the block);
  // ProfileEnd: the block ended so.
  bool surfaceReached = false;
  // ProfileEnd: the last output time the block came to, also one whose values
  // no longer fit into the store.
  long long timeIndexReached = 0;
  StreamTableRows rows;  // StreamTableTime
};

enum class RunStage { Profile, SpacingFactor, StreamTable, Done };

// A run being computed into a store, piece by piece: the profile block, then
// with a stream table the spacing factor and every output time's rows.
struct RunStepper {
  const RunParameters* run = nullptr;
  const ProfilePlotGeometry* geometry = nullptr;
  ResultGrid* store = nullptr;
  RunStage stage = RunStage::Done;
  ProfileComputation profile;
  int writePosition = 0;          // the next index the run writes
  long long streamTimeIndex = 0;  // the next output time of the stream table
  RunValues values;
};

// A run of `run` with its derived `geometry` into `store` from index 0. The run,
// its geometry and the store must outlive the stepper; nothing else is read or
// written, so that steppers with different stores share nothing.
RunStepper StartRun(const RunParameters& run, const ProfilePlotGeometry& geometry, ResultGrid& store);

// Computes and stores the next piece of the run and hands it back; false once
// the run is complete. stepper.values is kept up to date after every piece.
bool ComputeNextRunPiece(RunStepper& stepper, RunPiece& piece);

// The computation of a whole run, callable on any thread: the stepper of `run`
// into `store` looped to its end, with nothing drawn, printed or shown and no
// program-wide record read or written. The run must pass the checks
// (PassesEveryCheck).
RunValues ComputeRunValues(const RunParameters& run, ResultGrid& store);

}  // namespace moundex
