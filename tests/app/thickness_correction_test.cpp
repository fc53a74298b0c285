// The finite-thickness correction of a pit's mound against values computed
// apart from the program: Hantush's rectangle evaluated as the integral of its
// error functions to 50 digits (Python's mpmath), iterated as the method says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/thickness_correction.h"

namespace moundex {
namespace {

// The share of themselves by which the values may differ: the iteration stops
// once b moves by less than 1E-12 of itself; the accurate linear rise beneath
// it is good to a few units of its last bit.
constexpr double LinearRiseShare = 1E-12;

RunParameters PitWithoutStream(double rate, double specificYield, double width, double length, double days) {
  RunParameters run;
  SetDefaults(run);
  run.sourceKind = RechargePit;
  run.siteOption = NoStream;
  run.rechargeRate = rate;
  run.specificYield = specificYield;
  run.basinWidth = width;
  run.basinLength = length;
  run.beginningTime = run.finalTime = run.timeIncrement = days;
  run.periodEnd = days;  // recharging at the output time: no end of the period subtracted
  return run;
}

void ExpectWithin(double value, double expected, const char* what) {
  EXPECT_NEAR(value, expected, LinearRiseShare * std::fabs(expected)) << what;
}

// The published example: a 10 m by 10 m area recharging 0.08 m/d for 10 days
// into an aquifer of K = 0.0864 m/d, specific yield 0.01 and initial saturated
// thickness 10 m. The solution's lengths are in any unit, here metres.
// Published: b = 10, 11.61, 11.65 m and hm = 13.3 m (from tabulated values of
// the rectangle function; the b here are those digits, cut, not rounded).
TEST(ThicknessCorrection, ThePublishedExampleToItsDigitsAndTo50DigitValues) {
  const RunParameters run = PitWithoutStream(0.08, 0.01, 10, 10, 10);
  const double k = 0.0864;
  const double hi = 10;
  // The successive approximations, each from the linear rise with T = K b.
  const double b[] = {10, 11.615287902057200402205751797149633293622405659825,
                      11.65666760669489428990203369464494616182071326986};
  const double rises[] = {3.7524068054208711722811519686019908394268249188566,
                          3.3251390389730922073262795572889011670861324831827};
  double mean = hi;
  for (int step = 0; step < 2; ++step) {
    const double linear = HighestLinearRise(RunWithMeanThickness(run, k, mean), 10);
    ExpectWithin(linear, rises[step], "linear rise");
    mean = hi + CorrectedRise(hi, mean, linear) / 2;
    ExpectWithin(mean, b[step + 1], "mean thickness");
    EXPECT_EQ(std::trunc(mean * 100) / 100, step == 0 ? 11.61 : 11.65);
  }
  const ThicknessCorrection correction = CorrectHighestPoint(run, k, hi, 10);
  ASSERT_TRUE(correction.converged);
  ExpectWithin(correction.meanThickness, 11.657671281115064730203439841220090598546873235752, "final b");
  ExpectWithin(correction.height, 13.315342562230129460406879682440181197093746471504, "hm");
  EXPECT_EQ(std::round(correction.height * 10) / 10, 13.3);
  ExpectWithin(correction.rise, 3.3153425622301294604068796824401811970937464715036, "rise");
  // Settled: one more approximation moves b by less than the tolerance.
  const double again =
      hi + CorrectedRise(hi, correction.meanThickness,
                         HighestLinearRise(RunWithMeanThickness(run, k, correction.meanThickness), 10)) /
               2;
  EXPECT_LT(std::fabs(again - correction.meanThickness), 1E-11 * correction.meanThickness);
}

// A 200 ft by 100 ft pit recharging 2 ft/d for 30 days, K = 50 ft/d, Sy = 0.2,
// hi = 40 ft; and the corrected rise 100 ft along the length axis, with the
// same mean thickness.
TEST(ThicknessCorrection, ASecondPitTo50DigitValues) {
  const RunParameters run = PitWithoutStream(2, 0.2, 100, 200, 30);
  const ThicknessCorrection correction = CorrectHighestPoint(run, 50, 40, 30);
  ASSERT_TRUE(correction.converged);
  EXPECT_GT(correction.steps, 3);
  ExpectWithin(correction.meanThickness, 44.050791510678575864480078614185602077358218623547, "final b");
  ExpectWithin(correction.height, 48.101583021357151728960157228371204154716437247095, "h");
  const RunParameters thick = RunWithMeanThickness(run, 50, correction.meanThickness);
  const PointPlace place{100, 0, 0, 30};  // no image without a stream
  const double linear = LinearRiseAt(thick, place, PointSide::Near);
  ExpectWithin(linear, 6.5888209763005074817999391574056719461566410272838, "linear rise at 100 ft");
  ExpectWithin(CorrectedRise(40, correction.meanThickness, linear),
               6.6956695878365003894041273239735186409609330543248, "corrected rise at 100 ft");
}

TEST(ThicknessCorrection, ASmallRiseKeepsItsPrecisionAndNoRiseStaysNone) {
  // sqrt(hi^2 + 2 b dh) - hi for dh = 1E-12 ft, b = hi = 40: dh to first order.
  EXPECT_NEAR(CorrectedRise(40, 40, 1E-12), 1E-12, 1E-24);
  EXPECT_EQ(CorrectedRise(40, 40, 0), 0);
}

// A mean thickness that is no number is no correction: it says it did not
// converge rather than give one. A transmissivity beyond any mound settles at
// once on the initial thickness.
TEST(ThicknessCorrection, NoNumberDoesNotConvergeAndNoMoundSettlesAtOnce) {
  const RunParameters run = PitWithoutStream(2, 0.2, 100, 200, 30);
  EXPECT_FALSE(CorrectHighestPoint(run, std::numeric_limits<double>::quiet_NaN(), 40, 30).converged);
  const ThicknessCorrection flat = CorrectHighestPoint(run, std::numeric_limits<double>::max(), 40, 30);
  ASSERT_TRUE(flat.converged);
  EXPECT_EQ(flat.meanThickness, 40);
  EXPECT_EQ(flat.rise, 0);
}

}  // namespace
}  // namespace moundex
