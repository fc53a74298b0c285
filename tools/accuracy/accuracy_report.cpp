// Measures the closed-form approximations of the groundwater solutions against
// high-precision references and prints the relative errors as Markdown tables:
// erf, the well function W(u) = E1(u), the rectangle function F(alpha, beta), the
// default pit mound and the default well drawdown, and the totals of the stream
// discharge table against the exact integral along the stream. It only measures:
// the program keeps its approximations.

#include <boost/math/constants/constants.hpp>
#include <boost/math/quadrature/exp_sinh.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/expint.hpp>
#include <boost/math/special_functions/owens_t.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "exact_heads.h"
#include "moundex/solutions/stream_discharge.h"
#include "stream_grid.h"

namespace {

using Real = boost::multiprecision::cpp_bin_float_50;
using moundex::WellVariant;

// Carried to 50 decimal digits, so its own rounding stays far below any error measured in double.
const Real ExactPi = boost::math::constants::pi<Real>();

// The difference is taken in 50 digits and only the quotient narrows to double, so two nearly
// equal values still give a meaningful error. The sign is kept: 1.01 against 1 and -1.01 against
// -1 both give +0.01, a magnitude too large. Against an exact zero a wrong value gives INFINITY.
double RelativeError(double approximation, const Real& exact) {
  if (exact == 0) return approximation == 0 ? 0.0 : INFINITY;
  return static_cast<double>((Real(approximation) - exact) / exact);
}

// The double u converts to Real without rounding, so the reference belongs to exactly the argument
// the approximation gets. u must be positive, since E1 is infinite at 0.
Real ExactWellFunction(double u) { return boost::math::expint(1, Real(u)); }

// F(alpha, beta) = integral over 0..1 of erf(alpha/sqrt(tau)) erf(beta/sqrt(tau)) dtau,
// written with tau = sigma^2 so that the integrand is smooth at 0.
Real ExactRectangle(double alpha, double beta) {
  // erf(0) = 0 makes the whole integrand vanish, so the integral is 0 without any quadrature.
  if (alpha == 0 || beta == 0) return 0;
  const Real a(alpha);
  const Real b(beta);
  auto integrand = [&](const Real& sigma) -> Real {
    // The limit at sigma = 0 is 0 because of the factor sigma. It is returned directly because a /
    // sigma would divide by zero there.
    if (sigma == 0) return 0;
    return 2 * sigma * boost::math::erf(a / sigma) * boost::math::erf(b / sigma);
  };
  // The rule may halve its step up to 15 times, and stops sooner once the estimate meets the
  // relative tolerance of 1e-30, far finer than a double can show.
  boost::math::quadrature::tanh_sinh<Real> rule(15);
  return rule.integrate(integrand, Real(0), Real(1), Real(1e-30));
}

// The same F in closed form with exact erf, E1 and Owen's T: a check on the quadrature.
Real ClosedFormRectangle(double alpha, double beta) {
  // Both arguments must be nonzero, because b / a and a / b are formed below. Owen's T has the
  // exponent -h^2 (1 + x^2) / 2; passing h = a sqrt(2) cancels the half and leaves the a^2 that
  // the rectangle function needs.
  const Real a(alpha);
  const Real b(beta);
  const Real ea = boost::math::erf(a);
  const Real eb = boost::math::erf(b);
  const Real w = boost::math::expint(1, a * a + b * b);
  const Real sqrt2 = boost::math::constants::root_two<Real>();
  const Real ga = 4 * boost::math::owens_t(a * sqrt2, b / a);
  const Real gb = 4 * boost::math::owens_t(b * sqrt2, a / b);
  return ea * eb + 4 * a * b / ExactPi * w + 2 / sqrt(ExactPi) * (a * exp(-a * a) * eb + b * exp(-b * b) * ea) -
         2 * (a * a * ga + b * b * gb);
}

// Superposes four rectangle functions, one for each corner of the basin centred on the origin,
// with distances scaled by s = sqrt(4 T t / Sy). With T = 10000, Sy = 0.15 and t = 15, s is 2000;
// for a 200 ft length and x = 200, a1 = 300 / 2000 = 0.15 and a2 = -100 / 2000 = -0.05. F is odd
// in each argument, so outside the basin the terms with a2 subtract. t must be positive, as s is a
// divisor.
Real ExactPitMound(double x, double y, double t) {
  const moundex::RunParameters& p = moundex::runParameters;
  const Real s = sqrt(Real(4) * p.transmissivity * t / p.specificYield);
  const Real a1 = (Real(p.basinLength) / 2 + x) / s;
  const Real a2 = (Real(p.basinLength) / 2 - x) / s;
  const Real b1 = (Real(p.basinWidth) / 2 + y) / s;
  const Real b2 = (Real(p.basinWidth) / 2 - y) / s;
  auto f = [](const Real& a, const Real& b) -> Real {
    // The scaled distances narrow to double here because ExactRectangle takes doubles. The
    // reference is therefore exact for arguments rounded at about 1e-16 relative.
    return ExactRectangle(static_cast<double>(a), static_cast<double>(b));
  };
  const Real sum = f(a1, b1) + f(a1, b2) + f(a2, b1) + f(a2, b2);
  return sum / (4 * Real(p.specificYield)) * p.rechargeRate * t;
}

// u as the program forms it, so that only W(u) and pi are measured.
double DrawdownArgument(double x, double y, double t) {
  // The well stands at (basinLength / 2, basinWidth / 2), not at the origin, so x = y = 0 is not
  // the well itself. With sides of 1 ft the squared distance there is 0.25 + 0.25 = 0.5.
  const moundex::RunParameters& p = moundex::runParameters;
  const double dx = p.basinLength / 2.0 - x;
  const double dy = p.basinWidth / 2.0 - y;
  return (dx * dx + dy * dy) * p.specificYield / (4.0 * p.transmissivity * t);
}

// Negative, because pumping lowers the head. The gallon conversion is the program's own constant,
// so that its value does not count as an error of the well function.
Real ExactWellDrawdown(double x, double y, double t) {
  const moundex::RunParameters& p = moundex::runParameters;
  const Real coefficient = Real(p.dischargeRate) * moundex::GpmToCubicFeetPerDay / (4 * ExactPi * p.transmissivity);
  return -coefficient * ExactWellFunction(DrawdownArgument(x, y, t));
}

void ReportErrorFunction() {
  std::printf("### Error function (Abramowitz and Stegun 7.1.26)\n\n");
  std::printf("| z | ErrorFunction(z) | erf(z) | absolute error | relative error |\n");
  std::printf("|---|---|---|---|---|\n");
  double worst = 0;
  // The sweep records the absolute error, since erf goes to 0 with z and a relative error would be
  // dominated by the smallest arguments. Rounding gathered in z does no harm: both functions get
  // the same z.
  for (double z = 0.0; z <= 6.0; z += 0.001) {
    worst =
        std::fmax(worst, std::fabs(static_cast<double>(Real(moundex::ErrorFunction(z)) - boost::math::erf(Real(z)))));
  }
  for (double z : {0.0, 0.01, 0.05, 0.1, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0}) {
    const double approximation = moundex::ErrorFunction(z);
    const Real exact = boost::math::erf(Real(z));
    const double absolute = static_cast<double>(Real(approximation) - exact);
    std::printf("| %g | %.10f | %.10f | %.1e | ", z, approximation, static_cast<double>(exact), absolute);
    // erf(0) = 0: no relative error there.
    if (z == 0) {
      std::printf("- |\n");
    } else {
      std::printf("%.1e |\n", RelativeError(approximation, exact));
    }
  }
  std::printf("\nLargest absolute error on 0 <= z <= 6 (step 0.001): %.2e.\n\n", worst);
}

void ReportWellFunction() {
  std::printf("### Well function W(u) = E1(u) (Abramowitz and Stegun 5.1.53, 5.1.56)\n\n");
  std::printf("| u | E1(u) | relative error, `Mound` | relative error, `Drawdown` |\n");
  std::printf("|---|---|---|---|\n");
  // Close neighbours such as 0.000999 and 0.001, 20 and 20.5, or 50 and 51 put any jump in the
  // error between them into adjacent rows.
  for (double u : {1e-6, 1e-4, 5e-4, 0.000999, 0.001, 0.01, 0.05, 0.1,  0.3,  0.5, 0.9,
                   1.0,  1.5,  2.0,  5.0,      10.0,  20.0, 20.5, 30.0, 50.0, 51.0}) {
    const Real exact = ExactWellFunction(u);
    std::printf("| %g | %.6e | %.1e | %.1e |\n", u, static_cast<double>(exact),
                RelativeError(moundex::WellFunction(u, WellVariant::Mound), exact),
                RelativeError(moundex::WellFunction(u, WellVariant::Drawdown), exact));
  }
  double seriesWorst = 0, rationalWorst = 0;
  // Steps of 1 % spread the points evenly over the decades, about 700 of them from 0.001 to 1; a
  // fixed step would crowd them towards 1.
  for (double u = 0.001; u <= 1.0; u *= 1.01) {
    seriesWorst = std::fmax(
        seriesWorst,
        std::fabs(static_cast<double>(Real(moundex::WellFunction(u, WellVariant::Drawdown)) - ExactWellFunction(u))));
  }
  // Relative error here, because E1(u) falls off roughly as exp(-u) / u: near u = 50 it is about
  // 4e-24, and an absolute error would look negligible whatever the approximation gave.
  for (double u = 1.0; u <= 50.0; u *= 1.01) {
    rationalWorst = std::fmax(
        rationalWorst, std::fabs(RelativeError(moundex::WellFunction(u, WellVariant::Drawdown), ExactWellFunction(u))));
  }
  std::printf(
      "\nLargest absolute error of the series form on 0.001 <= u <= 1: %.2e; largest "
      "relative error of the rational form on 1 <= u <= 50: %.2e.\n\n",
      seriesWorst, rationalWorst);
}

void ReportRectangleFunction() {
  std::printf("### Rectangle function F(alpha, beta)\n\n");
  std::printf("| alpha | beta | F (quadrature) | relative error |\n");
  std::printf("|---|---|---|---|\n");
  double disagreement = 0;
  // No case has a zero argument, which ClosedFormRectangle could not divide by. Uneven pairs such
  // as {3, 0.1} and {5, 0.5} are there because a long, narrow rectangle weighs the terms
  // differently from a square one.
  const double cases[][2] = {{0.01, 0.01}, {0.05, 0.05}, {0.2, 0.2}, {0.5, 0.5}, {1, 1},      {2, 2},
                             {3, 3},       {0.3, 0.5},   {1, 2},     {0.6, 1.5}, {0.5, 2},    {0.2, 1},
                             {2, 0.05},    {0.05, 1},    {0.01, 1},  {3, 0.1},   {0.1, 0.02}, {5, 0.5}};
  for (const auto& ab : cases) {
    const Real exact = ExactRectangle(ab[0], ab[1]);
    disagreement =
        std::fmax(disagreement, std::fabs(static_cast<double>((ClosedFormRectangle(ab[0], ab[1]) - exact) / exact)));
    std::printf("| %g | %g | %.10f | %.1e |\n", ab[0], ab[1], static_cast<double>(exact),
                RelativeError(moundex::RectangleFunction(ab[0], ab[1]), exact));
  }
  std::printf(
      "\nThe quadrature reference agrees with the closed form evaluated with exact erf, "
      "E1 and Owen's T to %.0e (relative).\n\n",
      disagreement);
}

// Reads the global run, so main must have loaded the defaults and chosen the pit before the call.
// The heading is fixed text and has to be changed together with the defaults it quotes.
void ReportPitMound() {
  std::printf("### Default pit mound (200 ft x 200 ft, 6 ft/day, T = 10000, Sy = 0.15)\n\n");
  std::printf("| t (days) | x (ft) | y (ft) | exact mound (ft) | relative error |\n");
  std::printf("|---|---|---|---|---|\n");
  for (double t : {1.0, 15.0, 90.0}) {
    // Measured from the basin's centre: x = 100 is the edge of the 200 ft basin and (100, 100) its
    // corner. At the edge a2 is 0, so two of the four terms drop out; at the corner only one
    // remains.
    const double points[][2] = {{0, 0},   {50, 0},   {100, 0}, {200, 0},   {300, 0},
                                {400, 0}, {1000, 0}, {50, 50}, {100, 100}, {150, 300}};
    for (const auto& xy : points) {
      const Real exact = ExactPitMound(xy[0], xy[1], t);
      std::printf("| %g | %g | %g | %.6f | %.1e |\n", t, xy[0], xy[1], static_cast<double>(exact),
                  RelativeError(moundex::PitMound(moundex::runParameters, xy[0], xy[1], t), exact));
    }
  }
  std::printf("\n");
}

// Relies on main having switched the global run to a well and applied the well rule. The printed u
// shows which part of the well function's range each row exercises.
void ReportWellDrawdown() {
  std::printf("### Default well drawdown (500 gpm, T = 10000, Sy = 0.15)\n\n");
  std::printf("| t (days) | x (ft) | u | exact drawdown (ft) | relative error |\n");
  std::printf("|---|---|---|---|---|\n");
  for (double t : {1.0, 15.0, 300.0}) {
    for (double x : {0.0, 10.0, 100.0, 400.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
      const Real exact = ExactWellDrawdown(x, 0, t);
      std::printf("| %g | %g | %.3e | %.6f | %.1e |\n", t, x, DrawdownArgument(x, 0, t), static_cast<double>(exact),
                  RelativeError(moundex::WellDrawdown(moundex::runParameters, x, 0, t), exact));
    }
  }
  std::printf("\n");
}

// The table's stations and total as the program forms them for the current run:
// stations y = 0, 25, 50, 100, ... ft (spacing factor 2), the heads as the table
// takes them, the sum of (q(n) + q(n-1)) (y(n) - y(n-1)) and the rule that ends
// the rows.
moundex::StreamTableRows StreamTableSum(double t) {
  const moundex::RunParameters& p = moundex::runParameters;
  // 0.001 rounded to single precision and widened again; plain 0.001 could end a table at a
  // different row.
  constexpr double StopFraction = 0.0010000000474974513;
  moundex::StreamTableRows rows;
  double y = 0;
  double dy = 0;
  double previousDischarge = 0;
  for (;;) {
    // The head is computed before it is appended, so StreamTableHead sees just the heads of the
    // earlier stations; the first call gets an empty list.
    const double head = moundex::StreamTableHead(p, y, t, rows.heads);
    rows.distances.push_back(y);
    rows.heads.push_back(head);
    const double previousY = y;
    y = previousY == 0 ? 25 : 2 * previousY;
    // A trapezoid would take half of the two discharges times dy. The half is left out because the
    // sum counts both sides of y = 0. In the first row dy is 0 and nothing is added.
    rows.total += (head * p.transmissivity + previousDischarge) * dy;
    previousDischarge = head * p.transmissivity;
    dy = y - previousY;
    // Tests what this head would add over the next, longer interval. Written as a negated
    // comparison so that a zero head, or one that is not a number, also ends the loop.
    if (!(std::fabs(p.transmissivity * dy * head) > StopFraction * std::fabs(rows.total))) return rows;
  }
}

// Applies the table's summing rule to exact heads. What then still differs from the integral comes
// from the spacing of the stations and from where the rows end, not from the heads. Fewer than two
// stations give 0.
double ExactSumOverStations(const std::vector<double>& stations, double t) {
  const moundex::RunParameters& p = moundex::runParameters;
  double total = 0;
  for (std::size_t n = 1; n < stations.size(); ++n) {
    total += (accuracy::ExactStreamHead(p, stations[n], t) + accuracy::ExactStreamHead(p, stations[n - 1], t)) *
             p.transmissivity * (stations[n] - stations[n - 1]);
  }
  return total;
}

// Glover's stream depletion of a well pumping Q at a from the stream since t:
// Q erfc(a / sqrt(4 T t / Sy)), the flow the stream loses, for comparison with the
// integral of the heads 1 ft from it.
double WellStreamDepletion(double t) {
  // The distance runs from the well at basinLength / 2, not from the origin: 199.5 ft for a stream
  // at 200 ft and a side of 1 ft. The result is negative, like the integral of drawdowns it is set
  // against, and holds only while the well still pumps.
  const moundex::RunParameters& p = moundex::runParameters;
  const double fromWell = p.siteDistance - p.basinLength / 2;
  const double rate = p.dischargeRate * moundex::GpmToCubicFeetPerDay;
  return -rate * std::erfc(fromWell / std::sqrt(4 * p.transmissivity * t / p.specificYield));
}

// One table to measure: what differs from the default run. A time beyond periodEnd exercises the
// recovery after the source has stopped.
struct StreamCase {
  moundex::SourceKind source;
  double siteDistance;
  double time;
  double periodEnd;
};

void ReportStreamDischarge() {
  std::printf("### Stream discharge table: total against the integral along the stream\n\n");
  std::printf(
      "| source | stream at (ft) | t (days) | end of period (days) | rows | last station (ft) | "
      "table total (cu ft/day) | exact integral (cu ft/day) | relative error | "
      "from stations and sum | from heads |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  using moundex::DischargeWell;
  using moundex::RechargePit;
  const StreamCase cases[] = {
      {RechargePit, 200, 15, 15},   {RechargePit, 200, 15, 20},     {RechargePit, 200, 30, 20},
      {RechargePit, 200, 45, 20},   {RechargePit, 150, 15, 15},     {RechargePit, 400, 15, 15},
      {RechargePit, 800, 15, 15},   {RechargePit, 1600, 15, 15},    {RechargePit, 200, 1, 15},
      {RechargePit, 200, 90, 90},   {DischargeWell, 200, 15, 15},   {DischargeWell, 50, 15, 15},
      {DischargeWell, 500, 15, 15}, {DischargeWell, 1000, 15, 15},  {DischargeWell, 2000, 15, 15},
      {DischargeWell, 200, 1, 15},  {DischargeWell, 200, 300, 300}, {DischargeWell, 200, 30, 20},
  };
  double worstDepletionGap = 0;
  for (const StreamCase& c : cases) {
    // Every case starts from fresh defaults, so nothing carries over from the one before. The
    // source kind is in place before the well rule is applied.
    moundex::LoadDefaults();
    moundex::RunParameters& p = moundex::runParameters;
    p.sourceKind = c.source;
    p.siteOption = moundex::StreamInVicinity;
    moundex::ApplyWellRule(moundex::runParameters);
    p.siteDistance = c.siteDistance;
    p.periodEnd = c.periodEnd;
    const moundex::StreamTableRows table = StreamTableSum(c.time);
    const double exact = accuracy::ExactStreamIntegral(p, c.time);
    // Splits the table's error in two parts that add up. If the integral were 100, the exact
    // station sum 103 and the table 104, the error of 4 % would be 3 % from stations and sum and 1
    // % from the heads.
    const double exactHeadsAtStations = ExactSumOverStations(table.distances, c.time);
    // Glover's formula assumes pumping up to t, so the well observed at 30 days after a 20-day
    // period is left out.
    if (c.source == DischargeWell && c.time <= c.periodEnd) {
      const double depletion = WellStreamDepletion(c.time);
      worstDepletionGap = std::fmax(worstDepletionGap, std::fabs((exact - depletion) / depletion));
    }
    std::printf("| %s | %g | %g | %g | %d | %g | %.5e | %.5e | %.1e | %.1e | %.1e |\n",
                c.source == RechargePit ? "pit" : "well", c.siteDistance, c.time, c.periodEnd,
                static_cast<int>(table.distances.size()), table.distances.back(), table.total, exact,
                (table.total - exact) / exact, (exactHeadsAtStations - exact) / exact,
                (table.total - exactHeadsAtStations) / exact);
  }
  std::printf(
      "\nHeads 1 ft from the stream at the stations of the default pit's table (t = 15 days), and the "
      "same exact heads once more as the closed form's difference of mounds in 50-digit arithmetic:\n\n");
  std::printf(
      "| y (ft) | head (ft) | exact head (ft) | relative error | 50-digit closed form |\n|---|---|---|---|---|\n");
  // The loop above leaves its last case, a well, in the global run, so the defaults are loaded
  // again before the pit is chosen.
  moundex::LoadDefaults();
  moundex::runParameters.sourceKind = RechargePit;
  moundex::runParameters.siteOption = moundex::StreamInVicinity;
  for (const double y : StreamTableSum(15).distances) {
    // 199 and 201 lie 1 ft on either side of a stream at 200 ft. ExactStreamHead reads the
    // distance from the run instead, so these constants must follow the default site distance.
    const double head = moundex::PointHeight(moundex::runParameters, 199, y, 201, 15);
    const double exactHead = accuracy::ExactStreamHead(moundex::runParameters, y, 15);
    std::printf("| %g | %.6f | %.6f | %.1e | %.6e |\n", y, head, exactHead, (head - exactHead) / exactHead,
                accuracy::DirectStreamHead(moundex::runParameters, y, 15));
  }
  std::printf(
      "\nFor the wells pumping until t, the exact integral of the heads 1 ft from the stream "
      "is within %.1e of Glover's stream depletion Q erfc(a / sqrt(4 T t / Sy)).\n\n",
      worstDepletionGap);
}

}  // namespace

int main(int argc, char** argv) {
  // With a path after --dump only the grid report runs, and its raw rows go to that path. Without
  // the path the option is passed over and the full report is printed.
  if (argc > 2 && std::string(argv[1]) == "--dump") {
    accuracy::ReportStreamGrid(argv[2]);
    return 0;
  }
  moundex::LoadDefaults();
  moundex::runParameters.sourceKind = moundex::RechargePit;
  moundex::runParameters.siteOption = moundex::NoStream;
  ReportErrorFunction();
  ReportWellFunction();
  ReportRectangleFunction();
  ReportPitMound();
  // The pit tables must be printed before this switch, since all the reports share the one global
  // run. ReportStreamDischarge loads the defaults for itself.
  moundex::runParameters.sourceKind = moundex::DischargeWell;
  moundex::ApplyWellRule(moundex::runParameters);
  ReportWellDrawdown();
  ReportStreamDischarge();
  accuracy::ReportStreamGrid(nullptr);
  return 0;
}
