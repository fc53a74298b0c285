// The stream discharge table's values: for every output time the head 1 ft from
// the stream at points spaced along it, the discharge per foot of stream and the
// total over the stream. The run computes and stores one output time's rows at a
// time and hands them back; the presentation prints them (present/stream_table.h).
// A replay reads the stored table back through StoredStreamTable, the one reader
// of the results display, the printout and the CSV export.
#pragma once

#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// The head of the next row of the stream table, after the rows of earlierHeads:
// PointHeight 1 ft from the stream, or 0 for a pit's head that lies above
// NoiseMargin times StreamHeadReach (solutions/mound_reach.h) and has not fallen
// from the row before (the first row has none before it). Such a head is the
// approximations' noise, not the mound: after the end of the period, or far
// along the stream, it is the small difference of mounds that each carry their
// own error. Stored as 0, it ends the output time's rows by the stopping rule, in
// the computation and in every replay.
double StreamTableHead(const RunParameters& p, double y, double t, const std::vector<double>& earlierHeads);

// The rows of one output time: distance along the stream and head, and the total.
struct StreamTableRows {
  double time = 0;
  std::vector<double> distances;
  std::vector<double> heads;
  double total = 0;
};

// The rows of the output time `time` as the run computes them, nothing stored:
// false, with no rows, when they would be more than `room`.
bool ComputeStreamTableRows(const RunParameters& p, double time, long long room, StreamTableRows& rows);

// Computes the rows of the output time `time`, stores their heads in `store` from
// j and advances j and the store's write position past them; false, with nothing
// stored, when they would not all fit into the store.
bool ComputeStreamTableTime(const RunParameters& p, double time, ResultGrid& store, int& j, StreamTableRows& rows);

// Whether every head, discharge and total the stream table of `p` would compute
// from index j is a finite number; nothing is stored.
bool StreamTableValuesFinite(const RunParameters& p, const ProfilePlotGeometry& geometry, int j);

// The stream table of `run` read from `store`, its first head at j and its
// values before storedEnd, as every replay reads it: the whole output times
// stored, with their totals, in order. The stopping rule on the stored heads
// reaches the rows the run stored; a table cut short by a full store ends before
// the output time that was not stored.
std::vector<StreamTableRows> StoredStreamTable(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                               const ResultGrid& store, int j, double spacingFactor, int storedEnd);

}  // namespace moundex
