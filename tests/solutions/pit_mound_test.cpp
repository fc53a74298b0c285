// The recharge-pit mound and the superposition of images and the end of the period,
// with the default run: a 200 ft square pit, 6 ft/day, T = 10000 sq ft/day, Sy = 0.15,
// recharge ending at 15 days, a stream or boundary 200 ft away.

#include <gtest/gtest.h>

#include <cmath>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"

namespace moundex {
namespace {

class PitMoundTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSite(NoStream); }
  // The default run with this site, as a record of the test's own.
  void UseSite(int site) {
    run_ = RunParameters{};
    SetDefaults(run_);
    run_.sourceKind = RechargePit;
    run_.siteOption = site;
  }
  RunParameters run_;
};

constexpr double ThreeDecimals = 0.0005;

TEST_F(PitMoundTest, DefaultMoundAlongTheLengthAxis) {
  const double expected[][2] = {{0, 11.749}, {100, 10.176}, {200, 7.700}, {300, 6.187}, {400, 5.124}};
  for (const auto& point : expected) {
    EXPECT_NEAR(PitMound(run_, point[0], 0, 15), point[1], ThreeDecimals) << "x = " << point[0];
  }
  // A square pit: the same rise across the width axis.
  EXPECT_NEAR(PitMound(run_, 0, 100, 15), 10.176, ThreeDecimals);
  EXPECT_NEAR(PitMound(run_, 0, 0, 30), 13.072, ThreeDecimals);
}

struct SiteCase {
  const char* name;
  int site;
  double x, y, xi, t;
  double expected;
};

TEST_F(PitMoundTest, StreamBoundaryAndEndOfPeriod) {
  const SiteCase cases[] = {
      {"stream, centre", StreamInVicinity, 0, 0, 400, 15, 6.625},
      {"stream, towards it", StreamInVicinity, 100, 0, 300, 15, 3.989},
      {"stream, far side", StreamInVicinity, 100, 0, 500, 15, 5.861},
      {"boundary, centre", ImpermeableBoundary, 0, 0, 400, 15, 16.874},
      {"no stream, after the recharge", NoStream, 0, 0, 400, 30, 1.322},
  };
  for (const SiteCase& c : cases) {
    UseSite(c.site);
    EXPECT_NEAR(PointHeight(run_, c.x, c.y, c.xi, c.t), c.expected, ThreeDecimals) << c.name;
  }
}

// After the period every image and the recovery source enter with their own sign, in
// a fixed order; a wrong sign on one image would not show in the cases above.
TEST_F(PitMoundTest, SuperpositionAfterThePeriod) {
  const double x = 60, y = 35, xi = 340, t = 40, t2 = t - 15;
  UseSite(StreamInVicinity);
  EXPECT_EQ(PointHeight(run_, x, y, xi, t),
            PitMound(run_, x, y, t) - PitMound(run_, xi, y, t) + PitMound(run_, xi, y, t2) - PitMound(run_, x, y, t2));
  UseSite(ImpermeableBoundary);
  EXPECT_EQ(PointHeight(run_, x, y, xi, t),
            PitMound(run_, x, y, t) + PitMound(run_, xi, y, t) - PitMound(run_, xi, y, t2) - PitMound(run_, x, y, t2));
  UseSite(NoStream);
  EXPECT_EQ(PointHeight(run_, x, y, xi, t), PitMound(run_, x, y, t) - PitMound(run_, x, y, t2));
}

TEST_F(PitMoundTest, NoRecoveryTermAtTheEndOfThePeriodItself) {
  EXPECT_EQ(PointHeight(run_, 50, 20, 350, 15), PitMound(run_, 50, 20, 15));
  run_.periodEnd = 14.999;
  EXPECT_LT(PointHeight(run_, 50, 20, 350, 15), PitMound(run_, 50, 20, 15));
}

TEST_F(PitMoundTest, ClampedToTheSignOfTheSource) {
  // Beyond the stream its image outweighs the pit.
  UseSite(StreamInVicinity);
  ASSERT_LT(PitMound(run_, 300, 0, 15) - PitMound(run_, 100, 0, 15), 0.0);
  EXPECT_EQ(PointHeight(run_, 300, 0, 100, 15), 0.0);
}

TEST_F(PitMoundTest, NoMoundAtTimeZeroAndAFiniteOneOnANarrowPit) {
  EXPECT_EQ(PitMound(run_, 0, 0, 0), 0.0);
  EXPECT_EQ(PitMound(run_, 150, 30, 0), 0.0);
  // A basin 1E-300 ft wide: next to no area recharges, so next to no mound.
  run_.basinWidth = 1E-300;
  for (const double x : {0.0, 100.0, 300.0}) {
    const double h = PitMound(run_, x, 0, 15);
    EXPECT_TRUE(std::isfinite(h)) << x;
    EXPECT_GE(h, 0.0) << x;
    EXPECT_LT(h, 1E-6) << x;
  }
}

TEST_F(PitMoundTest, EvenInXAndY) {
  for (double t : {1.0, 15.0, 90.0}) {
    for (double x : {0.0, 37.0, 100.0, 250.0}) {
      for (double y : {0.0, 12.5, 100.0, 400.0}) {
        const double h = PitMound(run_, x, y, t);
        EXPECT_DOUBLE_EQ(PitMound(run_, -x, y, t), h) << x << ", " << y << ", " << t;
        EXPECT_DOUBLE_EQ(PitMound(run_, x, -y, t), h) << x << ", " << y << ", " << t;
        EXPECT_DOUBLE_EQ(PitMound(run_, -x, -y, t), h) << x << ", " << y << ", " << t;
      }
    }
  }
}

// The mound shares each argument's error function between rectangle functions; the
// result must be the one of four separate rectangle functions, to the bit, on and off
// the axis and on the pit's edges.
TEST_F(PitMoundTest, SameAsFourSeparateRectangleFunctions) {
  const double t = 15;
  const double s = std::sqrt(4.0 * 10000 * t / 0.15);
  const double points[][2] = {{0, 0},   {100, 0},   {-100, 0},   {250, 0},  {0, 100},
                              {40, 70}, {100, 100}, {-30, -120}, {300, 100}};
  for (const auto& point : points) {
    const double x = point[0], y = point[1];
    const double a1 = (100 + x) / s, a2 = (100 - x) / s, b1 = (100 + y) / s, b2 = (100 - y) / s;
    const double sum =
        RectangleFunction(a1, b1) + RectangleFunction(a1, b2) + RectangleFunction(a2, b1) + RectangleFunction(a2, b2);
    EXPECT_EQ(PitMound(run_, x, y, t), sum / (4.0 * 0.15) * 6 * t) << x << ", " << y;
  }
}

TEST_F(PitMoundTest, CentreOfALargePitRisesByRechargeOverYield) {
  run_.basinWidth = 40000;
  run_.basinLength = 40000;
  EXPECT_NEAR(PitMound(run_, 0, 0, 15), 6 * 15 / 0.15, 1E-3);
}

}  // namespace
}  // namespace moundex
