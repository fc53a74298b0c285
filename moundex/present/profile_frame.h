#pragma once

namespace moundex {

// Right end of the picture: nothing of the profile is drawn right of it.
inline constexpr float PictureRight = 558;

// Clears the page and draws the frame for the run described by the run record
// and plotGeometry; the live-plot captions only before the first replay.
void DrawProfileFrame();

}  // namespace moundex
