// The Theis drawdown of the default well (500 gpm, T = 10000 sq ft/day, Sy = 0.15,
// pumping ending at 15 days) as a negative height, with its images.

#include <gtest/gtest.h>

#include <cmath>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"

namespace moundex {
namespace {

class WellDrawdownTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSite(NoStream); }
  // The default run with this site, as a record of the test's own.
  void UseSite(int site) {
    run_ = RunParameters{};
    SetDefaults(run_);
    run_.sourceKind = DischargeWell;
    run_.siteOption = site;
    run_.basinWidth = 1;  // a well is always 1 ft by 1 ft
    run_.basinLength = 1;
  }
  RunParameters run_;
};

constexpr double ThreeDecimals = 0.0005;

TEST_F(WellDrawdownTest, DefaultDrawdownAlongTheAxis) {
  const double expected[][2] = {{0, -11.732}, {100, -4.157}, {200, -3.097}, {300, -2.484}, {400, -2.056}};
  for (const auto& point : expected) {
    EXPECT_NEAR(WellDrawdown(run_, point[0], 0, 15), point[1], ThreeDecimals) << "x = " << point[0];
  }
}

TEST_F(WellDrawdownTest, StreamBoundaryAndEndOfPumping) {
  struct Case {
    const char* name;
    int site;
    double x, xi, t;
    double expected;
  };
  const Case cases[] = {
      {"stream, centre", StreamInVicinity, 0, 400, 15, -9.677},
      {"stream, towards it", StreamInVicinity, 100, 300, 15, -1.673},
      {"stream, far side", StreamInVicinity, 100, 500, 15, -2.426},
      {"boundary, centre", ImpermeableBoundary, 0, 400, 15, -13.788},
      {"no stream, residual drawdown", NoStream, 0, 400, 30, -0.531},
  };
  for (const Case& c : cases) {
    UseSite(c.site);
    EXPECT_NEAR(PointHeight(run_, c.x, 0, c.xi, c.t), c.expected, ThreeDecimals) << c.name;
  }
}

TEST_F(WellDrawdownTest, ExactlyZeroWhereUExceedsFifty) {
  // u = r^2 Sy / (4 T t) passes 50 at r = 14142 ft after 15 days.
  EXPECT_LT(WellDrawdown(run_, 14000, 0, 15), 0.0);
  const double far = WellDrawdown(run_, 14200, 0, 15);
  EXPECT_EQ(far, 0.0);
  EXPECT_FALSE(std::signbit(far)) << "a drawdown of -0 would print with a sign";
}

TEST_F(WellDrawdownTest, WellPointTakesTheDrawdownAtTheWellFace) {
  for (double t : {0.5, 15.0, 300.0}) {
    const double atWell = WellDrawdown(run_, 0.5, 0.5, t);
    EXPECT_TRUE(std::isfinite(atWell));
    EXPECT_EQ(atWell, WellDrawdown(run_, 0.75, 0.5, t)) << "radius 0.25 ft, t = " << t;
    EXPECT_LT(atWell, WellDrawdown(run_, 0, 0, t));
  }
  UseSite(StreamInVicinity);
  EXPECT_TRUE(std::isfinite(PointHeight(run_, 0.5, 0.5, 399.5, 30)));
}

TEST_F(WellDrawdownTest, ClampedToTheSignOfTheSource) {
  // Beyond the stream its recharging image outweighs the well.
  UseSite(StreamInVicinity);
  ASSERT_GT(WellDrawdown(run_, 300, 0, 15) - WellDrawdown(run_, 100, 0, 15), 0.0);
  EXPECT_EQ(PointHeight(run_, 300, 0, 100, 15), 0.0);
}

TEST_F(WellDrawdownTest, RecoveryAfterPumpingWithAStream) {
  const double x = 100, y = 0, xi = 300, t = 45, t2 = t - 15;
  UseSite(StreamInVicinity);
  EXPECT_EQ(PointHeight(run_, x, y, xi, t), WellDrawdown(run_, x, y, t) - WellDrawdown(run_, xi, y, t) +
                                                WellDrawdown(run_, xi, y, t2) - WellDrawdown(run_, x, y, t2));
  EXPECT_LT(PointHeight(run_, x, y, xi, t), 0.0);
}

}  // namespace
}  // namespace moundex
