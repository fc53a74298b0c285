// The responses of the two sources and the height shown at a point: the mound of a
// rectangular recharge pit, the Theis drawdown of a well, and their superposition with
// an image source and with the end of the recharge or pumping period.

#include <cmath>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/point_height_kernels.h"

namespace moundex {
namespace {

// The Theis solution is singular on the well axis. A point exactly on the well takes
// the drawdown at the face of a well of this radius (a 6-inch well), finite and
// negative, instead of the logarithm of 0.
constexpr double WellPointRadius = 0.25;  // ft

// A zero argument makes every rectangle function that uses it exactly 0, so its
// terms are never needed and are not evaluated.
RectangleTerms TermsUnlessZero(double z) {
  if (z == 0.0) return {};
  return RectangleTermsOf(z);
}

double RectangleFromShared(double alpha, double beta, const RectangleTerms& a, const RectangleTerms& b) {
  if (alpha == 0.0 || beta == 0.0) return 0.0;
  return RectangleFunctionFromTerms(alpha, beta, a, b);
}

}  // namespace

// Hantush's linearised mound under uniform percolation from a rectangle: the four
// quarter-rectangles meeting at (x, y), each one rectangle function. Each argument's
// terms (error function and exponentials) are evaluated once and shared by the two
// rectangle functions that use it; the values are the same, to the bit, as four
// separate RectangleFunction calls.
double PitMound(const RunParameters& p, double x, double y, double t) {
  // Nothing has percolated yet; the scaled arguments below would be inf / inf.
  if (t == 0.0) return 0.0;
  const double s = std::sqrt(4.0 * p.transmissivity * t / p.specificYield);
  const double halfLength = p.basinLength / 2.0;
  const double halfWidth = p.basinWidth / 2.0;
  const double alpha1 = (halfLength + x) / s;
  const double alpha2 = (halfLength - x) / s;
  const double beta1 = (halfWidth + y) / s;
  const double beta2 = (halfWidth - y) / s;

  const RectangleTerms a1 = TermsUnlessZero(alpha1);
  const RectangleTerms a2 = TermsUnlessZero(alpha2);
  const RectangleTerms b1 = TermsUnlessZero(beta1);
  const double f11 = RectangleFromShared(alpha1, beta1, a1, b1);
  const double f21 = RectangleFromShared(alpha2, beta1, a2, b1);
  double f12 = f11;
  double f22 = f21;
  // On the length axis the two halves across it are equal: half the work.
  if (y != 0.0) {
    const RectangleTerms b2 = TermsUnlessZero(beta2);
    f12 = RectangleFromShared(alpha1, beta2, a1, b2);
    f22 = RectangleFromShared(alpha2, beta2, a2, b2);
  }
  return (f11 + f12 + f21 + f22) / (4.0 * p.specificYield) * p.rechargeRate * t;
}

// The Theis drawdown, negative, of a well at (L/2, W/2): half a foot off the profile
// origin in x and y for the 1 ft by 1 ft source of a well run.
double WellDrawdown(const RunParameters& p, double x, double y, double t) {
  const double dx = p.basinLength / 2.0 - x;
  const double dy = p.basinWidth / 2.0 - y;
  double r2 = dx * dx + dy * dy;
  if (r2 == 0.0) r2 = WellPointRadius * WellPointRadius;
  const double u = r2 * p.specificYield / (4.0 * p.transmissivity * t);
  const double coefficient = p.dischargeRate * GpmToCubicFeetPerDay / (4.0 * Pi * p.transmissivity);
  // Subtracting from 0 gives +0, never -0, where W(u) is 0 far from the well.
  return 0.0 - coefficient * WellFunction(u, WellVariant::Drawdown);
}

double SourceResponse(const RunParameters& p, double x, double y, double t) {
  if (p.sourceKind == DischargeWell) return WellDrawdown(p, x, y, t);
  return PitMound(p, x, y, t);
}

// The kernel of the lanes for one double: the same bits, every response inlined.
double PointHeight(const RunParameters& p, double x, double y, double xi, double t) {
  if (p.sourceKind == DischargeWell) return point_kernels::PointHeightOf<double, true>(p, x, y, xi, t);
  return point_kernels::PointHeightOf<double, false>(p, x, y, xi, t);
}

}  // namespace moundex
