// The accurate solution (accurate_solution.h) at the points of a run's tables:
// the counterpart of each stored profile value, for the outputs that show both.
// Pure functions of their arguments; any thread may call them.
#pragma once

#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// The accurate value of the quantity a profile point stores: the height with
// its image at a near or far point, the crossing value on a boundary line, and
// 0 on a stream, where the head is held at 0.
double AccurateProfileValue(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                            double sinAngle);

// The accurate value of every profile value of the run stored in `store` from
// `firstValue`, in the order the results table lists them: up to and with the
// value that reached the surface, or to the end of what the run stored.
std::vector<double> AccurateProfileValues(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                          const ResultGrid& store, int firstValue, int valueCount);

}  // namespace moundex
