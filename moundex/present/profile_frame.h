#pragma once

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// Right end of the picture: nothing of the profile is drawn right of it.
inline constexpr float PictureRight = 558;

// Clears the page and draws the frame for the run and its derived quantities;
// the live-plot captions only before the first replay.
void DrawProfileFrame(const RunParameters& run, const ProfilePlotGeometry& geometry);

}  // namespace moundex
