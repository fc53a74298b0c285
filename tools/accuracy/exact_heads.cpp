// Exact heads of a run, the program's accurate solution
// (moundex/solutions/accurate_solution.h) in the program's units: its wells
// pump with the program's gallon, so that the comparisons leave the unit
// convention out. The 50-digit closed forms below check it.
#include "exact_heads.h"

#include <boost/math/constants/constants.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/expint.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <algorithm>
#include <cmath>

#include "moundex/solutions/accurate_solution.h"

namespace accuracy {
namespace {

using moundex::RunParameters;

// The accurate solution's well pumps ExactGpmToCubicFeetPerDay a gallon per
// minute, the program's GpmToCubicFeetPerDay.
double ProgramGallon(const RunParameters& p) {
  // A drawdown is proportional to the pumping rate, so one factor on the finished head, or on its
  // integral, changes the gallon. The factor is positive and leaves a clamp to the source's sign
  // intact. A pit's recharge involves no gallons, hence 1.
  return p.sourceKind == moundex::DischargeWell ? moundex::GpmToCubicFeetPerDay / moundex::ExactGpmToCubicFeetPerDay
                                                : 1.0;
}

double WellSquaredDistance(const RunParameters& p, double x, double y) {
  const double dx = p.basinLength / 2 - x;
  const double dy = p.basinWidth / 2 - y;
  const double r2 = dx * dx + dy * dy;
  // At the well itself E1(0) would be infinite, so the distance there is taken as 0.25 ft, whose
  // square is 0.0625.
  return r2 == 0 ? 0.0625 : r2;
}

}  // namespace

double ExactBoundaryValue(const RunParameters& p, double x, double y, double xi, double t) {
  return ProgramGallon(p) * moundex::AccurateBoundaryLineValue(p, x, y, xi, t);
}

double ExactPointHeight(const RunParameters& p, double x, double y, double xi, double t) {
  return ProgramGallon(p) * moundex::AccuratePointHeight(p, x, y, xi, t);
}

double ExactStreamHead(const RunParameters& p, double y, double t) {
  return ProgramGallon(p) * moundex::AccurateStreamHead(p, y, t);
}

double ExactStreamIntegral(const RunParameters& p, double t) {
  return ProgramGallon(p) * moundex::AccurateTotalStreamDischarge(p, t);
}

namespace {

using Real = boost::multiprecision::cpp_bin_float_50;

// Takes its arguments in 50 digits, without narrowing them, because DirectStreamHead subtracts
// nearly equal mounds. The static rule keeps its nodes from call to call instead of building them
// for each integral.
Real DirectRectangle(const Real& a, const Real& b) {
  if (a == 0 || b == 0) return 0;
  auto integrand = [&](const Real& sigma) -> Real {
    if (sigma == 0) return 0;
    return 2 * sigma * boost::math::erf(a / sigma) * boost::math::erf(b / sigma);
  };
  static boost::math::quadrature::tanh_sinh<Real> rule(15);
  return rule.integrate(integrand, Real(0), Real(1), Real(1e-40));
}

Real DirectMound(const RunParameters& p, double x, double y, double t) {
  // Before the source starts there is no mound; this also keeps s, a divisor below, from being
  // zero.
  if (t <= 0) return 0;
  const Real s = sqrt(Real(4) * p.transmissivity * t / p.specificYield);
  const Real a = Real(p.basinLength) / 2;
  const Real b = Real(p.basinWidth) / 2;
  const Real sum = DirectRectangle((a + x) / s, (b + y) / s) + DirectRectangle((a + x) / s, (b - y) / s) +
                   DirectRectangle((a - x) / s, (b + y) / s) + DirectRectangle((a - x) / s, (b - y) / s);
  return sum / (4 * Real(p.specificYield)) * p.rechargeRate * t;
}

Real DirectDrawdown(const RunParameters& p, double x, double y, double t) {
  if (t <= 0) return 0;
  const Real r2 = WellSquaredDistance(p, x, y);
  const Real u = r2 * p.specificYield / (4 * Real(p.transmissivity) * t);
  return -Real(p.dischargeRate) * moundex::GpmToCubicFeetPerDay /
         (4 * boost::math::constants::pi<Real>() * p.transmissivity) * boost::math::expint(1, u);
}

}  // namespace

double DirectStreamHead(const RunParameters& p, double y, double t) {
  // Superposes the source, its image across the stream and, after the period, the same pair
  // delayed and subtracted. With the stream at 200 ft, t = 30 and a period of 20, the heads at x =
  // 199 and 201 are differenced at time 30, and their difference at time 10 is taken away.
  auto response = [&](double x, double time) {
    return p.sourceKind == moundex::DischargeWell ? DirectDrawdown(p, x, y, time) : DirectMound(p, x, y, time);
  };
  const double x = p.siteDistance - 1;
  const double xi = p.siteDistance + 1;
  Real h = response(x, t) - response(xi, t);
  if (t > p.periodEnd) h -= response(x, t - p.periodEnd) - response(xi, t - p.periodEnd);
  // Narrowed only once all subtractions are done, so the digits lost to cancellation come out of
  // the 50 and not out of a double.
  const double head = static_cast<double>(h);
  return p.sourceKind == moundex::DischargeWell ? std::min(head, 0.0) : std::max(head, 0.0);
}

}  // namespace accuracy
