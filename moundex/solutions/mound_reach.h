// Upper bounds of a recharge pit's exact solutions, for telling the mound from
// the noise of the fixed-cost approximations where the mound is far below their
// error: far from the basin, and after the end of the period, where a value is
// the small difference of mounds that each carry their own error.
#pragma once

#include "moundex/params/run_parameters.h"

namespace moundex {

// The most the pit's mound, recharging over the part of the period still acting
// at t, can raise the water table at (x, y).
double MoundReach(const RunParameters& p, double x, double y, double t);

// The most the exact PointHeight (x, y, xi, t) of a pit can be: the mound at
// (x, y), with a boundary's image at xi added.
double PointHeightReach(const RunParameters& p, double x, double y, double xi, double t);

// A value is taken for noise only above this many times the reach: inside the
// basin at early times the mound nearly attains its bound, and a genuine value
// may lie above it by the approximations' own error (at most 0.5 %, measured),
// which never doubles it.
inline constexpr double NoiseMargin = 2.0;

// A profile value as the run stores it: the height the approximations give at
// (x, y) with the image at xi, or 0 for a pit's height whose magnitude exceeds
// NoiseMargin times PointHeightReach.
double HeightWithinReach(const RunParameters& p, double height, double x, double y, double xi, double t);

// The most a recharge pit's mound can raise the head 1 ft from the stream at y
// along it by time t, the stream's image taken into account: far above the head
// wherever the head is the mound's, and near 0 where the mound cannot reach.
double StreamHeadReach(const RunParameters& p, double y, double t);

}  // namespace moundex
