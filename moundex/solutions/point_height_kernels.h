// PointHeight and everything under it, written once for one double or a vector
// of points (lane_math.h) in the very operations of the one-point functions
// (math_approximations.cpp, math_source_responses.cpp): a branch there is a
// lane-wise choice here between both sides, so that each lane gets the bits
// the one-point function gives. PointHeight itself is this kernel for one
// double, all of it inlined into one function; the lanes
// (math_point_lanes.cpp) are it for 4 and 8. Internal to the solutions' math
// files.
#pragma once

#include <type_traits>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/approximation_constants.h"
#include "moundex/solutions/exp_log_kernels.h"
#include "moundex/solutions/groundwater.h"

namespace moundex::point_kernels {

using lanes::Abs;
using lanes::Any;
using lanes::ExpOf;
using lanes::LogOf;
using lanes::Select;
using lanes::Splat;

inline constexpr double Infinity = lanes::Infinity;
inline constexpr double WellPointRadiusSquared = 0.25 * 0.25;  // the 6-inch well of WellDrawdown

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

// One lane's terms in both lanes of a pair.
MOUNDEX_LANE_INLINE Terms<lanes::Double2> LaneInBoth(const Terms<lanes::Double2>& terms, int lane) {
  using lanes::Double2;
  Terms<Double2> both;
  both.value = Splat<Double2>(terms.value[lane]);
  both.gaussian = Splat<Double2>(terms.gaussian[lane]);
  for (int k = 0; k < 6; ++k) both.nodeGaussian[k] = Splat<Double2>(terms.nodeGaussian[k][lane]);
  return both;
}

// The sum of one point's four rectangle functions, those of alpha1 and alpha2
// side by side in the lanes of a 2-lane vector (SSE2, which every x86-64
// processor has): the same operations in each lane as one at a time, so the
// same bits, in about half the instructions.
MOUNDEX_LANE_INLINE double RectanglesInPairs(double alpha1, double alpha2, double beta1, double beta2, bool offAxis) {
  using lanes::Double2;
  const Double2 alphas{alpha1, alpha2};
  const Terms<Double2> a = RectangleTermsOf(alphas);
  const Terms<Double2> b = RectangleTermsOf(Double2{beta1, beta2});
  const Double2 f1 = RectangleFromShared(alphas, Splat<Double2>(beta1), a, LaneInBoth(b, 0));
  const Double2 f2 = offAxis ? RectangleFromShared(alphas, Splat<Double2>(beta2), a, LaneInBoth(b, 1)) : f1;
  return f1[0] + f2[0] + f1[1] + f2[1];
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
  if constexpr (std::is_same_v<V, double>) {
    if (t == 0.0) return 0.0;
    return RectanglesInPairs(alpha1, alpha2, beta1, beta2, y != 0.0) / (4.0 * p.specificYield) * p.rechargeRate * t;
  } else {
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
}

// The argument u of the well function at (x, y), time t.
template <class V>
MOUNDEX_LANE_INLINE V WellArgumentOf(const RunParameters& p, V x, V y, V t) {
  const V dx = p.basinLength / 2.0 - x;
  const V dy = p.basinWidth / 2.0 - y;
  V r2 = dx * dx + dy * dy;
  r2 = Select(r2 == 0.0, Splat<V>(WellPointRadiusSquared), r2);
  return r2 * p.specificYield / (4.0 * p.transmissivity * t);
}

template <class V>
MOUNDEX_LANE_INLINE V DrawdownOfArgument(const RunParameters& p, V u) {
  const double coefficient = p.dischargeRate * GpmToCubicFeetPerDay / (4.0 * Pi * p.transmissivity);
  return 0.0 - coefficient * WellFunctionOf(u, WellVariant::Drawdown);
}

// Two of a point's values side by side: for one point a 2-lane vector, for
// the lanes two vectors (lanes::Both), so that the chains of their logarithms
// interleave. Each lane gets the same operations as alone, so the same bits.
template <class V>
using PairOf = std::conditional_t<std::is_same_v<V, double>, lanes::Double2, lanes::Both<V>>;
template <class V>
MOUNDEX_LANE_INLINE V FirstOf(const PairOf<V>& pair) {
  if constexpr (std::is_same_v<V, double>) {
    return pair[0];
  } else {
    return pair.a;
  }
}
template <class V>
MOUNDEX_LANE_INLINE V SecondOf(const PairOf<V>& pair) {
  if constexpr (std::is_same_v<V, double>) {
    return pair[1];
  } else {
    return pair.b;
  }
}

// The well's height: the sums of PitHeightOf's, with the arguments of all the well
// functions made first and their drawdowns taken side by side.
template <class V>
MOUNDEX_LANE_INLINE V WellHeightOf(const RunParameters& p, V x, V y, V xi, V t) {
  const bool image = p.siteOption == StreamInVicinity || p.siteOption == ImpermeableBoundary;
  const auto afterPeriod = t > p.periodEnd;
  const bool later = Any(afterPeriod);
  const V t2 = t - p.periodEnd;
  // The source and its image side by side (the source twice without an image).
  const PairOf<V> xs{x, image ? xi : x};
  const PairOf<V> ys{y, y};
  const PairOf<V> uNow = WellArgumentOf(p, xs, ys, PairOf<V>{t, t});
  PairOf<V> now;
  PairOf<V> then;
  if (later) {
    const PairOf<V> uLater = WellArgumentOf(p, xs, ys, PairOf<V>{t2, t2});
    if constexpr (std::is_same_v<V, double>) {
      // One point's four side by side; in the lanes four vectors would not
      // stay in the registers.
      const lanes::Both<PairOf<V>> all = DrawdownOfArgument(p, lanes::Both<PairOf<V>>{uNow, uLater});
      now = all.a;
      then = all.b;
    } else {
      now = DrawdownOfArgument(p, uNow);
      then = DrawdownOfArgument(p, uLater);
    }
  } else {
    now = DrawdownOfArgument(p, uNow);
    then = now;
  }
  V h = FirstOf<V>(now);
  if (p.siteOption == StreamInVicinity) h = h - SecondOf<V>(now);
  if (p.siteOption == ImpermeableBoundary) h = h + SecondOf<V>(now);
  if (later) {
    V hLater = h;
    if (p.siteOption == ImpermeableBoundary) hLater = hLater - SecondOf<V>(then);
    if (p.siteOption == StreamInVicinity) hLater = hLater + SecondOf<V>(then);
    hLater = hLater - FirstOf<V>(then);
    h = Select(afterPeriod, hLater, h);
  }
  return Select(h > 0.0, Splat<V>(0.0), h);
}

// A stream is a line of fixed head, so its image source has the opposite sign; an
// impermeable boundary passes no flow, so its image has the same sign. The end of the
// period is a source of opposite sign starting then, together with its own image.
// The superposition may overshoot past the undisturbed level; the water table
// does not move against its source.
template <class V>
MOUNDEX_LANE_INLINE V PitHeightOf(const RunParameters& p, V x, V y, V xi, V t) {
  V h = PitMoundOf(p, x, y, t);
  if (p.siteOption == StreamInVicinity) h = h - PitMoundOf(p, xi, y, t);
  if (p.siteOption == ImpermeableBoundary) h = h + PitMoundOf(p, xi, y, t);
  const auto afterPeriod = t > p.periodEnd;
  if (Any(afterPeriod)) {
    const V t2 = t - p.periodEnd;
    V later = h;
    if (p.siteOption == ImpermeableBoundary) later = later - PitMoundOf(p, xi, y, t2);
    if (p.siteOption == StreamInVicinity) later = later + PitMoundOf(p, xi, y, t2);
    later = later - PitMoundOf(p, x, y, t2);
    h = Select(afterPeriod, later, h);
  }
  return Select(h < 0.0, Splat<V>(0.0), h);
}

// Well: whether the run's source is a discharge well (else a recharge pit),
// fixed for each compiled form so that each keeps its own registers.
template <class V, bool Well>
MOUNDEX_LANE_INLINE V PointHeightOf(const RunParameters& p, V x, V y, V xi, V t) {
  if constexpr (Well) {
    return WellHeightOf(p, x, y, xi, t);
  } else {
    return PitHeightOf(p, x, y, xi, t);
  }
}

}  // namespace moundex::point_kernels
