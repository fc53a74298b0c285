#pragma once

#include "moundex/solutions/run_computation.h"

namespace moundex {

// Draws the stored value at j as part of the curve of its output time.
void PlotProfilePoint(int j, long long i, ProfileSide side, int crossingState);

}  // namespace moundex
