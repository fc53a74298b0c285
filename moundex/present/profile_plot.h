// One stored profile value drawn as part of the curve of its output time.
#pragma once

#include "moundex/solutions/profile_walk.h"

namespace moundex {

// Draws the point of `run` as the dot at the centre or as the segment from the
// previous point of its curve (none when previous.index is -1), with the scales
// of `geometry`, in plotColour.
void PlotProfilePoint(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                      const ProfilePoint& previous);

}  // namespace moundex
