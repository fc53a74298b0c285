// The solutions' exp and log, written once for one double or a vector of
// them (lane_math.h), so that every width gives the same bits.
//
// exp and log from a table and a short polynomial each (Tang's table-driven
// method), carried in two doubles where one would round too early.
//
// exp(x) = 2^(k/128) exp(r), k = round(128 x / ln 2), |r| <= ln 2 / 256
// (r = x - k ln2/128 in two parts, ln2/128 cut so that k times its first part
// is exact). exp(r) - 1 - r is the Taylor polynomial r^2/2 + ... + r^6/720;
// the first term left out, r^7/5040 e^r, is below 2.1E-21 = 2^-68.7 relative.
// 2^(j/128) r is formed exactly (the table's value and r are each cut into a
// part of 26 bits and the rest), so the sum before the last rounding is within 2^-66
// of exp(x): the result is the correctly rounded exp(x) but for the few
// arguments whose exp lies closer than that to a rounding boundary, where it
// may be one unit in the last place off. Results below 2^-1022 (subnormal) are
// rounded twice.
//
// log(x) = m ln 2 + log(c) + log(1 + r), x = 2^m y with y in [1 - 1/256, 2 - 1/128),
// c = 1 + j/128 the table point nearest y, r = (y - c) / c with |r| <= 2^-8
// formed with its rounding error. log(1 + r) is r - r^2/2 + ... - r^8/8; the
// first term left out, r^9/9, is below 2^-75 relative to the result. The sum
// before the last rounding is within 2^-62 relative of log(x).

#pragma once

#include <cstdint>
#include <limits>

#include "moundex/solutions/exp_log_tables.h"
#include "moundex/solutions/lane_math.h"

namespace moundex::lanes {

inline constexpr double InverseStep = 0x1.71547652b82fep+7;  // 128 / ln 2
inline constexpr double StepHi = 0x1.62e42fef80000p-8;       // ln 2 / 128, its top 35 bits
inline constexpr double StepLo = 0x1.1cf79abc9e3b4p-43;      // the rest
inline constexpr double RoundingShift = 0x1.8p52;            // adding it rounds to an integer
inline constexpr double ExpOverflow = 0x1.62e42fefa39efp+9;  // 709.78...: the largest x with a finite exp
inline constexpr double ExpUnderflow = -745.2;               // below it exp rounds to 0
inline constexpr double ExpCommonRange = 708.0;              // within it 2^e is a normal number

inline constexpr double Ln2Hi = 0x1.62e42fefa3000p-1;  // ln 2, its top 41 bits
inline constexpr double Ln2Lo = 0x1.3de6af278ece6p-42;
inline constexpr double LogFloor = 0.99609375;  // 1 - 1/256, the least y
inline constexpr double SmallestNormal = 0x1p-1022;
inline constexpr double Infinity = std::numeric_limits<double>::infinity();

template <class V>
MOUNDEX_LANE_INLINE V TopBits(V x) {
  return DoubleOf<V>(BitsOf(x) & SplatInt<V>(static_cast<std::int64_t>(0xFFFFFFFFF8000000u)));
}

// 2^e for -1022 <= e <= 1023, from e 2^52.
template <class V>
MOUNDEX_LANE_INLINE V PowerOfTwo(IntOf<V> eHigh) {
  return DoubleOf<V>(eHigh + SplatInt<V>(std::int64_t{1023} << 52));
}

// The common path of exp: exp(x) = mantissa 2^e, mantissa in [0.99, 2.01); e
// is kept as e 2^52, made without a shift of signed 64-bit lanes (AVX2 has none).
template <class V>
struct ScaledExp {
  V mantissa;
  IntOf<V> eHigh;
};
template <class V>
MOUNDEX_LANE_INLINE ScaledExp<V> ExpCore(V x) {
  const V shifted = x * InverseStep + RoundingShift;
  const V kd = shifted - RoundingShift;
  const IntOf<V> k = BitsOf(shifted) - BitsOf(Splat<V>(RoundingShift));
  const V rHi = x - kd * StepHi;  // exact: kd has at most 18 bits
  const V t = kd * StepLo;
  const V r = rHi - t;
  const V rLo = (rHi - r) - t;

  const IntOf<V> j = k & (ExpTableSize - 1);
  const Pair<V> entry = GatherPair<V>(ExpTable, j, &ExpTableEntry::hi);
  const V scale = entry.first;
  const V lo = entry.second;
  const V hi1 = TopBits(scale);
  const V hi2 = scale - hi1;  // exact
  const V r1 = TopBits(r);
  const V r2 = r - r1;
  const V productHi = hi1 * r1;  // exact
  const V productLo = hi1 * r2 + hi2 * r;
  const V square = r * r;
  const V q =
      square * (1.0 / 2 + r * (1.0 / 6)) + (square * square) * ((1.0 / 24 + r * (1.0 / 120)) + square * (1.0 / 720));
  const V sum = scale + productHi;
  const V sumError = productHi - (sum - scale);  // exact: scale >= 1 > |productHi|
  const V rest = sumError + (productLo + (scale * (rLo + q) + (lo + lo * r)));
  return {sum + rest, (k - j) << 45};  // e = floor(k / 128)
}

// exp for |x| <= ExpCommonRange in every lane.
template <class V>
MOUNDEX_LANE_INLINE V ExpInCommonRange(V x) {
  const ScaledExp<V> scaled = ExpCore(x);
  return scaled.mantissa * PowerOfTwo<V>(scaled.eHigh);
}

// exp for any x: the same bits as ExpInCommonRange where both apply.
template <class V>
MOUNDEX_LANE_INLINE V ExpAnyRange(V x) {
  const V inside = Select(x >= ExpUnderflow, Select(x > ExpOverflow, Splat<V>(ExpOverflow), x), Splat<V>(ExpUnderflow));
  const ScaledExp<V> scaled = ExpCore(inside);
  constexpr std::int64_t Exponent = std::int64_t{1} << 52;
  const auto normal = scaled.eHigh >= -1022 * Exponent;
  const IntOf<V> safe = Select(normal, scaled.eHigh, SplatInt<V>(0));
  V result = Select(normal, scaled.mantissa * PowerOfTwo<V>(safe),
                    scaled.mantissa * PowerOfTwo<V>(Select(normal, SplatInt<V>(0), scaled.eHigh + 512 * Exponent)) *
                        0x1p-512);
  result = Select(x > ExpOverflow, Splat<V>(Infinity), result);
  return Select(x >= ExpUnderflow, result, Select(x != x, x, Splat<V>(0.0)));
}

template <class V>
MOUNDEX_LANE_INLINE bool AllInCommonRange(V x) {
  if constexpr (Lane<V>::Width == 1) {
    return std::fabs(x) <= ExpCommonRange;
  } else {
    // |x| as bits is at most those of the limit for every lane (a NaN is above).
    return MaxLane(BitsOf(Abs(x))) <= std::bit_cast<std::int64_t>(ExpCommonRange);
  }
}

template <class V>
MOUNDEX_LANE_INLINE V ExpOf(V x) {
  if (AllInCommonRange(x)) return ExpInCommonRange(x);
  return ExpAnyRange(x);
}

// Whole numbers exactly as doubles, without a conversion instruction (AVX2 has
// none for 64-bit integers): n + 1.5 2^52 as bits, minus 1.5 2^52, for |n| < 2^51.
template <class V>
MOUNDEX_LANE_INLINE V WholeToDouble(IntOf<V> n) {
  return DoubleOf<V>(n + BitsOf(Splat<V>(RoundingShift))) - RoundingShift;
}

// log(x 2^extra) for normal positive x, extra a whole number of at most 54.
template <class V>
MOUNDEX_LANE_INLINE V LogOfNormal(V x, V extra) {
  const IntOf<V> bits = BitsOf(x);
  // m 2^52: the exponent of x against that of y, in two's complement (no shift
  // of signed 64-bit lanes, which AVX2 lacks).
  const IntOf<V> exponentField = SplatInt<V>(static_cast<std::int64_t>(0xFFF0000000000000u));
  const IntOf<V> mHigh = (bits - BitsOf(Splat<V>(LogFloor))) & exponentField;
  const IntOf<V> yBits = bits - mHigh;
  const V y = DoubleOf<V>(yBits);
  // j = floor((y - LogFloor) 128), the nearest table point: y - 1 in units of
  // 2^-52 (the bits of y less those of 1) rounded to units of 2^-7; 0 where y
  // is below 1. c = 1 + j/128 is made in its bits, j the top 7 of its fraction.
  const IntOf<V> fromOne = yBits - BitsOf(Splat<V>(1.0)) + SplatInt<V>(std::int64_t{1} << 44);
  IntOf<V> j;
  if constexpr (Lane<V>::Width == 1) {
    j = fromOne < 0 ? 0 : fromOne >> 45;
  } else {
    j = ShiftRightLogical<V>(fromOne, 45) & (fromOne >= SplatInt<V>(0));
  }
  const V c = DoubleOf<V>(BitsOf(Splat<V>(1.0)) + (j << 45));
  // 1 / c rounded: the table's value, made in the lanes, where a division costs
  // less than reading one more value in each lane.
  V inverse;
  if constexpr (Lane<V>::Width == 1) {
    inverse = Gather<V>(LogTable, j, &LogTableEntry::inverse);
  } else {
    inverse = 1.0 / c;
  }
  const Pair<V> logC = GatherPair<V>(LogTable, j, &LogTableEntry::hi);
  const V d = y - c;  // exact
  const V r = d * inverse;
  const V r1 = TopBits(r);
  const V r2 = r - r1;
  // d - r c exactly (c has 8 bits), so that r + rLo is d / c to 2^-100.
  const V rLo = ((d - r1 * c) - r2 * c) * inverse;

  const V halfSquareHi = r1 * r1 * 0.5;  // exact
  const V halfSquareLo = r2 * (r1 + r) * 0.5;
  const V square = r * r;
  const V tail = (square * r) * ((1.0 / 3 - r * (1.0 / 4)) + square * (1.0 / 5 - r * (1.0 / 6)) +
                                 (square * square) * (1.0 / 7 - r * (1.0 / 8)));

  // m: in lanes the top 12 bits of mHigh, moved down with the sign bit flipped
  // (a logical shift) and read as a whole number from 0 to 4095 less 2048.
  V md;
  if constexpr (Lane<V>::Width == 1) {
    md = static_cast<double>(mHigh >> 52) + extra;
  } else {
    const IntOf<V> biased = ShiftRightLogical<V>(mHigh ^ SplatInt<V>(std::numeric_limits<std::int64_t>::min()), 52);
    md = (WholeToDouble<V>(biased) - 2048.0) + extra;
  }
  const V a = md * Ln2Hi + logC.first;  // exact: multiples of 2^-41 below 2^10
  // |a| >= |r| unless a is 0, and |b| >= halfSquareHi: the sums and their errors are exact.
  const V b = a + r;
  const V bError = r - (b - a);
  const V s = b - halfSquareHi;
  const V sError = (b - s) - halfSquareHi;
  const V rest = (bError + sError) +
                 (md * Ln2Lo + logC.second + (rLo - r * rLo) + (tail - halfSquareLo));
  return s + rest;
}

// log for any x: the same bits as LogOfNormal(x, 0) for normal positive x.
template <class V>
MOUNDEX_LANE_INLINE V LogAnyRange(V x) {
  const auto subnormal = (x > 0.0) & (x < SmallestNormal);
  const auto normal = (x >= SmallestNormal) & (x < Infinity);
  const V made = Select(subnormal, x * 0x1p54, Select(normal, x, Splat<V>(1.0)));
  const V result = LogOfNormal(made, Select(subnormal, Splat<V>(-54.0), Splat<V>(0.0)));
  const V special = Select(x == 0.0, Splat<V>(-Infinity),
                           Select((x > 0.0) | (x != x), x, Splat<V>(std::numeric_limits<double>::quiet_NaN())));
  return Select(normal | subnormal, result, special);
}

// Whether every lane is a normal positive number, below infinity.
template <class V>
MOUNDEX_LANE_INLINE bool AllNormal(V x) {
  if constexpr (Lane<V>::Width == 1) {
    return x >= SmallestNormal && x < Infinity;
  } else {
    return All((x >= SmallestNormal) & (x < Infinity));
  }
}

template <class V>
MOUNDEX_LANE_INLINE V LogOf(V x) {
  if (AllNormal(x)) return LogOfNormal(x, Splat<V>(0.0));
  return LogAnyRange(x);
}

}  // namespace moundex::lanes
