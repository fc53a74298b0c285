// PointHeight and everything under it, written once for a vector of points
// (lane_math.h) in the very operations of the one-point functions
// (math_approximations.cpp, math_source_responses.cpp): a branch there is a
// lane-wise choice here between both sides, so that each lane gets the bits
// the one-point function gives. tests/solutions/point_lanes_test.cpp holds
// them to that at every width.
#include "moundex/solutions/point_lanes.h"

#include <cstring>

#include "moundex/solutions/approximation_constants.h"
#include "moundex/solutions/exp_log_kernels.h"
#include "moundex/solutions/groundwater.h"

namespace moundex {
namespace {

using lanes::Abs;
using lanes::Any;
using lanes::ExpOf;
using lanes::LogOf;
using lanes::Select;
using lanes::Splat;

constexpr double Infinity = lanes::Infinity;
constexpr double WellPointRadiusSquared = 0.25 * 0.25;  // the 6-inch well of WellDrawdown

template <class V>
struct Terms {
  V value;
  V gaussian;
};

template <class V>
MOUNDEX_LANE_INLINE Terms<V> ErrorFunctionWithGaussianOf(V z) {
  const V a = Abs(z);
  const V t = 1.0 / (1.0 + ErfP * a);
  const V t2 = t * t;
  const V t3 = t2 * t;
  const V t4 = t3 * t;
  const V t5 = t4 * t;
  const V polynomial = ErfA1 * t + ErfA2 * t2 + ErfA3 * t3 + ErfA4 * t4 + ErfA5 * t5;
  const V gaussian = ExpOf(-(a * a));
  const V e = 1.0 - polynomial * gaussian;
  return {Select(z < 0.0, -e, e), gaussian};
}

template <class V>
MOUNDEX_LANE_INLINE Terms<V> TermsUnlessZero(V z) {
  const Terms<V> terms = ErrorFunctionWithGaussianOf(z);
  const auto zero = z == 0.0;
  return {Select(zero, Splat<V>(0.0), terms.value), Select(zero, Splat<V>(0.0), terms.gaussian)};
}

template <class V>
MOUNDEX_LANE_INLINE V WellSeries(V u, V logU) {
  const V u2 = u * u;
  const V u3 = u2 * u;
  const V u4 = u3 * u;
  const V u5 = u4 * u;
  return -logU + WellC0 + WellC1 * u + WellC2 * u2 + WellC3 * u3 + WellC4 * u4 + WellC5 * u5;
}

template <class V>
MOUNDEX_LANE_INLINE V WellRational(V u) {
  const V u2 = u * u;
  const V u3 = u2 * u;
  const V u4 = u3 * u;
  const V numerator = u4 + WellK1 * u3 + WellK2 * u2 + WellK3 * u + WellK4;
  const V denominator = u4 + WellM1 * u3 + WellM2 * u2 + WellM3 * u + WellM4;
  return numerator / (denominator * u * ExpOf(u));
}

template <class V>
MOUNDEX_LANE_INLINE V WellFunctionOf(V u, WellVariant variant) {
  // Each form only where some lane takes it; a lane that does gets the same bits.
  const double cutoff = variant == WellVariant::Mound ? MoundCutoff : DrawdownCutoff;
  const bool seriesUsed = Any(!(u > 1.0));
  const bool rationalUsed = Any((u >= 1.0) & (u <= cutoff));
  const V logU = seriesUsed ? LogOf(u) : Splat<V>(0.0);
  const V series = seriesUsed ? WellSeries(u, logU) : Splat<V>(0.0);
  const V rational = rationalUsed ? WellRational(u) : Splat<V>(0.0);
  if (variant == WellVariant::Mound) {
    return Select(u < MoundLogOnlyLimit, -logU + WellC0,
                  Select(u < 1.0, series, Select(u <= MoundCutoff, rational, Splat<V>(0.0))));
  }
  return Select(u <= 1.0, series, Select(u <= DrawdownCutoff, rational, Splat<V>(0.0)));
}

template <class V>
MOUNDEX_LANE_INLINE V GaussSum(V rho, V a2) {
  V s = Splat<V>(0.0);
  for (int k = 0; k < 6; ++k) {
    const V v = (GaussNodes[k] + 1.0) * rho / 2.0;
    const V q = 1.0 + v * v;
    const V decay = Select(Abs(q) == Infinity, Splat<V>(0.0), ExpOf(-q * a2));
    s = s + GaussWeights[k] * decay / q;
  }
  return Select(Abs(rho) == Infinity, Splat<V>(0.0), s * rho / Pi);
}

template <class V>
MOUNDEX_LANE_INLINE V RectangleFromTerms(V alpha, V beta, Terms<V> a, Terms<V> b) {
  const V alpha2 = alpha * alpha;
  const V beta2 = beta * beta;
  const V w = WellFunctionOf(alpha2 + beta2, WellVariant::Mound);
  const V ga = GaussSum(beta / alpha, alpha2);
  const V gb = GaussSum(alpha / beta, beta2);
  return a.value * b.value + (4.0 * alpha * beta / Pi) * w +
         (2.0 / std::sqrt(Pi)) * (alpha * a.gaussian * b.value + beta * b.gaussian * a.value) -
         2.0 * (alpha2 * ga + beta2 * gb);
}

template <class V>
MOUNDEX_LANE_INLINE V RectangleFromShared(V alpha, V beta, Terms<V> a, Terms<V> b) {
  return Select((alpha == 0.0) | (beta == 0.0), Splat<V>(0.0), RectangleFromTerms(alpha, beta, a, b));
}

template <class V>
MOUNDEX_LANE_INLINE V PitMoundOf(const RunParameters& p, V x, V y, V t) {
  const V s = lanes::Sqrt(4.0 * p.transmissivity * t / p.specificYield);
  const double halfLength = p.basinLength / 2.0;
  const double halfWidth = p.basinWidth / 2.0;
  const V alpha1 = (halfLength + x) / s;
  const V alpha2 = (halfLength - x) / s;
  const V beta1 = (halfWidth + y) / s;
  const V beta2 = (halfWidth - y) / s;

  const Terms<V> a1 = TermsUnlessZero(alpha1);
  const Terms<V> a2 = TermsUnlessZero(alpha2);
  const Terms<V> b1 = TermsUnlessZero(beta1);
  const V f11 = RectangleFromShared(alpha1, beta1, a1, b1);
  const V f21 = RectangleFromShared(alpha2, beta1, a2, b1);
  V f12 = f11;
  V f22 = f21;
  const auto offAxis = y != 0.0;
  if (Any(offAxis)) {
    const Terms<V> b2 = TermsUnlessZero(beta2);
    f12 = Select(offAxis, RectangleFromShared(alpha1, beta2, a1, b2), f11);
    f22 = Select(offAxis, RectangleFromShared(alpha2, beta2, a2, b2), f21);
  }
  const V mound = (f11 + f12 + f21 + f22) / (4.0 * p.specificYield) * p.rechargeRate * t;
  return Select(t == 0.0, Splat<V>(0.0), mound);
}

template <class V>
MOUNDEX_LANE_INLINE V WellDrawdownOf(const RunParameters& p, V x, V y, V t) {
  const V dx = p.basinLength / 2.0 - x;
  const V dy = p.basinWidth / 2.0 - y;
  V r2 = dx * dx + dy * dy;
  r2 = Select(r2 == 0.0, Splat<V>(WellPointRadiusSquared), r2);
  const V u = r2 * p.specificYield / (4.0 * p.transmissivity * t);
  const double coefficient = p.dischargeRate * GpmToCubicFeetPerDay / (4.0 * Pi * p.transmissivity);
  return 0.0 - coefficient * WellFunctionOf(u, WellVariant::Drawdown);
}

template <class V>
MOUNDEX_LANE_INLINE V SourceResponseOf(const RunParameters& p, V x, V y, V t) {
  if (p.sourceKind == DischargeWell) return WellDrawdownOf(p, x, y, t);
  return PitMoundOf(p, x, y, t);
}

template <class V>
MOUNDEX_LANE_INLINE V PointHeightOf(const RunParameters& p, V x, V y, V xi, V t) {
  V h = SourceResponseOf(p, x, y, t);
  if (p.siteOption == StreamInVicinity) h = h - SourceResponseOf(p, xi, y, t);
  if (p.siteOption == ImpermeableBoundary) h = h + SourceResponseOf(p, xi, y, t);
  const auto afterPeriod = t > p.periodEnd;
  if (Any(afterPeriod)) {
    const V t2 = t - p.periodEnd;
    V later = h;
    if (p.siteOption == ImpermeableBoundary) later = later - SourceResponseOf(p, xi, y, t2);
    if (p.siteOption == StreamInVicinity) later = later + SourceResponseOf(p, xi, y, t2);
    later = later - SourceResponseOf(p, x, y, t2);
    h = Select(afterPeriod, later, h);
  }
  if (p.sourceKind == DischargeWell) return Select(h > 0.0, Splat<V>(0.0), h);
  return Select(h < 0.0, Splat<V>(0.0), h);
}

// The batch in groups of the vector's width; the last group is filled up with
// copies of its last point, whose heights are dropped.
template <class V>
MOUNDEX_LANE_INLINE void HeightsInLanes(const RunParameters& p, const PointBatch& points, double* heights) {
  constexpr int Width = lanes::Lane<V>::Width;
  for (int first = 0; first < points.count; first += Width) {
    double x[Width], y[Width], xi[Width], t[Width], h[Width];
    for (int l = 0; l < Width; ++l) {
      const int i = first + l < points.count ? first + l : points.count - 1;
      x[l] = points.x[i];
      y[l] = points.y[i];
      xi[l] = points.xi[i];
      t[l] = points.t[i];
    }
    V vx, vy, vxi, vt;
    std::memcpy(&vx, x, sizeof vx);
    std::memcpy(&vy, y, sizeof vy);
    std::memcpy(&vxi, xi, sizeof vxi);
    std::memcpy(&vt, t, sizeof vt);
    const V vh = PointHeightOf(p, vx, vy, vxi, vt);
    std::memcpy(h, &vh, sizeof vh);
    for (int l = 0; l < Width && first + l < points.count; ++l) heights[first + l] = h[l];
  }
}

// The vector widths are x86's; elsewhere (the browser build among them) every
// point goes through PointHeight alone.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx512f,avx512dq"))) void HeightsInEightLanes(const RunParameters& p, const PointBatch& points,
                                                                     double* heights) {
  HeightsInLanes<lanes::Double8>(p, points, heights);
}

__attribute__((target("avx2"))) void HeightsInFourLanes(const RunParameters& p, const PointBatch& points,
                                                        double* heights) {
  HeightsInLanes<lanes::Double4>(p, points, heights);
}

int WidestLanes() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return 8;
  if (__builtin_cpu_supports("avx2")) return 4;
  return 1;
}
#else
int WidestLanes() { return 1; }
#endif

}  // namespace

int PointLaneWidth() {
  static const int width = WidestLanes();
  return width;
}

void PointHeights(const RunParameters& run, const PointBatch& points, double* heights, int width) {
#if defined(__x86_64__) || defined(__i386__)
  if (width >= 8 && PointLaneWidth() >= 8) return HeightsInEightLanes(run, points, heights);
  if (width >= 4 && PointLaneWidth() >= 4) return HeightsInFourLanes(run, points, heights);
#else
  (void)width;
#endif
  for (int i = 0; i < points.count; ++i) {
    heights[i] = PointHeight(run, points.x[i], points.y[i], points.xi[i], points.t[i]);
  }
}

void PointHeights(const RunParameters& run, const PointBatch& points, double* heights) {
  PointHeights(run, points, heights, PointLaneWidth());
}

}  // namespace moundex
