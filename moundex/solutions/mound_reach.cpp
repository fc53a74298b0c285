// Upper bounds of the exact solutions of a recharge pit: what its mound can reach
// at a point, from the closed form with every factor bounded from above. A value
// the approximations give above it is their noise, not the mound.
#include "moundex/solutions/mound_reach.h"

#include <cmath>
#include <utility>

#include "moundex/solutions/exp_log.h"

namespace moundex {

namespace {

constexpr double SqrtPi = 1.7724538509055160273;

// s^(-halves / 2) for halves 0 to 4.
double InversePower(int halves, double s) {
  double power = halves % 2 == 0 ? 1.0 : std::sqrt(s);
  for (int n = 0; n < halves / 2; ++n) power *= s;
  return 1.0 / power;
}

// An upper bound of the integral of s^(-halves / 2) exp(-a / s) ds over from..to
// (0 <= from, a >= 0): the smallest of three that each hold. (1) The length times
// the integrand's peak, which lies at s = 2a / halves or at the nearer end. (2)
// The integral of s^(-halves / 2) alone. (3) The integral from 0, in closed form
// or bounded by a function whose derivative is never smaller than the integrand:
// to^2 exp(-a / to) / (a + to), to^1.5 exp(-a / to) / (a + to / 2), E1(a / to) <
// exp(-a / to) ln(1 + to / a), sqrt(pi / a) erfc(sqrt(a / to)) <
// sqrt(to) exp(-a / to) / a, and exp(-a / to) / a exactly.
double DecayIntegral(int halves, double a, double from, double to) {
  if (!(to > from)) return 0.0;
  const double peakAt = halves == 0 ? to : std::fmin(std::fmax(2 * a / halves, from), to);
  double bound = INFINITY;
  if (peakAt > 0) bound = (to - from) * Exp(-a / peakAt) * InversePower(halves, peakAt);
  const double decay = Exp(-a / to);
  switch (halves) {
    case 0:
      bound = std::fmin(bound, std::fmin(to - from, to * to / (a + to) * decay));
      break;
    case 1:
      bound =
          std::fmin(bound, std::fmin(2 * (std::sqrt(to) - std::sqrt(from)), to * std::sqrt(to) / (a + to / 2) * decay));
      break;
    case 2:
      if (from > 0) bound = std::fmin(bound, Log(to / from));
      if (a > 0) bound = std::fmin(bound, decay * Log(1 + to / a));
      break;
    case 3:
      if (from > 0) bound = std::fmin(bound, 2 * (1 / std::sqrt(from) - 1 / std::sqrt(to)));
      if (a > 0) bound = std::fmin(bound, std::sqrt(to) * decay / a);
      break;
    default:
      if (from > 0) bound = std::fmin(bound, 1 / from - 1 / to);
      if (a > 0) bound = std::fmin(bound, decay / a);
      break;
  }
  return bound;
}

// A factor min(1, k s^(-halves / 2)) of an integrand: 1 up to s = k^(2 / halves),
// then a power of s.
struct Cap {
  double k;
  int halves;
  double Start() const { return halves == 1 ? k * k : k; }
};

// The integral with the factor of one cap in the integrand, the range split where
// it starts.
double DecayIntegralCapped(int halves, double a, double from, double to, Cap cap) {
  const double cut = std::fmax(from, std::fmin(to, cap.Start()));
  return DecayIntegral(halves, a, from, cut) + cap.k * DecayIntegral(halves + cap.halves, a, cut, to);
}

// The same with the factors of two caps: on each piece a constant times a power
// of s more.
double DecayIntegralCapped(int halves, double a, double from, double to, Cap first, Cap second) {
  if (first.Start() > second.Start()) std::swap(first, second);
  const double cuts[] = {from, std::fmax(from, std::fmin(to, first.Start())),
                         std::fmax(from, std::fmin(to, second.Start())), to};
  return DecayIntegral(halves, a, cuts[0], cuts[1]) +
         first.k * DecayIntegral(halves + first.halves, a, cuts[1], cuts[2]) +
         first.k * second.k * DecayIntegral(halves + first.halves + second.halves, a, cuts[2], cuts[3]);
}

// The Gaussian mass of the basin's extent [-half, half] seen from `at`, bounded by
// a constant times exp(-a / s) with a = gap^2 scale: 2 inside the extent; beyond it
// erfc(gap / sigma) <= exp(-gap^2 / sigma^2) min(1, sigma / (gap sqrt(pi))), and
// sigma is largest at the output time.
struct ExtentBound {
  double factor;
  double decay;  // a of exp(-a / s)
};

ExtentBound ExtentMass(double at, double half, double scale, double t) {
  const double gap = std::fabs(at) - half;
  if (gap <= 0) return {2.0, 0.0};
  const double sigma = std::sqrt(t / scale);
  return {std::fmin(1.0, sigma / (gap * SqrtPi)), gap * gap * scale};
}

}  // namespace

double MoundReach(const RunParameters& p, double x, double y, double t) {
  if (!(t > 0)) return 0.0;
  const double from = t > p.periodEnd ? t - p.periodEnd : 0.0;
  const double scale = p.specificYield / (4 * p.transmissivity);
  const ExtentBound along = ExtentMass(x, p.basinLength / 2, scale, t);
  const ExtentBound across = ExtentMass(y, p.basinWidth / 2, scale, t);
  return p.rechargeRate / (4 * p.specificYield) * along.factor * across.factor *
         DecayIntegral(0, along.decay + across.decay, from, t);
}

double PointHeightReach(const RunParameters& p, double x, double y, double xi, double t) {
  // A stream's image lowers the head, a boundary's raises it.
  if (p.siteOption == ImpermeableBoundary) return MoundReach(p, x, y, t) + MoundReach(p, xi, y, t);
  return MoundReach(p, x, y, t);
}

double HeightWithinReach(const RunParameters& p, double height, double x, double y, double xi, double t) {
  // The value on a boundary line is stored without the sign clamp: there noise
  // can also lie far below 0, where the mound is never.
  if (p.sourceKind == RechargePit && std::fabs(height) > NoiseMargin * PointHeightReach(p, x, y, xi, t)) return 0.0;
  return height;
}

// The pit's head 1 ft from the stream (at x = D - 1, its image at D + 1) is
// R / (4 Sy) times the integral over the recharge still acting at t, s from
// t - periodEnd (or 0) to t, of X(s) Y(s): the image difference along the
// stream's normal and the basin's width seen from y, Gaussian masses of width
// sigma(s) = sqrt(4 T s / Sy). Bounded from above, with a = L / 2:
//   X = 2 / (sqrt(pi) sigma) * integral over w = x..x + 2 of
//       exp(-(w - a)^2 / sigma^2) (1 - exp(-4 a w / sigma^2))
//     <= 4 / (sqrt(pi) sigma) exp(-c^2 / sigma^2) min(1, 4 a (x + 2) / sigma^2),
//   c = max(0, x - a) the gap from the basin's end to the point;
//   Y <= 2, and beyond the basin's width (d = y - W / 2 > 0) Y <= erfc(d / sigma),
//   at most exp(-d^2 / sigma^2) and at most sigma exp(-d^2 / sigma^2) / (d sqrt(pi));
//   and Y is at most W times its largest density, 2 W / (sqrt(pi) sigma), times
//   exp(-d^2 / sigma^2) beyond the width.
// With 1 / sigma^2 = scale / s every factor is a power of s times exp(-A / s).
double StreamHeadReach(const RunParameters& p, double y, double t) {
  const double coefficient = p.rechargeRate / (4 * p.specificYield);
  const double from = t > p.periodEnd ? t - p.periodEnd : 0.0;
  const double scale = p.specificYield / (4 * p.transmissivity);
  const double x = p.siteDistance - 1;
  const double halfLength = p.basinLength / 2;
  const double gap = std::fmax(0.0, x - halfLength);
  const Cap image{4 * halfLength * (x + 2) * scale, 2};  // min(1, 4 a (x + 2) / sigma^2)
  // Within the width Y <= 2 min(1, W / (sqrt(pi) sigma)).
  const Cap width{p.basinWidth / SqrtPi * std::sqrt(scale), 1};
  const double beyond = y - p.basinWidth / 2;
  const double rootScale = std::sqrt(scale);
  if (beyond <= 0) {
    return coefficient * 8 / SqrtPi * rootScale * DecayIntegralCapped(1, gap * gap * scale, from, t, image, width);
  }
  const double a = (gap * gap + beyond * beyond) * scale;
  const Cap widthBeyond{2 * width.k, 1};  // beyond it Y <= exp(-d^2 / sigma^2) min(1, 2 W / (sqrt(pi) sigma))
  return std::fmin(coefficient * 4 / (SqrtPi * SqrtPi * beyond) * DecayIntegralCapped(0, a, from, t, image),
                   coefficient * 4 / SqrtPi * rootScale * DecayIntegralCapped(1, a, from, t, image, widthBeyond));
}

}  // namespace moundex
