// The accurate solution: the same sources, images and end of the period as
// PointHeight, computed to near double precision instead of by fixed-cost
// approximations. Exact erf, erfc and E1 (Boost.Math), the rectangle functions
// of a pit as one integral over the time since recharge began, integrated
// adaptively, exact pi and the exact gallon. Every difference that would cancel
// (a source less its image, a source less its copy started at the end of the
// period) is formed inside the integrand, so that far from the source the value
// keeps its relative precision. Pure functions of the run record and the point;
// they read no program-wide record and may be called on any thread.
#pragma once

#include <optional>

#include "moundex/params/run_parameters.h"

namespace moundex {

// The gallon per minute in cubic feet per day: 231 cubic inches times 1440
// minutes over 1728, exactly, not the program's 192.50048828125.
inline constexpr double ExactGpmToCubicFeetPerDay = 192.5;

// The rise of the water table (ft) at (x, y) at t days caused by the pit of the
// run recharging since time 0 (Hantush's rectangle, exact).
double AccuratePitMound(const RunParameters& run, double x, double y, double t);

// The Theis drawdown (ft, never positive) at (x, y) at t days of the well of the
// run pumping since time 0, the well at (L/2, W/2) as in WellDrawdown; on the
// well itself, the drawdown at the 6-inch face of the well.
double AccurateWellDrawdown(const RunParameters& run, double x, double y, double t);

// The height PointHeight stands for: the real source at (x, y), its image at xi
// (opposite sign for a stream, same sign for a boundary, none without a stream),
// and after the end of the period the same sources of opposite sign started
// then; held to the sign of the source, as PointHeight holds it.
double AccuratePointHeight(const RunParameters& run, double x, double y, double xi, double t);

// The value on an impermeable boundary line (the crossing value), the source and
// its image at xi added, without holding the sign.
double AccurateBoundaryLineValue(const RunParameters& run, double x, double y, double xi, double t);

// The head 1 ft from the stream on the side of the source, at y along the
// stream: AccuratePointHeight (D - 1, y, D + 1, t).
double AccurateStreamHead(const RunParameters& run, double y, double t);

// The discharge per foot of stream at y (sq ft/day): transmissivity times the
// head 1 ft from the stream; into the stream for a pit, out of it for a well.
double AccurateDischargePerFoot(const RunParameters& run, double y, double t);

// The discharge into the whole stream, both sides of y = 0 (cubic ft/day): the
// integral of AccurateDischargePerFoot along the stream, the stream table's
// TOTAL DISCHARGE without the trapezoid over its doubling stations.
double AccurateTotalStreamDischarge(const RunParameters& run, double t);

// The highest height of a pit's mound at t, and where: on the length axis, at
// the centre without a stream or boundary, pushed away from a stream and
// towards a boundary.
struct HighestMound {
  double height = 0;  // ft
  double x = 0;       // ft along the length axis
};
HighestMound AccurateHighestMound(const RunParameters& run, double t);

// The first time (days, to 1E-9 days) at which the highest point of the pit's
// mound reaches the depth to water, or none when it does not by the run's final
// time (nor ever for a well). The mound rises while the pit recharges and falls
// after the end of the period, so the first time is at most periodEnd.
std::optional<double> AccurateTimeMoundReachesSurface(const RunParameters& run);

}  // namespace moundex
