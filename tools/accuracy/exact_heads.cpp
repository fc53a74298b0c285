// Exact heads as integrals over time. The pit's mound is Hantush's
//   M(x, y, t) = R / (4 Sy) * integral over 0..t of X(x, s) Y(y, s) ds,
// X and Y the masses of a Gaussian of width sigma(s) = sqrt(4 T s / Sy) over the
// basin's extent about x and about y (X = erf((a + x)/sigma) + erf((a - x)/sigma)):
// written so, the four rectangle functions of the closed form are one integral
// in s, the end of the period only cuts its range, and the stream image only
// takes a second window from X. The well's drawdown is Theis's
//   s(r, t) = Q / (4 pi T) * integral over 0..t of exp(-r^2 / sigma(s)^2) ds / s.
// Every kernel below is positive and formed without subtracting close numbers.
#include "exact_heads.h"

#include <boost/math/constants/constants.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/expint.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <algorithm>
#include <cmath>

namespace accuracy {
namespace {

using moundex::RunParameters;

constexpr double SqrtPi = 1.7724538509055160273;

// Relative tolerance of the integrals over time.
constexpr double TimeTolerance = 1e-12;

template <typename Kernel>
double OverTime(Kernel kernel, double from, double to) {
  if (!(to > from)) return 0;
  static boost::math::quadrature::tanh_sinh<double> rule(12);
  return rule.integrate(kernel, from, to, TimeTolerance);
}

// (2 / sqrt(pi)) * the integral of exp(-w^2 / sigma^2) dw / sigma over p..q, p < q:
// the Gaussian mass of a window. Where the integrand varies little over the window
// a Gauss rule gives it without the difference of two error functions.
double WindowMass(double p, double q, double sigma) {
  if (q <= 0) return WindowMass(-q, -p, sigma);
  if (p < 0) return std::erf(q / sigma) + std::erf(-p / sigma);
  const double spread = (q * q - p * p) / (sigma * sigma);
  if (spread <= 4) {
    auto density = [sigma](double w) { return std::exp(-(w * w) / (sigma * sigma)); };
    return 2 / (SqrtPi * sigma) * boost::math::quadrature::gauss<double, 20>::integrate(density, p, q);
  }
  if (p / sigma < 0.5) return std::erf(q / sigma) - std::erf(p / sigma);
  return std::erfc(p / sigma) - std::erfc(q / sigma);
}

double Sigma(const RunParameters& p, double s) { return std::sqrt(4 * p.transmissivity * s / p.specificYield); }

double HalfLength(const RunParameters& p) { return p.basinLength / 2; }
double HalfWidth(const RunParameters& p) { return p.basinWidth / 2; }

// X(x) - X(xi) for a stream 1 ft beyond x: xi = x + 2. The two windows [x - a, x + a]
// and [xi - a, xi + a] overlap, so the difference is the mass of [x - a, xi - a]
// less that of [x + a, xi + a], and where those two are close (the basin narrow
// against sigma) it is integrated as one kernel across the 2 ft between them.
double StreamWindowDifference(const RunParameters& p, double x, double sigma) {
  const double a = HalfLength(p);
  const double closeness = 4 * a * (x + 1) / (sigma * sigma);
  if (closeness >= 1) return WindowMass(x - a, x + 2 - a, sigma) - WindowMass(x + a, x + 2 + a, sigma);
  auto kernel = [&](double w) {
    // w runs from x to x + 2; the far window is the near one moved by 2a.
    const double nearSide = std::exp(-((w - a) * (w - a)) / (sigma * sigma));
    return nearSide * -std::expm1(-4 * a * w / (sigma * sigma));
  };
  return 2 / (SqrtPi * sigma) * boost::math::quadrature::gauss<double, 20>::integrate(kernel, x, x + 2);
}

double BasinMassAlong(const RunParameters& p, double x, double sigma) {
  const double a = HalfLength(p);
  return WindowMass(x - a, x + a, sigma);
}

double BasinMassAcross(const RunParameters& p, double y, double sigma) {
  const double b = HalfWidth(p);
  return WindowMass(y - b, y + b, sigma);
}

// Start of the time range that still recharges at t: after the end of the period
// the source and its opposite starting then leave only the last periodEnd days.
double RangeStart(const RunParameters& p, double t) { return t > p.periodEnd ? t - p.periodEnd : 0.0; }

double PitCoefficient(const RunParameters& p) { return p.rechargeRate / (4 * p.specificYield); }

double WellCoefficient(const RunParameters& p) {
  return -p.dischargeRate * moundex::GpmToCubicFeetPerDay /
         (4 * boost::math::constants::pi<double>() * p.transmissivity);
}

double WellSquaredDistance(const RunParameters& p, double x, double y) {
  double dx = HalfLength(p) - x;
  double dy = HalfWidth(p) - y;
  const double r2 = dx * dx + dy * dy;
  return r2 == 0 ? 0.0625 : r2;
}

// The response of the source at (x, y) plus `imageSign` times that at (xi, y), over
// the time range [from, t] (the end of the period cut).
double Superposed(const RunParameters& p, double x, double y, double xi, int imageSign, double t) {
  const double from = RangeStart(p, t);
  if (p.sourceKind == moundex::DischargeWell) {
    const double r2 = WellSquaredDistance(p, x, y);
    const double ri2 = WellSquaredDistance(p, xi, y);
    auto kernel = [&](double s) {
      const double s2 = Sigma(p, s) * Sigma(p, s);
      if (imageSign > 0) return (std::exp(-r2 / s2) + std::exp(-ri2 / s2)) / s;
      // exp(-r2/s2) - exp(-ri2/s2), the nearer one factored out.
      const double nearer = std::min(r2, ri2);
      const double farther = std::max(r2, ri2);
      const double difference = std::exp(-nearer / s2) * -std::expm1(-(farther - nearer) / s2);
      return (r2 <= ri2 ? difference : -difference) / s;
    };
    if (imageSign == 0) {
      return WellCoefficient(p) *
             OverTime([&](double s) { return std::exp(-r2 / (Sigma(p, s) * Sigma(p, s))) / s; }, from, t);
    }
    return WellCoefficient(p) * OverTime(kernel, from, t);
  }
  auto kernel = [&](double s) {
    const double sigma = Sigma(p, s);
    const double across = BasinMassAcross(p, y, sigma);
    if (across == 0) return 0.0;
    double along = BasinMassAlong(p, x, sigma);
    if (imageSign > 0) along += BasinMassAlong(p, xi, sigma);
    if (imageSign < 0) {
      // The stream head 1 ft from the stream: its image 2 ft beyond it.
      const bool streamHead = std::fabs(xi - x - 2) < 1e-9 && x > 0;
      along = streamHead ? StreamWindowDifference(p, x, sigma) : along - BasinMassAlong(p, xi, sigma);
    }
    return along * across;
  };
  return PitCoefficient(p) * OverTime(kernel, from, t);
}

int ImageSign(const RunParameters& p) {
  if (p.siteOption == moundex::StreamInVicinity) return -1;
  if (p.siteOption == moundex::ImpermeableBoundary) return 1;
  return 0;
}

}  // namespace

double ExactBoundaryValue(const RunParameters& p, double x, double y, double xi, double t) {
  return Superposed(p, x, y, xi, 1, t);
}

double ExactPointHeight(const RunParameters& p, double x, double y, double xi, double t) {
  const double h = Superposed(p, x, y, xi, ImageSign(p), t);
  return p.sourceKind == moundex::DischargeWell ? std::min(h, 0.0) : std::max(h, 0.0);
}

double ExactStreamHead(const RunParameters& p, double y, double t) {
  const double d = p.siteDistance;
  return ExactPointHeight(p, d - 1, y, d + 1, t);
}

double ExactStreamIntegral(const RunParameters& p, double t) {
  const double from = RangeStart(p, t);
  const double x = p.siteDistance - 1;
  if (p.sourceKind == moundex::DischargeWell) {
    // The Gaussian in y integrates to sigma sqrt(pi) over the whole stream.
    const double dx = HalfLength(p) - x;
    const double dxi = HalfLength(p) - (x + 2);
    auto kernel = [&](double s) {
      const double sigma = Sigma(p, s);
      const double s2 = sigma * sigma;
      return sigma * SqrtPi * std::exp(-dx * dx / s2) * -std::expm1(-(dxi * dxi - dx * dx) / s2) / s;
    };
    return p.transmissivity * WellCoefficient(p) * OverTime(kernel, from, t);
  }
  // The basin's mass across integrates to 2 W over the whole stream.
  auto kernel = [&](double s) { return StreamWindowDifference(p, x, Sigma(p, s)) * 2 * p.basinWidth; };
  return p.transmissivity * PitCoefficient(p) * OverTime(kernel, from, t);
}

namespace {

using Real = boost::multiprecision::cpp_bin_float_50;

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
  auto response = [&](double x, double time) {
    return p.sourceKind == moundex::DischargeWell ? DirectDrawdown(p, x, y, time) : DirectMound(p, x, y, time);
  };
  const double x = p.siteDistance - 1;
  const double xi = p.siteDistance + 1;
  Real h = response(x, t) - response(xi, t);
  if (t > p.periodEnd) h -= response(x, t - p.periodEnd) - response(xi, t - p.periodEnd);
  const double head = static_cast<double>(h);
  return p.sourceKind == moundex::DischargeWell ? std::min(head, 0.0) : std::max(head, 0.0);
}

}  // namespace accuracy
