// One stored profile value drawn as part of the curve of its output time.
#pragma once

#include "moundex/solutions/profile_walk.h"

namespace moundex {

// Draws the point as the dot at the centre or as the segment from the previous
// point of its curve (none when previous.index is -1), in plotColour.
void PlotProfilePoint(const ProfilePoint& point, const ProfilePoint& previous);

}  // namespace moundex
