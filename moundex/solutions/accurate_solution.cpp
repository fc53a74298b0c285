// The accurate solution as integrals over the time since recharge or pumping
// began. The pit's mound is Hantush's
//   M(x, y, t) = R / (4 Sy) * integral over 0..t of X(x, s) Y(y, s) ds,
// X and Y the masses of a Gaussian of width sigma(s) = sqrt(4 T s / Sy) over the
// basin's length about x and its width about y: the four rectangle functions of
// the closed form are that one integral, the end of the period only cuts its
// range to the last periodEnd days, and an image only takes a second window
// from X. The well's drawdown is Theis's
//   s(r, t) = Q / (4 pi T) * integral over 0..t of exp(-r^2 / sigma(s)^2) ds / s
//           = Q / (4 pi T) * E1(r^2 Sy / (4 T t)),
// whose differences are differences of E1 taken where they do not cancel and
// integrated where they would.
#include "moundex/solutions/accurate_solution.h"

#include <algorithm>
#include <array>
#include <boost/math/constants/constants.hpp>
#include <boost/math/policies/policy.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/expint.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace moundex {
namespace {

// Double arithmetic throughout (Boost would compute a double's erf in long double).
using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

constexpr double ExactPi = boost::math::constants::pi<double>();
constexpr double SqrtPi = boost::math::constants::root_pi<double>();

// The drawdown on the well itself is that at the face of a 6-inch well, as in
// WellDrawdown.
constexpr double WellPointRadiusSquared = 0.25 * 0.25;

// The integrals over time are held to 1E-8 of their value by the error
// estimates of the Gauss-Kronrod rule: the difference from its embedded Gauss
// rule, about the Gauss rule's error, while the Kronrod rule's own is near its
// 1.5th power (measured against 80-digit values, 1E-9 instead moves no value
// by more than 1.3E-15). TheisPairOverRange's last resort keeps Boost's
// adaptive rule at depth 15 to 1E-9 of its first estimate.
constexpr double TimeTolerance = 1e-8;
constexpr double TheisPairTolerance = 1e-9;
constexpr unsigned TimePoints = 31;
constexpr unsigned TimeDepth = 15;

// The C library's erf and erfc are within an ulp and faster than Boost's.
double Erf(double z) { return std::erf(z); }
double Erfc(double z) { return std::erfc(z); }
double E1(double u) { return boost::math::expint(1, u, Policy()); }

// Gaussians narrower than a sixth and a half of a distance have their limit at
// s = 0 to a double's precision there (erfc(6.5) = 4E-20).
constexpr double SettledWidths = 6.5;

// A source's integral and its image's (signed) summed on the same nodes of time,
// so that the two share the width and the basin's mass across; the height is
// their sum.
struct SourceAndImage {
  double source = 0;
  double image = 0;
};
SourceAndImage operator+(SourceAndImage a, SourceAndImage b) { return {a.source + b.source, a.image + b.image}; }
SourceAndImage operator*(SourceAndImage a, double w) { return {a.source * w, a.image * w}; }
double Combined(double v) { return v; }
double Combined(SourceAndImage v) { return v.source + v.image; }

template <typename Value>
struct Panel {
  double from = 0, to = 0;
  Value value{};
  double error = 0;  // of Combined(value)
};

// The 31-point Kronrod rule over one panel, its error estimated by the
// difference from the 15-point Gauss rule on the same nodes.
template <typename Value, typename F>
Panel<Value> KronrodPanel(const F& f, double from, double to) {
  using Kronrod = boost::math::quadrature::gauss_kronrod<double, TimePoints>;
  using Gauss = boost::math::quadrature::gauss<double, (TimePoints - 1) / 2>;
  const auto& nodes = Kronrod::abscissa();
  const auto& kronrodWeights = Kronrod::weights();
  const auto& gaussWeights = Gauss::weights();
  const double mean = (from + to) / 2;
  const double scale = (to - from) / 2;
  const Value centre = f(mean);
  Value kronrod = centre * kronrodWeights[0];
  Value gauss = centre * gaussWeights[0];
  // The Gauss nodes are the Kronrod nodes of even index (15 is odd: 0 is one).
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Value pair = f(mean + scale * nodes[i]) + f(mean - scale * nodes[i]);
    kronrod = kronrod + pair * kronrodWeights[i];
    if (i % 2 == 0) gauss = gauss + pair * gaussWeights[i / 2];
  }
  const double error = std::max(std::fabs(Combined(kronrod) - Combined(gauss)),
                                2 * std::numeric_limits<double>::epsilon() * std::fabs(Combined(kronrod)));
  return {from, to, kronrod * scale, error * scale};
}

// Panels of at most this many units of z to begin with: the kernels change on
// a scale of a unit or two, so one Kronrod rule over the whole range would
// only be refined.
constexpr double FirstPanelLength = 6;
// The most panels: a kernel that still misses the tolerance then is integrated
// to what they give (a depth of 15 halvings about one point is 30 panels).
constexpr int MostPanels = 64;

// The integral of f over from..to: panels of Kronrod's rule, the one of largest
// error halved until the errors together are within TimeTolerance of the sum.
template <typename Value, typename F>
Value AdaptiveKronrod(const F& f, double from, double to) {
  std::array<Panel<Value>, MostPanels> panels;
  const int first = static_cast<int>(std::clamp(std::ceil((to - from) / FirstPanelLength), 1.0, 16.0));
  int count = 0;
  for (int k = 0; k < first; ++k) {
    const double a = from + (to - from) * k / first;
    const double b = k + 1 == first ? to : from + (to - from) * (k + 1) / first;
    panels[count++] = KronrodPanel<Value>(f, a, b);
  }
  for (;;) {
    Value sum{};
    double error = 0;
    int worst = 0;
    for (int k = 0; k < count; ++k) {
      sum = sum + panels[k].value;
      error += panels[k].error;
      if (panels[k].error > panels[worst].error) worst = k;
    }
    if (error <= TimeTolerance * std::fabs(Combined(sum)) || count == MostPanels) return sum;
    const Panel<Value> halved = panels[worst];
    const double middle = (halved.from + halved.to) / 2;
    panels[worst] = KronrodPanel<Value>(f, halved.from, middle);
    panels[count++] = KronrodPanel<Value>(f, middle, halved.to);
  }
}

// The integral of kernel(s) over s from `from` to `to`. Below `settled` days the
// kernel is its limit at s = 0 to a double's precision, so that part is the
// kernel there times its length; the rest is integrated in z = ln s, in which
// the kernels, functions of d / sigma(s) = d exp(-z / 2) / sqrt(4 T / Sy), are
// analytic in a strip about the real axis, as Gauss-Kronrod wants.
template <typename Kernel>
auto OverTime(const Kernel& kernel, double from, double to, double settled) {
  using Value = decltype(kernel(to));
  if (!(to > from)) return Value{};
  // A kernel with no settled start falls at least like 1 / sqrt(s) times s in
  // z: 1E-32 of the range leaves out less than 1E-16 of it.
  if (from <= 0 && settled <= 0) from = to * 1e-32;
  if (settled >= to) return kernel(to) * (to - from);
  Value flat{};
  if (settled > from) {
    flat = kernel(settled) * (settled - from);
    from = settled;
  }
  auto inLog = [&kernel](double z) {
    const double s = std::exp(z);
    return kernel(s) * s;
  };
  return flat + AdaptiveKronrod<Value>(inLog, std::log(from), std::log(to));
}

// The time at which a Gaussian's width is the smallest of the distances given
// over SettledWidths (0 when every one is 0).
double SettledTime(const RunParameters& run, std::initializer_list<double> distances) {
  double nearest = std::numeric_limits<double>::infinity();
  for (double d : distances) {
    if (d > 0) nearest = std::min(nearest, d);
  }
  if (!std::isfinite(nearest)) return 0;
  const double width = nearest / SettledWidths;
  return width * width * run.specificYield / (4 * run.transmissivity);
}

// A difference of two positive values is taken as it is while it keeps at least
// this share of the larger: it then loses at most 6 bits (1.4E-14 relative).
// Closer values are integrated as one kernel instead.
constexpr double KeptShare = 1.0 / 64;

bool KeepsDigits(double difference, double larger) { return difference >= KeptShare * larger; }

double Sigma(const RunParameters& run, double s) { return std::sqrt(4 * run.transmissivity * s / run.specificYield); }

// The start of the time range still acting at t: after the end of the period
// the source and its opposite started then leave only the last periodEnd days.
double RangeStart(const RunParameters& run, double t) { return t > run.periodEnd ? t - run.periodEnd : 0.0; }

// The integral over a..b of f, a Gaussian of width sigma (times a factor that
// changes on the scale `scale` or slower), by Gauss-Legendre: over panels on
// which the integrand changes by at most a factor e (its logarithm's slope, up
// to 2 |w| / sigma^2 in the tail, times the panel's width is at most 1), ten
// points a panel. Where the whole range changes by a factor e^c, c at most 0.3,
// one rule of n points, whose error is about c^2n (n!)^4 / ((2n + 1) (2n)!^3)
// times the growth of the Gaussian's 2n-th derivative, below 1E-16 of the
// integral: five points up to c = 0.3, four up to 0.05, three up to 0.005.
template <typename F>
double OverGaussianWidth(const F& f, double a, double b, double sigma, double scale) {
  const double slope = std::max({2 * std::max(std::fabs(a), std::fabs(b)) / (sigma * sigma), 1 / sigma, 1 / scale});
  const double change = (b - a) * slope;
  if (change <= 0.005) return boost::math::quadrature::gauss<double, 3>::integrate(f, a, b);
  if (change <= 0.05) return boost::math::quadrature::gauss<double, 4>::integrate(f, a, b);
  if (change <= 0.3) return boost::math::quadrature::gauss<double, 5>::integrate(f, a, b);
  const int panels = static_cast<int>(std::clamp(std::ceil(change), 1.0, 256.0));
  double sum = 0;
  for (int k = 0; k < panels; ++k) {
    sum += boost::math::quadrature::gauss<double, 10>::integrate(f, a + (b - a) * k / panels,
                                                                 a + (b - a) * (k + 1) / panels);
  }
  return sum;
}

// (2 / sqrt(pi)) * the integral of exp(-w^2 / sigma^2) dw / sigma over p..q, p < q:
// the Gaussian mass of a window, to a few units of the last place.
double WindowMass(double p, double q, double sigma) {
  if (q <= 0) {
    const double mirrored = p;
    p = -q;
    q = -mirrored;
  }
  if (p < 0) return Erf(q / sigma) + Erf(-p / sigma);
  // Both ends on one side: a difference of erf near the centre, of erfc in the tail.
  const bool nearCentre = p < 0.5 * sigma;
  const double larger = nearCentre ? Erf(q / sigma) : Erfc(p / sigma);
  const double mass = nearCentre ? larger - Erf(p / sigma) : larger - Erfc(q / sigma);
  if (KeepsDigits(mass, larger) || q - p > sigma) return mass;
  // A window narrow against sigma, whose ends' functions nearly cancel: its
  // density integrated directly.
  auto density = [sigma](double w) { return std::exp(-(w / sigma) * (w / sigma)); };
  return 2 / (SqrtPi * sigma) * OverGaussianWidth(density, p, q, sigma, sigma);
}

// Largest multiple of sigma beyond which a Gaussian's tail is left out
// (exp(-64), far below a double's precision).
constexpr double TailCut = 8;

// The mass of the window [p, p + width] less that of the same window moved by
// `shift` away from the centre (p + shift / 2 >= 0), integrated as one positive
// kernel: the Gaussian at w times 1 - exp(-shift (2 w + shift) / sigma^2), over
// panels of at most one sigma.
double ShiftedWindowDifference(double p, double width, double shift, double sigma) {
  // In the tail the Gaussian falls by exp(-64) within 32 sigma^2 / p.
  const double tail = p > 0 ? std::min(TailCut * sigma, TailCut * TailCut * sigma * sigma / (2 * p)) : TailCut * sigma;
  const double lo = std::max(p, -TailCut * sigma);
  const double hi = std::min(p + width, std::max(p, 0.0) + tail);
  if (!(hi > lo)) return 0;
  const double s2 = sigma * sigma;
  const double inverse = 1 / s2;
  auto kernel = [=](double w) {
    return std::exp(-(w * w) * inverse) * -std::expm1(-shift * (2 * w + shift) * inverse);
  };
  // The factor 1 - exp(-E(w)), E rising with slope 2 shift / sigma^2, bends on
  // the scale exp(E) / that slope (E taken at the window's start).
  const double rise = 2 * shift / s2;
  const double bend = std::exp(shift * (2 * lo + shift) / s2) / rise;
  return 2 / (SqrtPi * sigma) * OverGaussianWidth(kernel, lo, hi, sigma, bend);
}

// X(near) - X(far) for 0 <= near <= far: the basin's Gaussian mass along its
// length (half-length `half`) seen from `near` less that seen from `far`. The
// two windows share their middle, so the difference is that of their ends, the
// near end [near - half, far - half] less the same moved by the length; ends
// much narrower than sigma (the stream's 2 ft) are integrated as one kernel.
double NearLessFarMass(double half, double near, double far, double sigma) {
  const double width = far - near;
  if (width == 0) return 0;
  if (width <= 0.3 * sigma) return ShiftedWindowDifference(near - half, width, 2 * half, sigma);
  const double nearEnd = WindowMass(near - half, near - half + width, sigma);
  const double farEnd = WindowMass(near + half, near + half + width, sigma);
  if (KeepsDigits(nearEnd - farEnd, nearEnd)) return nearEnd - farEnd;
  // Ends that cancel because both reach far into the tail (a short basin, its
  // image far off): the windows themselves then differ, the far one's mass
  // small beside the near one's, and the kernel would need hundreds of panels.
  const double nearMass = WindowMass(near - half, near + half, sigma);
  const double windows = nearMass - WindowMass(far - half, far + half, sigma);
  if (KeepsDigits(windows, nearMass)) return windows;
  return ShiftedWindowDifference(near - half, width, 2 * half, sigma);
}

// X(x) - X(xi), either way round, for the stream's image: the mound is even in x.
double MassLessImage(double half, double x, double xi, double sigma) {
  const double ax = std::fabs(x);
  const double axi = std::fabs(xi);
  return ax <= axi ? NearLessFarMass(half, ax, axi, sigma) : -NearLessFarMass(half, axi, ax, sigma);
}

double BasinMass(double half, double c, double sigma) {
  const double ac = std::fabs(c);
  return WindowMass(ac - half, ac + half, sigma);
}

// The time before which exp(-d^2 / sigma(s)^2) is below exp(-50) of its value
// at t: 1 / s = 1 / t + 50 (4 T / Sy) / d^2 (0 for d = 0).
double OnsetTime(const RunParameters& run, double d, double t) {
  if (!(d > 0)) return 0;
  return 1 / (1 / t + 50 * 4 * run.transmissivity / (run.specificYield * d * d));
}

double PitHeight(const RunParameters& run, double x, double y, double xi, int imageSign, double t);

// The pit's mound at (x, y) under the basin's length, and imageSign times its
// image's at (xi, y) beyond it: the image's kernel starts at its onset and the
// point's own is that of a point without an image, which one kernel's
// difference of windows would need far more nodes for. The two are summed on
// the same nodes of time, or apart where the image rises before the point's
// kernel leaves its limit. None where a stream's difference would lose its
// digits.
std::optional<double> PitHeightBesideImage(const RunParameters& run, double x, double y, double xi, int imageSign,
                                           double t) {
  const double halfLength = run.basinLength / 2;
  const double halfWidth = run.basinWidth / 2;
  const double from = RangeStart(run, t);
  const double acrossOutside = std::max(std::fabs(y) - halfWidth, 0.0);
  const double imageFrom = std::max(from, OnsetTime(run, std::max(acrossOutside, std::fabs(xi) - halfLength), t));
  const double ownFrom = acrossOutside > 0 ? std::max(from, OnsetTime(run, acrossOutside, t)) : from;
  const double settled = acrossOutside > 0 ? 0.0
                                           : SettledTime(run, {halfLength - std::fabs(x), std::fabs(x) + halfLength,
                                                               std::fabs(std::fabs(y) - halfWidth),
                                                               std::fabs(y) + halfWidth});
  SourceAndImage sum;
  if (imageFrom >= settled || settled <= ownFrom) {
    auto kernel = [&](double s) {
      if (s <= 0) return SourceAndImage{};
      const double sigma = Sigma(run, s);
      const double across = BasinMass(halfWidth, y, sigma);
      const double image = s >= imageFrom ? imageSign * BasinMass(halfLength, xi, sigma) * across : 0.0;
      return SourceAndImage{BasinMass(halfLength, x, sigma) * across, image};
    };
    sum = OverTime(kernel, ownFrom, t, settled) * (run.rechargeRate / (4 * run.specificYield));
  } else {
    sum = {PitHeight(run, x, y, x, 0, t), imageSign * PitHeight(run, xi, y, xi, 0, t)};
  }
  if (imageSign < 0 && !KeepsDigits(Combined(sum), sum.source)) return std::nullopt;
  return Combined(sum);
}

// The pit's mound at (x, y) plus imageSign times its image at (xi, y), over
// the range of time still recharging at t.
double PitHeight(const RunParameters& run, double x, double y, double xi, int imageSign, double t) {
  const double halfLength = run.basinLength / 2;
  const double halfWidth = run.basinWidth / 2;
  if (imageSign != 0 && std::fabs(x) < halfLength && std::fabs(xi) > halfLength) {
    const std::optional<double> apart = PitHeightBesideImage(run, x, y, xi, imageSign, t);
    if (apart) return *apart;
  }
  auto kernel = [&](double s) {
    if (s <= 0) return 0.0;
    const double sigma = Sigma(run, s);
    const double across = BasinMass(halfWidth, y, sigma);
    if (across == 0) return 0.0;
    double along = 0;
    if (imageSign == 0) {
      along = BasinMass(halfLength, x, sigma);
    } else if (imageSign > 0) {
      along = BasinMass(halfLength, x, sigma) + BasinMass(halfLength, xi, sigma);
    } else {
      along = MassLessImage(halfLength, x, xi, sigma);
    }
    return along * across;
  };
  // A point outside the basin's length or width: its kernel starts at 0 and
  // rises like exp(-d^2 / sigma^2), d the distance to the nearest end, and
  // before the onset it is below exp(-50) of its value at t. Inside, the kernel
  // starts at its limit and is integrated from where it leaves it.
  double outside = std::max(std::fabs(y) - halfWidth, 0.0);
  const double nearestAlong = imageSign > 0 ? std::min(std::fabs(x), std::fabs(xi)) : std::fabs(x);
  outside = std::max(outside, nearestAlong - halfLength);
  const double rate = run.rechargeRate / (4 * run.specificYield);
  if (outside > 0) {
    return rate * OverTime(kernel, std::max(RangeStart(run, t), OnsetTime(run, outside, t)), t, 0.0);
  }
  const double settled =
      SettledTime(run, {std::fabs(std::fabs(x) - halfLength), std::fabs(x) + halfLength,
                        std::fabs(std::fabs(y) - halfWidth), std::fabs(y) + halfWidth,
                        imageSign == 0 ? 0.0 : std::fabs(std::fabs(xi) - halfLength), std::fabs(xi) + halfLength});
  return rate * OverTime(kernel, RangeStart(run, t), t, settled);
}

// The integral of f over 0..length by ten Gauss points on each unit (or less)
// of it: for the well's kernels in a logarithmic variable, which change by at
// most a factor e over a unit.
template <typename F>
double OverUnitsOfZ(const F& f, double length) {
  const int panels = static_cast<int>(std::clamp(std::ceil(length), 1.0, 1000.0));
  double sum = 0;
  for (int k = 0; k < panels; ++k) {
    sum += boost::math::quadrature::gauss<double, 10>::integrate(f, length * k / panels, length * (k + 1) / panels);
  }
  return sum;
}

// E1(u) - E1(u + du), du >= 0: the integral of exp(-v) / v over u..u + du,
// integrated in z = ln(v / u) where the two values are close. There v stays
// below 1 (for u < 1) or grows by less than 0.02, so exp(-u e^z) changes by at
// most a factor e over a unit of z, and ten Gauss points a unit give it to the
// last place.
double WellFunctionDifference(double u, double du) {
  const double first = E1(u);
  const double second = E1(u + du);
  if (KeepsDigits(first - second, first)) return first - second;
  auto kernel = [u](double z) { return std::exp(-u * std::exp(z)); };
  return OverUnitsOfZ(kernel, std::log1p(du / u));
}

// The integral of exp(-rho / s) / s over s from `from` to t: Theis's well
// function for the range of time still pumping at t.
double TheisOverRange(double rho, double from, double t) {
  if (from == 0) return E1(rho / t);
  return WellFunctionDifference(rho / t, rho * ((t - from) / (t * from)));
}

// The integral of exp(-rho / s) - exp(-(rho + drho) / s), over s / s from
// `from` to t (drho >= 0): a well less its image farther away. Where both
// exponents stay below 1 from `from` on, the kernel is integrated in
// z = ln(s / from): each factor changes by at most a factor e over the range,
// and ten Gauss points a unit of z give it to the last place. Otherwise two
// ways of pairing its four well functions: the well less its image up to t and
// up to `from` (close when `from` is close to t, long after the end of the
// period), or each well from `from` to t (close when the image is close); where
// both cancel the kernel is integrated adaptively.
double TheisPairOverRange(double rho, double drho, double from, double t) {
  if (from == 0) return WellFunctionDifference(rho / t, drho / t);
  auto kernel = [=](double z) {
    const double inverse = std::exp(-z) / from;
    return std::exp(-rho * inverse) * -std::expm1(-drho * inverse);
  };
  const double length = std::log1p((t - from) / from);
  if ((rho + drho) / from <= 1) return OverUnitsOfZ(kernel, length);
  const double upToT = WellFunctionDifference(rho / t, drho / t);
  const double upToFrom = WellFunctionDifference(rho / from, drho / from);
  if (KeepsDigits(upToT - upToFrom, upToT)) return upToT - upToFrom;
  const double wellOverRange = TheisOverRange(rho, from, t);
  const double imageOverRange = TheisOverRange(rho + drho, from, t);
  if (KeepsDigits(wellOverRange - imageOverRange, wellOverRange)) return wellOverRange - imageOverRange;
  return boost::math::quadrature::gauss_kronrod<double, TimePoints>::integrate(kernel, 0.0, length, TimeDepth,
                                                                               TheisPairTolerance);
}

double WellRate(const RunParameters& run) {
  return run.dischargeRate * ExactGpmToCubicFeetPerDay / (4 * ExactPi * run.transmissivity);
}

struct WellOffset {
  double dx, dy;
  double squared() const {
    const double r2 = dx * dx + dy * dy;
    return r2 == 0 ? WellPointRadiusSquared : r2;
  }
};

WellOffset OffsetFromWell(const RunParameters& run, double x, double y) {
  return {run.basinLength / 2 - x, run.basinWidth / 2 - y};
}

// The well's drawdown at (x, y) plus imageSign times its image's at (xi, y),
// over the range of time still pumping at t; negative.
double WellHeight(const RunParameters& run, double x, double y, double xi, int imageSign, double t) {
  const double from = RangeStart(run, t);
  const double scale = run.specificYield / (4 * run.transmissivity);
  const WellOffset real = OffsetFromWell(run, x, y);
  const WellOffset image = OffsetFromWell(run, xi, y);
  const double rhoReal = real.squared() * scale;
  const double rhoImage = image.squared() * scale;
  double sum = 0;
  if (imageSign == 0) {
    sum = TheisOverRange(rhoReal, from, t);
  } else if (imageSign > 0) {
    sum = TheisOverRange(rhoReal, from, t) + TheisOverRange(rhoImage, from, t);
  } else {
    // r_image^2 - r^2 formed as a product, so that close points keep its digits.
    const bool exactSquares = real.dx * real.dx + real.dy * real.dy != 0 && image.dx * image.dx + image.dy * image.dy != 0;
    const double drho = exactSquares ? (image.dx - real.dx) * (image.dx + real.dx) * scale : rhoImage - rhoReal;
    sum = drho >= 0 ? TheisPairOverRange(rhoReal, drho, from, t) : -TheisPairOverRange(rhoImage, -drho, from, t);
  }
  return -WellRate(run) * sum;
}

int ImageSign(const RunParameters& run) {
  if (run.siteOption == StreamInVicinity) return -1;
  if (run.siteOption == ImpermeableBoundary) return 1;
  return 0;
}

double SourceHeight(const RunParameters& run, double x, double y, double xi, int imageSign, double t) {
  return run.sourceKind == DischargeWell ? WellHeight(run, x, y, xi, imageSign, t)
                                         : PitHeight(run, x, y, xi, imageSign, t);
}

double HeldToSourceSign(const RunParameters& run, double h) {
  return run.sourceKind == DischargeWell ? std::min(h, 0.0) : std::max(h, 0.0);
}

}  // namespace

double AccuratePitMound(const RunParameters& run, double x, double y, double t) {
  RunParameters recharging = run;
  recharging.periodEnd = std::numeric_limits<double>::infinity();
  return PitHeight(recharging, x, y, x, 0, t);
}

double AccurateWellDrawdown(const RunParameters& run, double x, double y, double t) {
  RunParameters pumping = run;
  pumping.periodEnd = std::numeric_limits<double>::infinity();
  return WellHeight(pumping, x, y, x, 0, t);
}

double AccuratePointHeight(const RunParameters& run, double x, double y, double xi, double t) {
  return HeldToSourceSign(run, SourceHeight(run, x, y, xi, ImageSign(run), t));
}

double AccurateBoundaryLineValue(const RunParameters& run, double x, double y, double xi, double t) {
  return SourceHeight(run, x, y, xi, 1, t);
}

double AccurateStreamHead(const RunParameters& run, double y, double t) {
  return AccuratePointHeight(run, run.siteDistance - 1, y, run.siteDistance + 1, t);
}

double AccurateDischargePerFoot(const RunParameters& run, double y, double t) {
  return run.transmissivity * AccurateStreamHead(run, y, t);
}

// The order of the integrals exchanged: along the stream first, where each
// kernel is a Gaussian in y (a pit's width gives 2 W, a well's sigma sqrt(pi)),
// then over time.
double AccurateTotalStreamDischarge(const RunParameters& run, double t) {
  const double from = RangeStart(run, t);
  const double x = run.siteDistance - 1;
  const double xi = run.siteDistance + 1;
  if (run.sourceKind == DischargeWell) {
    const double dx = std::fabs(run.basinLength / 2 - x);
    const double dxi = std::fabs(run.basinLength / 2 - xi);
    const double gap = (dxi - dx) * (dxi + dx);  // dxi^2 - dx^2
    auto kernel = [&](double s) {
      if (s <= 0) return 0.0;
      const double sigma = Sigma(run, s);
      const double s2 = sigma * sigma;
      return sigma * SqrtPi * std::exp(-(dx * dx) / s2) * -std::expm1(-gap / s2) / s;
    };
    // The kernel starts at 0 and rises like exp(-dx^2 / sigma^2).
    return -run.transmissivity * WellRate(run) * OverTime(kernel, std::max(from, OnsetTime(run, dx, t)), t, 0.0);
  }
  const double halfLength = run.basinLength / 2;
  auto kernel = [&](double s) {
    if (s <= 0) return 0.0;
    return MassLessImage(halfLength, x, xi, Sigma(run, s)) * 2 * run.basinWidth;
  };
  const double rate = run.transmissivity * run.rechargeRate / (4 * run.specificYield);
  const double outside = std::fabs(x) - halfLength;
  if (outside > 0) return rate * OverTime(kernel, std::max(from, OnsetTime(run, outside, t)), t, 0.0);
  const double settled = SettledTime(run, {std::fabs(std::fabs(x) - halfLength), std::fabs(x) + halfLength,
                                           std::fabs(std::fabs(xi) - halfLength), std::fabs(xi) + halfLength});
  return rate * OverTime(kernel, from, t, settled);
}

constexpr int CrestBits = 24;

HighestMound AccurateHighestMound(const RunParameters& run, double t) {
  const double d = run.siteDistance;
  auto height = [&](double x) { return AccuratePointHeight(run, x, 0, 2 * d - x, t); };
  if (run.siteOption != StreamInVicinity && run.siteOption != ImpermeableBoundary) return {height(0), 0};
  // A stream pushes the crest away from it, a boundary draws it towards itself;
  // the crest's height is single-peaked on either range.
  const double lo = run.siteOption == StreamInVicinity ? -(d + run.basinLength / 2) : 0.0;
  const double hi = run.siteOption == StreamInVicinity ? 0.0 : d;
  // To 2^-23 of x: the height, flat at its crest, is then within 1E-14 of its
  // top, and nearer than that its last-place noise would only steer the search.
  std::uintmax_t iterations = 200;
  const auto crest =
      boost::math::tools::brent_find_minima([&](double x) { return -height(x); }, lo, hi, CrestBits, iterations);
  return {-crest.second, crest.first};
}

std::optional<double> AccurateTimeMoundReachesSurface(const RunParameters& run) {
  if (run.sourceKind == DischargeWell) return std::nullopt;
  const double depth = run.depthOrThickness;
  if (depth <= 0) return 0.0;  // the water table is at the surface from the start
  auto excess = [&](double t) { return AccurateHighestMound(run, t).height - depth; };
  // The crest rises until the end of the period and falls after it.
  const double latest = std::min(run.finalTime, run.periodEnd);
  if (!(latest > 0)) return std::nullopt;
  double high = latest;
  double atHigh = excess(high);
  if (atHigh < 0) return std::nullopt;
  double low = high;
  double atLow = atHigh;
  for (int step = 0; step < 300 && atLow >= 0; ++step) {
    high = low;
    atHigh = atLow;
    low /= 16;
    atLow = excess(low);
  }
  if (atLow >= 0) return low;
  if (atHigh == 0) return high;
  std::uintmax_t iterations = 200;
  const auto bracket = boost::math::tools::toms748_solve(
      excess, low, high, atLow, atHigh, [](double a, double b) { return std::fabs(b - a) <= 1e-10; }, iterations);
  return bracket.second;
}

}  // namespace moundex
