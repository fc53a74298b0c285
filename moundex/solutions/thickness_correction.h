// The finite-thickness correction of a pit's mound (Hantush's method): the
// linear solution takes the transmissivity as fixed, while the water it raises
// thickens the aquifer. At an output time the height h above the base of the
// aquifer at the mound's highest point satisfies
//   h^2 - hi^2 = 2 b dh,   b = (hi + h) / 2,
// where hi is the initial saturated thickness and dh the linear rise computed
// with the transmissivity K b; b is found by successive approximation from
// b = hi. Every other point's corrected rise uses the same b. Pure functions of
// the run record and their arguments; they may be called on any thread.
#pragma once

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/profile_walk.h"

namespace moundex {

// The successive approximation stops once b changes by less than this share of
// itself, and gives up after MostCorrectionSteps.
inline constexpr double CorrectionTolerance = 1E-12;
inline constexpr int MostCorrectionSteps = 200;

struct ThicknessCorrection {
  bool converged = false;
  double meanThickness = 0;  // b (ft)
  double height = 0;         // h above the base at the highest point (ft)
  double rise = 0;           // h - hi: the corrected rise at the highest point (ft)
  int steps = 0;             // approximations made
};

// The correction is the first-order account of a mound well below the
// aquifer's thickness: it holds for a rise up to about this share of hi.
inline constexpr double LargestValidRiseShare = 0.5;

// The linear rise (ft) of the pit's mound at its highest point at t, the run's
// transmissivity as it is: the accurate solution (accurate_solution.h), not the
// written approximations, whose error far from the basin is larger than the
// correction.
double HighestLinearRise(const RunParameters& run, double t);

// The accurate linear rise (ft) at a stored point of the profile: the source
// and its image at the place, or on the stream (0) or boundary line, the
// line's value.
double LinearRiseAt(const RunParameters& run, const PointPlace& place, PointSide side);

// The correction at the highest point of the run's pit at t, for the aquifer
// of conductivity K (ft/day) and initial saturated thickness hi (ft). Not
// converged when b does not settle within MostCorrectionSteps or leaves the
// range of numbers.
ThicknessCorrection CorrectHighestPoint(const RunParameters& run, double conductivity, double initialThickness,
                                        double t);

// The corrected rise (ft) at a point whose linear rise, computed with the
// transmissivity K b, is `linearRise`: sqrt(hi^2 + 2 b dh) - hi, formed so that
// a small rise keeps its precision.
double CorrectedRise(double initialThickness, double meanThickness, double linearRise);

// Whether a correction at the highest point is no longer to be stood behind:
// it did not converge, or its rise passes LargestValidRiseShare of hi.
bool CorrectionBeyondItsRange(const ThicknessCorrection& correction, double initialThickness);

// The run with the transmissivity K b of a mean thickness b.
RunParameters RunWithMeanThickness(const RunParameters& run, double conductivity, double meanThickness);

}  // namespace moundex
