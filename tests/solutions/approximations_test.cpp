// The special functions against their worked values, the exact functions they
// approximate, and the branch limits and symmetries their callers rely on.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "moundex/solutions/exp_log.h"
#include "moundex/solutions/groundwater.h"

namespace moundex {
namespace {

struct WorkedValue {
  std::string name;
  double computed;
  double expected;
  int decimals;  // decimal places printed; the tolerance is half a unit in the last
};

void ExpectWorkedValues(const std::initializer_list<WorkedValue>& cases) {
  for (const WorkedValue& c : cases) {
    EXPECT_NEAR(c.computed, c.expected, 0.5 * std::pow(10.0, -c.decimals)) << c.name;
  }
}

constexpr WellVariant Mound = WellVariant::Mound;
constexpr WellVariant Drawdown = WellVariant::Drawdown;

// E1(u) = -Ei(-u).
double ExactWellFunction(double u) { return -std::expint(-u); }

// F by Simpson's rule on tau = sigma^2, where the integrand is smooth down to 0.
double IntegratedRectangle(double alpha, double beta) {
  const int intervals = 2000;
  const double h = 1.0 / intervals;
  auto integrand = [&](double sigma) {
    if (sigma == 0.0) return 0.0;
    return 2.0 * sigma * std::erf(alpha / sigma) * std::erf(beta / sigma);
  };
  double sum = integrand(0.0) + integrand(1.0);
  for (int i = 1; i < intervals; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * integrand(i * h);
  return sum * h / 3.0;
}

TEST(SpecialFunctions, WorkedValues) {
  ExpectWorkedValues({
      {"ErrorFunction(1)", ErrorFunction(1), 0.843, 3},
      {"ErrorFunction(-1)", ErrorFunction(-1), -0.843, 3},
      {"ErrorFunction(2)", ErrorFunction(2), 0.995, 3},
      {"WellFunction(0.5, Mound)", WellFunction(0.5, Mound), 0.560, 3},
      {"WellFunction(0.5, Drawdown)", WellFunction(0.5, Drawdown), 0.560, 3},
      {"WellFunction(5, Mound)", WellFunction(5, Mound), 1.15E-3, 5},
      {"WellFunction(5, Drawdown)", WellFunction(5, Drawdown), 1.15E-3, 5},
      {"WellFunction(1, Mound)", WellFunction(1, Mound), 0.219, 3},
      {"WellFunction(1, Drawdown)", WellFunction(1, Drawdown), 0.219, 3},
      {"WellFunction(5E-4, Mound)", WellFunction(5E-4, Mound), 7.02, 2},
      {"WellFunction(5E-4, Drawdown)", WellFunction(5E-4, Drawdown), 7.02, 2},
      {"logarithm-only shortfall at 5E-4", WellFunction(5E-4, Drawdown) - WellFunction(5E-4, Mound), 5E-4, 4},
      {"WellFunction(20.5, Drawdown)", WellFunction(20.5, Drawdown), 5.83E-11, 13},
      {"OwenIntegral(1, 0.25)", OwenIntegral(1, 0.25), 0.365, 3},
      {"OwenIntegral(-1, 0.25)", OwenIntegral(-1, 0.25), -0.365, 3},
      {"RectangleFunction(0.5, 0.5)", RectangleFunction(0.5, 0.5), 0.542, 3},
      {"RectangleFunction(1, 2)", RectangleFunction(1, 2), 0.943, 3},
      {"RectangleFunction(2, 1)", RectangleFunction(2, 1), 0.943, 3},
      {"RectangleFunction(-0.5, 0.5)", RectangleFunction(-0.5, 0.5), -0.542, 3},
      {"RectangleFunction(0.05, 0.05)", RectangleFunction(0.05, 0.05), 1.96E-2, 4},
  });
  const double belowOne = 1.0 - RectangleFunction(3, 3);
  EXPECT_GT(belowOne, 0.0);
  EXPECT_LT(belowOne, 1E-5);
}

// The worked values have three digits; these catch a mistyped coefficient.
TEST(SpecialFunctions, ErrorFunctionWithinPublishedBoundOfErf) {
  for (double z = -4.0; z <= 4.0; z += 0.01) {
    EXPECT_NEAR(ErrorFunction(z), std::erf(z), 1.5E-7) << "z = " << z;
  }
  EXPECT_EQ(ErrorFunction(-0.7), -ErrorFunction(0.7));
  // The Gaussian factor handed on to the rectangle function is exp(-z^2) itself.
  const ErrorFunctionTerms terms = ErrorFunctionWithGaussian(-0.7);
  EXPECT_EQ(terms.value, ErrorFunction(-0.7));
  EXPECT_EQ(terms.gaussian, std::exp(-(0.7 * 0.7)));
  // Not exactly 0 at 0; no caller evaluates it there.
  EXPECT_NEAR(ErrorFunction(0), 4.0E-9, 1E-12);
}

TEST(SpecialFunctions, WellFunctionWithinPublishedBoundsOfE1) {
  // The published bound of the series is 2E-7; its coefficients as printed reach 2.3E-7.
  for (double u = 0.001; u <= 1.0; u *= 1.05) {
    EXPECT_NEAR(WellFunction(u, Drawdown), ExactWellFunction(u), 2.5E-7) << "u = " << u;
  }
  for (double u = 1.0; u <= 50.0; u *= 1.05) {
    const double exact = ExactWellFunction(u);
    EXPECT_NEAR(WellFunction(u, Drawdown), exact, 5E-8 * exact) << "u = " << u;
  }
}

TEST(SpecialFunctions, BranchLimitsOfTheTwoVariants) {
  // The same form where the variants agree, a different one where they do not.
  EXPECT_EQ(WellFunction(0.001, Mound), WellFunction(0.001, Drawdown));
  EXPECT_NE(WellFunction(0.000999, Mound), WellFunction(0.000999, Drawdown));
  EXPECT_EQ(WellFunction(0.999, Mound), WellFunction(0.999, Drawdown));
  EXPECT_NE(WellFunction(1.0, Mound), WellFunction(1.0, Drawdown));
  EXPECT_NEAR(WellFunction(1.0, Mound), WellFunction(1.0, Drawdown), 1E-8);
  EXPECT_EQ(WellFunction(1.001, Mound), WellFunction(1.001, Drawdown));
  EXPECT_EQ(WellFunction(20.0, Mound), WellFunction(20.0, Drawdown));
  EXPECT_GT(WellFunction(20.0, Mound), 0.0);

  EXPECT_EQ(WellFunction(20.5, Mound), 0.0);
  EXPECT_GT(WellFunction(50.0, Drawdown), 0.0);
  EXPECT_EQ(WellFunction(50.0001, Drawdown), 0.0);
  EXPECT_EQ(WellFunction(51, Drawdown), 0.0);
}

TEST(SpecialFunctions, OwenIntegralIsOddInRho) {
  EXPECT_EQ(OwenIntegral(0, 0.7), 0.0);
  for (double rho : {0.1, 0.9, 2.5}) {
    EXPECT_EQ(OwenIntegral(-rho, 0.3), -OwenIntegral(rho, 0.3)) << rho;
  }
}

TEST(SpecialFunctions, RectangleFunctionOddInEachArgumentAndSymmetric) {
  const double arguments[] = {0.03, 0.4, 1.0, 2.7};
  for (double alpha : arguments) {
    for (double beta : arguments) {
      const double f = RectangleFunction(alpha, beta);
      EXPECT_EQ(RectangleFunction(-alpha, beta), -f) << alpha << ", " << beta;
      EXPECT_EQ(RectangleFunction(alpha, -beta), -f) << alpha << ", " << beta;
      EXPECT_EQ(RectangleFunction(-alpha, -beta), f) << alpha << ", " << beta;
      EXPECT_NEAR(RectangleFunction(beta, alpha), f, 1E-14) << alpha << ", " << beta;
    }
  }
}

TEST(SpecialFunctions, RectangleFunctionZeroOnEitherAxis) {
  EXPECT_EQ(RectangleFunction(0, 7), 0.0);
  EXPECT_EQ(RectangleFunction(0.3, 0), 0.0);
  EXPECT_EQ(RectangleFunction(0, 0), 0.0);
  EXPECT_EQ(RectangleFunction(-0.0, 1), 0.0);
}

TEST(SpecialFunctions, RectangleFunctionTendsToZeroAsOneArgumentVanishes) {
  // beta^2 underflows to 0 and alpha / beta overflows: the limit on the axis.
  for (const double beta : {1E-300, 5E-324, -1E-310}) {
    for (const double alpha : {0.5, 3.0, 1E10}) {
      const double f = RectangleFunction(alpha, beta);
      EXPECT_TRUE(std::isfinite(f)) << alpha << ", " << beta;
      EXPECT_LT(std::fabs(f), 1E-8) << alpha << ", " << beta;
      EXPECT_EQ(RectangleFunction(beta, alpha), f) << alpha << ", " << beta;
    }
  }
  // Just before the ratio overflows the rule gives the same small values.
  EXPECT_LT(std::fabs(RectangleFunction(0.5, 1E-300) - RectangleFunction(0.5, 1E-200)), 1E-8);
  EXPECT_EQ(OwenIntegral(HUGE_VAL, 0.0), 0.0);
  EXPECT_EQ(OwenIntegral(-HUGE_VAL, 0.25), 0.0);
}

TEST(SpecialFunctions, RectangleFunctionMatchesItsIntegral) {
  // Close for arguments of similar size; the six-point rule loses accuracy as their
  // ratio grows, as documented (about 0.3 % high at 2 and 0.05).
  const double balanced[][2] = {{0.05, 0.05}, {0.3, 0.5}, {0.5, 0.5}, {1, 2}, {1.5, 0.6}};
  for (const auto& ab : balanced) {
    const double exact = IntegratedRectangle(ab[0], ab[1]);
    EXPECT_NEAR(RectangleFunction(ab[0], ab[1]), exact, 3E-5 * exact) << ab[0] << ", " << ab[1];
  }
  const double lopsided = RectangleFunction(2, 0.05) / IntegratedRectangle(2, 0.05) - 1.0;
  EXPECT_GT(lopsided, 0.002);
  EXPECT_LT(lopsided, 0.004);
}

// The solutions' own exp and log: exact where the value is known, and within
// one unit in the last place of the C library's (itself within one) over the
// ranges the solutions use.
TEST(OwnExpAndLog, KnownValuesAndLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    double exp;
  };
  const Case exps[] = {{0.0, 1.0},
                       {-0.0, 1.0},
                       {1.0, 2.718281828459045},
                       {-1.0, 0.36787944117144233},
                       {std::log(2.0), 2.0},
                       {709.78, 1.7928227943945155e+308},
                       {710.0, inf},
                       {inf, inf},
                       {-745.13, 4.9406564584124654e-324},
                       {-745.2, 0.0},
                       {-inf, 0.0},
                       {1e-300, 1.0}};
  for (const Case& c : exps) EXPECT_EQ(Exp(c.x), c.exp) << "exp(" << c.x << ")";
  EXPECT_TRUE(std::isnan(Exp(std::numeric_limits<double>::quiet_NaN())));
  const Case logs[] = {{1.0, 0.0},
                       {2.0, 0.6931471805599453},
                       {0.5, -0.6931471805599453},
                       {0.0, -inf},
                       {inf, inf},
                       {4.9406564584124654e-324, -744.4400719213812},
                       {1.7976931348623157e308, 709.782712893384},
                       {1.0000000001, 1.000000082690371e-10}};
  for (const Case& c : logs) EXPECT_EQ(Log(c.x), c.exp) << "log(" << c.x << ")";
  EXPECT_TRUE(std::isnan(Log(-1.0)));
  EXPECT_TRUE(std::isnan(Log(std::numeric_limits<double>::quiet_NaN())));
}

TEST(OwnExpAndLog, WithinOneUnitOfTheLibraryOverTheSolutionsRanges) {
  const auto units = [](double a, double b) {
    return std::llabs(std::bit_cast<long long>(a) - std::bit_cast<long long>(b));
  };
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int differing = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = i % 2 == 0 ? -745.0 * unit(random) : 60.0 * unit(random) - 10.0;
    ASSERT_LE(units(Exp(x), std::exp(x)), 1) << "exp(" << x << ")";
    const double y = i % 2 == 0 ? std::exp(1400.0 * unit(random) - 700.0) : 1.0 + 0.02 * (unit(random) - 0.5);
    ASSERT_LE(units(Log(y), std::log(y)), 1) << "log(" << y << ")";
    differing += Exp(x) != std::exp(x);
  }
  // Both are correctly rounded but for rare arguments.
  EXPECT_LT(differing, 200000 / 500);
}

}  // namespace
}  // namespace moundex
