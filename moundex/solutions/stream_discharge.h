#pragma once

#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// The head of the next row of the stream table, after the rows of earlierHeads:
// PointHeight 1 ft from the stream, or 0 for a pit's head that lies above
// NoiseMargin times StreamHeadReach (solutions/mound_reach.h) and has not fallen from the row before (the first row has none
// before it). Such a head is the approximations' noise, not the mound: after the
// end of the period, or far along the stream, it is the small difference of
// mounds that each carry their own error. Stored as 0, it ends the output time's
// rows by the stopping rule, in the computation and in every replay.
double StreamTableHead(const RunParameters& p, double y, double t, const std::vector<double>& earlierHeads);

// The rows of one output time: distance along the stream and head, and the total.
struct StreamTableRows {
  double time = 0;
  std::vector<double> distances;
  std::vector<double> heads;
  double total = 0;
};

enum class StreamTableMode { Compute, Replay };

// Shown through channel 1 when the heads of the next output time do not fit into
// the value store (compute) or were not stored for that reason (replay).
inline constexpr const char* StoreFullMessage = "THE VALUE STORE IS FULL; THE STREAM TABLE STOPS HERE.";

// Writes the stream discharge table through channel 1. Compute: heads are computed
// and stored from index j, and valueCount is set to the index of the last head.
// Replay: heads are read from index j; valueCount is left as it is.
void StreamDischargeTable(StreamTableMode mode, int j, double spacingFactor);

// Whether every head, discharge and total the stream table would compute from
// index j is a finite number; nothing is stored or printed.
bool StreamTableValuesFinite(int j);

// The stream table of the run shown, read from index j as a replay reads it: the
// whole output times that were stored, with their totals; nothing is printed.
std::vector<StreamTableRows> StoredStreamTable(int j, double spacingFactor);
// The same for `run` with its `geometry`, read from `store` before `storedEnd`.
std::vector<StreamTableRows> StoredStreamTable(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                               const ResultGrid& store, int j, double spacingFactor, int storedEnd);

}  // namespace moundex
