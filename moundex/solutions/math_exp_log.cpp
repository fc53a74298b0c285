// exp and log from a table and a short polynomial each (Tang's table-driven
// method), carried in two doubles where one would round too early.
//
// exp(x) = 2^(k/128) exp(r), k = round(128 x / ln 2), |r| <= ln 2 / 256
// (r = x - k ln2/128 in two parts, ln2/128 cut so that k times its first part
// is exact). exp(r) - 1 - r is the Taylor polynomial r^2/2 + ... + r^6/720;
// the first term left out, r^7/5040 e^r, is below 2.1E-21 = 2^-68.7 relative.
// 2^(j/128) r is formed exactly (the table's first part has 26 bits, r is cut
// into two of 26 and 27), so the sum before the last rounding is within 2^-66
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

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "moundex/solutions/exp_log.h"
#include "moundex/solutions/exp_log_tables.h"

namespace moundex {
namespace {

constexpr double InverseStep = 0x1.71547652b82fep+7;  // 128 / ln 2
constexpr double StepHi = 0x1.62e42fef80000p-8;       // ln 2 / 128, its top 35 bits
constexpr double StepLo = 0x1.1cf79abc9e3b4p-43;      // the rest
constexpr double RoundingShift = 0x1.8p52;            // adding it rounds to an integer
constexpr double ExpOverflow = 0x1.62e42fefa39efp+9;  // 709.78...: the largest x with a finite exp
constexpr double ExpUnderflow = -745.2;               // below it exp rounds to 0
constexpr double ExpCommonRange = 708.0;              // within it 2^e is a normal number

constexpr double Ln2Hi = 0x1.62e42fefa3000p-1;  // ln 2, its top 41 bits
constexpr double Ln2Lo = 0x1.3de6af278ece6p-42;
constexpr double LogFloor = 0.99609375;  // 1 - 1/256, the least y

constexpr std::uint64_t Top26Bits = 0xFFFFFFFFF8000000u;

double TopBits(double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & Top26Bits); }

// 2^e for -1022 <= e <= 1023.
double PowerOfTwo(std::int64_t e) { return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52); }

// log(x 2^extra) for a normal positive x.
double LogOfNormal(double x, std::int64_t extra) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::int64_t m = static_cast<std::int64_t>(bits - std::bit_cast<std::uint64_t>(LogFloor)) >> 52;
  const double y = std::bit_cast<double>(bits - (static_cast<std::uint64_t>(m) << 52));
  const int j = static_cast<int>((y - LogFloor) * 128.0);  // y - LogFloor is exact
  const LogTableEntry& entry = LogTable[j];
  const double c = 1.0 + j * 0.0078125;
  const double d = y - c;  // exact
  const double r = d * entry.inverse;
  const double r1 = TopBits(r);
  const double r2 = r - r1;
  // d - r c exactly (c has 8 bits), so that r + rLo is d / c to 2^-100.
  const double rLo = ((d - r1 * c) - r2 * c) * entry.inverse;

  const double halfSquareHi = r1 * r1 * 0.5;  // exact
  const double halfSquareLo = r2 * (r1 + r) * 0.5;
  const double square = r * r;
  const double tail = (square * r) * ((1.0 / 3 - r * (1.0 / 4)) + square * (1.0 / 5 - r * (1.0 / 6)) +
                                      (square * square) * (1.0 / 7 - r * (1.0 / 8)));

  const double md = static_cast<double>(m + extra);
  const double a = md * Ln2Hi + entry.hi;  // exact: both are multiples of 2^-41 below 2^10
  // |a| >= |r| unless a is 0, and |b| >= halfSquareHi: the sums and their errors are exact.
  const double b = a + r;
  const double bError = r - (b - a);
  const double s = b - halfSquareHi;
  const double sError = (b - s) - halfSquareHi;
  const double rest = (bError + sError) + (md * Ln2Lo + entry.lo + (rLo - r * rLo) + (tail - halfSquareLo));
  return s + rest;
}

// The common path of exp for |x| <= 708, before the scaling by 2^e: the
// result in [0.99, 2.01) and e.
struct ScaledExp {
  double mantissa;
  std::int64_t e;
};
ScaledExp ExpCore(double x) {
  const double shifted = x * InverseStep + RoundingShift;
  const double kd = shifted - RoundingShift;
  const std::int64_t k = std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(RoundingShift);
  const double rHi = x - kd * StepHi;  // exact: kd has at most 18 bits
  const double t = kd * StepLo;
  const double r = rHi - t;
  const double rLo = (rHi - r) - t;

  const ExpTableEntry& entry = ExpTable[k & (ExpTableSize - 1)];
  const double scale = entry.hi1 + entry.hi2;
  const double r1 = TopBits(r);
  const double r2 = r - r1;
  const double productHi = entry.hi1 * r1;  // exact
  const double productLo = entry.hi1 * r2 + entry.hi2 * r;
  const double square = r * r;
  const double q = square * (1.0 / 2 + r * (1.0 / 6)) +
                   (square * square) * ((1.0 / 24 + r * (1.0 / 120)) + square * (1.0 / 720));
  const double sum = scale + productHi;
  const double sumError = productHi - (sum - scale);  // exact: scale >= 1 > |productHi|
  const double rest = sumError + (productLo + (scale * (rLo + q) + (entry.lo + entry.lo * r)));
  return {sum + rest, k >> 7};  // e = floor(k / 128)
}

double ExpOutsideCommonRange(double x) {
  if (!(x >= ExpUnderflow)) return x != x ? x : 0.0;
  if (x > ExpOverflow) return std::numeric_limits<double>::infinity();
  const ScaledExp scaled = ExpCore(x);
  if (scaled.e >= -1022) return scaled.mantissa * PowerOfTwo(scaled.e);
  return scaled.mantissa * PowerOfTwo(scaled.e + 512) * PowerOfTwo(-512);
}

}  // namespace

double Exp(double x) {
  if (!(std::fabs(x) <= ExpCommonRange)) return ExpOutsideCommonRange(x);
  const ScaledExp scaled = ExpCore(x);
  return scaled.mantissa * PowerOfTwo(scaled.e);
}

double Log(double x) {
  if (!(x >= 0x1p-1022 && x < std::numeric_limits<double>::infinity())) {
    if (x > 0.0 && x < 0x1p-1022) return LogOfNormal(x * 0x1p54, -54);  // subnormal: made normal first
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (x > 0.0 || x != x) return x;  // +inf, NaN
    return std::numeric_limits<double>::quiet_NaN();
  }
  return LogOfNormal(x, 0);
}

}  // namespace moundex
