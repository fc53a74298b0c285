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

// The lanes are written for the vector units of x86-64 (AVX2, AVX-512, chosen
// at run time); other processors compute PointHeight one point at a time.
#if defined(__x86_64__)
#define MOUNDEX_POINT_LANES 1
#else
#define MOUNDEX_POINT_LANES 0
#endif

namespace moundex {
namespace {

void HeightsOneAtATime(const RunParameters& run, const PointBatch& points, double* heights) {
  for (int i = 0; i < points.count; ++i) {
    heights[i] = PointHeight(run, points.x[i], points.y[i], points.xi[i], points.t[i]);
  }
}

#if MOUNDEX_POINT_LANES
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
  V nodeGaussian[6];
};

template <class V>
MOUNDEX_LANE_INLINE Terms<V> RectangleTermsOf(V z) {
  const V a = Abs(z);
  const V t = 1.0 / (1.0 + ErfP * a);
  const V t2 = t * t;
  const V t3 = t2 * t;
  const V t4 = t3 * t;
  const V t5 = t4 * t;
  const V polynomial = ErfA1 * t + ErfA2 * t2 + ErfA3 * t3 + ErfA4 * t4 + ErfA5 * t5;
  Terms<V> terms;
  terms.gaussian = ExpOf(-(a * a));
  const V e = 1.0 - polynomial * terms.gaussian;
  terms.value = Select(z < 0.0, -e, e);
  for (int k = 0; k < 6; ++k) {
    const V cz = (GaussNodes[k] + 1.0) * z / 2.0;
    terms.nodeGaussian[k] = ExpOf(-(cz * cz));
  }
  return terms;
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
MOUNDEX_LANE_INLINE V GaussSumOfTerms(V rho, V gaussian, const V (&nodeGaussian)[6]) {
  V s = Splat<V>(0.0);
  for (int k = 0; k < 6; ++k) {
    const V v = (GaussNodes[k] + 1.0) * rho / 2.0;
    const V q = 1.0 + v * v;
    s = s + GaussWeights[k] * nodeGaussian[k] / q;
  }
  return Select(Abs(rho) == Infinity, Splat<V>(0.0), gaussian * s * rho / Pi);
}

template <class V>
MOUNDEX_LANE_INLINE V RectangleFromTerms(V alpha, V beta, const Terms<V>& a, const Terms<V>& b) {
  const V alpha2 = alpha * alpha;
  const V beta2 = beta * beta;
  const V w = WellFunctionOf(alpha2 + beta2, WellVariant::Mound);
  const V ga = GaussSumOfTerms(beta / alpha, a.gaussian, b.nodeGaussian);
  const V gb = GaussSumOfTerms(alpha / beta, b.gaussian, a.nodeGaussian);
  return a.value * b.value + (4.0 * alpha * beta / Pi) * w +
         (2.0 / std::sqrt(Pi)) * (alpha * a.gaussian * b.value + beta * b.gaussian * a.value) -
         2.0 * (alpha2 * ga + beta2 * gb);
}

template <class V>
MOUNDEX_LANE_INLINE V RectangleFromShared(V alpha, V beta, const Terms<V>& a, const Terms<V>& b) {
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

  const Terms<V> a1 = RectangleTermsOf(alpha1);
  const Terms<V> a2 = RectangleTermsOf(alpha2);
  const Terms<V> b1 = RectangleTermsOf(beta1);
  const V f11 = RectangleFromShared(alpha1, beta1, a1, b1);
  const V f21 = RectangleFromShared(alpha2, beta1, a2, b1);
  V f12 = f11;
  V f22 = f21;
  const auto offAxis = y != 0.0;
  if (Any(offAxis)) {
    const Terms<V> b2 = RectangleTermsOf(beta2);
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

// Well: whether the run's source is a discharge well (else a recharge pit),
// fixed for each compiled form so that each keeps its own registers.
template <class V, bool Well>
MOUNDEX_LANE_INLINE V SourceResponseOf(const RunParameters& p, V x, V y, V t) {
  if constexpr (Well) {
    return WellDrawdownOf(p, x, y, t);
  } else {
    return PitMoundOf(p, x, y, t);
  }
}

template <class V, bool Well>
MOUNDEX_LANE_INLINE V PointHeightOf(const RunParameters& p, V x, V y, V xi, V t) {
  V h = SourceResponseOf<V, Well>(p, x, y, t);
  if (p.siteOption == StreamInVicinity) h = h - SourceResponseOf<V, Well>(p, xi, y, t);
  if (p.siteOption == ImpermeableBoundary) h = h + SourceResponseOf<V, Well>(p, xi, y, t);
  const auto afterPeriod = t > p.periodEnd;
  if (Any(afterPeriod)) {
    const V t2 = t - p.periodEnd;
    V later = h;
    if (p.siteOption == ImpermeableBoundary) later = later - SourceResponseOf<V, Well>(p, xi, y, t2);
    if (p.siteOption == StreamInVicinity) later = later + SourceResponseOf<V, Well>(p, xi, y, t2);
    later = later - SourceResponseOf<V, Well>(p, x, y, t2);
    h = Select(afterPeriod, later, h);
  }
  if constexpr (Well) {
    return Select(h > 0.0, Splat<V>(0.0), h);
  } else {
    return Select(h < 0.0, Splat<V>(0.0), h);
  }
}

// The batch in groups of the vector's width; the last group is filled up with
// copies of its last point, whose heights are dropped. A whole group is read
// and written as vectors straight from the arrays (lanes stored one by one and
// read back as a vector would wait for each store).
template <class V>
MOUNDEX_LANE_INLINE V GroupOf(const double* values, int first, int count) {
  constexpr int Width = lanes::Lane<V>::Width;
  V v;
  if (first + Width <= count) {
    std::memcpy(&v, values + first, sizeof v);
  } else {
    for (int l = 0; l < Width; ++l) v[l] = values[first + l < count ? first + l : count - 1];
  }
  return v;
}

template <class V, bool Well>
MOUNDEX_LANE_INLINE void HeightsInLanes(const RunParameters& p, const PointBatch& points, double* heights) {
  constexpr int Width = lanes::Lane<V>::Width;
  for (int first = 0; first < points.count; first += Width) {
    const V vx = GroupOf<V>(points.x, first, points.count);
    const V vy = GroupOf<V>(points.y, first, points.count);
    const V vxi = GroupOf<V>(points.xi, first, points.count);
    const V vt = GroupOf<V>(points.t, first, points.count);
    const V vh = PointHeightOf<V, Well>(p, vx, vy, vxi, vt);
    if (first + Width <= points.count) {
      std::memcpy(heights + first, &vh, sizeof vh);
    } else {
      for (int l = 0; first + l < points.count; ++l) heights[first + l] = vh[l];
    }
  }
}

template <bool Well>
__attribute__((target("avx512f,avx512dq"))) void HeightsInEightLanes(const RunParameters& p, const PointBatch& points,
                                                                     double* heights) {
  HeightsInLanes<lanes::Double8, Well>(p, points, heights);
}

template <bool Well>
__attribute__((target("avx2"))) void HeightsInFourLanes(const RunParameters& p, const PointBatch& points,
                                                        double* heights) {
  HeightsInLanes<lanes::Double4, Well>(p, points, heights);
}

// The same 8-lane kernels in the instructions every x86-64 processor has (the
// compiler splits each vector into narrower ones), for the check of the 8-lane
// arithmetic on processors without AVX-512.
template <bool Well>
void HeightsInEightLanesAnywhere(const RunParameters& p, const PointBatch& points, double* heights) {
  HeightsInLanes<lanes::Double8, Well>(p, points, heights);
}

int WidestLanes() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return 8;
  if (__builtin_cpu_supports("avx2")) return 4;
  return 1;
}
#endif  // MOUNDEX_POINT_LANES

}  // namespace

int PointLaneWidth() {
#if MOUNDEX_POINT_LANES
  static const int width = WidestLanes();
  return width;
#else
  return 1;
#endif
}

void PointHeights(const RunParameters& run, const PointBatch& points, double* heights, int width) {
#if MOUNDEX_POINT_LANES
  const bool well = run.sourceKind == DischargeWell;
  if (width >= 8 && PointLaneWidth() >= 8) {
    return well ? HeightsInEightLanes<true>(run, points, heights) : HeightsInEightLanes<false>(run, points, heights);
  }
  if (width >= 4 && PointLaneWidth() >= 4) {
    return well ? HeightsInFourLanes<true>(run, points, heights) : HeightsInFourLanes<false>(run, points, heights);
  }
#else
  (void)width;
#endif
  HeightsOneAtATime(run, points, heights);
}

void PointHeightsInEightPortableLanes(const RunParameters& run, const PointBatch& points, double* heights) {
#if MOUNDEX_POINT_LANES
  if (run.sourceKind == DischargeWell) return HeightsInEightLanesAnywhere<true>(run, points, heights);
  HeightsInEightLanesAnywhere<false>(run, points, heights);
#else
  HeightsOneAtATime(run, points, heights);
#endif
}

void PointHeights(const RunParameters& run, const PointBatch& points, double* heights) {
  PointHeights(run, points, heights, PointLaneWidth());
}

}  // namespace moundex
