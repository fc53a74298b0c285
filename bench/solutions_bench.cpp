// The cost of the closed-form solutions against their floors. Each BM_<Function>/<case>
// has a BM_<Function>Floor/<case> that makes only the exp, log and sqrt calls the
// function needs, replayed from an array of the arguments it passes, so the ratio
// of the two is the overhead of everything else (polynomials, divisions,
// branches, calls).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/exp_log.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/point_lanes.h"

namespace {

using moundex::WellVariant;

void UseDefaultRun(int sourceKind, int siteOption) {
  moundex::ResetProgramRecords();
  moundex::LoadDefaults();
  moundex::runParameters.sourceKind = sourceKind;
  moundex::runParameters.siteOption = siteOption;
  moundex::ApplyWellRule(moundex::runParameters);
}

// The transcendental calls one evaluation makes, with their arguments.
struct Calls {
  // Sized for the dearest case, four pit responses off the axis. Each has at most 4 error
  // functions and 4 rectangles of 1 + 12 exps, so 56 exps, or 224 in all; the logs reach at most 4
  // x 4 = 16, which fills their array, and the square roots 4.
  std::array<double, 256> exps{};
  std::array<double, 16> logs{};
  std::array<double, 8> sqrts{};
  int expCount = 0;
  int logCount = 0;
  int sqrtCount = 0;
  // at() throws when an array is full, so a longer sequence of calls stops the benchmark instead
  // of writing past the end.
  void Exp(double a) { exps.at(expCount++) = a; }
  void Log(double a) { logs.at(logCount++) = a; }
  void Sqrt(double a) { sqrts.at(sqrtCount++) = a; }
};

// The abscissas of six-point Gauss-Legendre quadrature on -1 to 1. The weights are left out
// because they only multiply results and need no exp, log or sqrt.
constexpr double GaussNodes[6] = {0.238619186, 0.661209386, 0.932469514, -0.932469514, -0.661209386, -0.238619186};

// Records one log, one exp or nothing: a series for small u, a rational form up to the cutoff, no
// call beyond it.
void AddWellFunction(Calls& calls, double u, WellVariant variant) {
  const double rationalFrom = 1.0;
  const double cutoff = variant == WellVariant::Mound ? 20.0 : 50.0;
  // The variants differ at exactly u = 1: Mound takes the exp there, Drawdown still takes the log.
  const bool series = variant == WellVariant::Mound ? u < rationalFrom : u <= rationalFrom;
  if (series) {
    calls.Log(u);
  } else if (u <= cutoff) {
    calls.Exp(u);
  }
}

// A rectangle function whose argument terms are already known: the Owen integrals
// take their exponentials from those terms.
void AddRectangleFromTerms(Calls& calls, double alpha, double beta) {
  if (alpha == 0.0 || beta == 0.0) return;
  AddWellFunction(calls, alpha * alpha + beta * beta, WellVariant::Mound);
}

// The terms of one argument: exp(-z^2) for the error function, exp(-(c z)^2) at
// each node of the Owen integral.
void AddRectangleTerms(Calls& calls, double z) {
  if (z == 0.0) return;
  calls.Exp(-(z * z));
  for (double node : GaussNodes) {
    const double cz = (node + 1.0) * z / 2.0;
    calls.Exp(-(cz * cz));
  }
}

void AddPitMound(Calls& calls, double x, double y, double t) {
  const moundex::RunParameters& p = moundex::runParameters;
  const double s2 = 4.0 * p.transmissivity * t / p.specificYield;
  calls.Sqrt(s2);
  const double s = std::sqrt(s2);
  const double a1 = (p.basinLength / 2.0 + x) / s, a2 = (p.basinLength / 2.0 - x) / s;
  const double b1 = (p.basinWidth / 2.0 + y) / s, b2 = (p.basinWidth / 2.0 - y) / s;
  AddRectangleTerms(calls, a1);
  AddRectangleTerms(calls, a2);
  AddRectangleTerms(calls, b1);
  AddRectangleFromTerms(calls, a1, b1);
  AddRectangleFromTerms(calls, a2, b1);
  if (y != 0.0) {
    AddRectangleTerms(calls, b2);
    AddRectangleFromTerms(calls, a1, b2);
    AddRectangleFromTerms(calls, a2, b2);
  }
}

void AddWellDrawdown(Calls& calls, double x, double y, double t) {
  const moundex::RunParameters& p = moundex::runParameters;
  const double dx = p.basinLength / 2.0 - x, dy = p.basinWidth / 2.0 - y;
  // u needs only the squared distance, so no square root is recorded. The distance is measured
  // from (basinLength / 2, basinWidth / 2), not from the origin.
  AddWellFunction(calls, (dx * dx + dy * dy) * p.specificYield / (4.0 * p.transmissivity * t), WellVariant::Drawdown);
}

void AddSourceResponse(Calls& calls, double x, double y, double t) {
  if (moundex::runParameters.sourceKind == moundex::DischargeWell) {
    AddWellDrawdown(calls, x, y, t);
  } else {
    AddPitMound(calls, x, y, t);
  }
}

// The dearest case: a stream and a time past the end of the period, four responses.
void AddPointHeightWithStreamAfterPeriod(Calls& calls, double x, double y, double xi, double t) {
  // t must be later than periodEnd: a pit response divides by the square root of a multiple of t2,
  // and a well response by a multiple of t2 itself.
  const double t2 = t - moundex::runParameters.periodEnd;
  // The point and its image, each at both times. How the four are added or subtracted doesn't
  // matter here, since that makes no recorded call.
  AddSourceResponse(calls, x, y, t);
  AddSourceResponse(calls, xi, y, t);
  AddSourceResponse(calls, xi, y, t2);
  AddSourceResponse(calls, x, y, t2);
}

// Replays the recorded arguments through the exp and log the solutions use and
// through sqrt. The arrays are read on every pass: their addresses escape and
// memory is clobbered after each pass, so the compiler can neither fold a call
// into a constant nor hoist it out of the loop; each result is kept.
void RunFloor(benchmark::State& state, const Calls& calls) {
  const double* exps = calls.exps.data();
  const double* logs = calls.logs.data();
  const double* sqrts = calls.sqrts.data();
  for (auto _ : state) {
    benchmark::DoNotOptimize(exps);
    benchmark::DoNotOptimize(logs);
    benchmark::DoNotOptimize(sqrts);
    // Calls are replayed grouped by kind, not interleaved as they were recorded.
    for (int i = 0; i < calls.expCount; ++i) {
      double result = moundex::Exp(exps[i]);
      benchmark::DoNotOptimize(result);
    }
    for (int i = 0; i < calls.logCount; ++i) {
      double result = moundex::Log(logs[i]);
      benchmark::DoNotOptimize(result);
    }
    for (int i = 0; i < calls.sqrtCount; ++i) {
      double result = std::sqrt(sqrts[i]);
      benchmark::DoNotOptimize(result);
    }
    benchmark::ClobberMemory();
  }
  // Calls in one pass, not summed over the iterations, and set after the timed loop.
  state.counters["exp"] = calls.expCount;
  state.counters["log"] = calls.logCount;
  state.counters["sqrt"] = calls.sqrtCount;
}

// A profile point 100 ft out at 30 degrees, off the length axis.
constexpr double OffAxisX = 86.60254037844386;
// Not zero, so a pit mound here goes through all four rectangles.
constexpr double OffAxisY = 50.0;
// Mirrors x in the line x = 200: 86.60 becomes 313.40, and a point on the line is its own image.
constexpr double StreamImage(double x) { return 2.0 * 200.0 - x; }

void BM_RectangleFunction(benchmark::State& state, double alpha, double beta) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(alpha);
    benchmark::DoNotOptimize(beta);
    benchmark::DoNotOptimize(moundex::RectangleFunction(alpha, beta));
  }
}
void BM_RectangleFunctionFloor(benchmark::State& state, double alpha, double beta) {
  Calls calls;
  AddRectangleTerms(calls, alpha);
  AddRectangleTerms(calls, beta);
  AddRectangleFromTerms(calls, alpha, beta);
  RunFloor(state, calls);
}
BENCHMARK_CAPTURE(BM_RectangleFunction, series, 0.4, 0.3);
BENCHMARK_CAPTURE(BM_RectangleFunctionFloor, series, 0.4, 0.3);
BENCHMARK_CAPTURE(BM_RectangleFunction, rational, 1.5, 0.8);
BENCHMARK_CAPTURE(BM_RectangleFunctionFloor, rational, 1.5, 0.8);

void BM_PitMound(benchmark::State& state, double x, double y) {
  UseDefaultRun(moundex::RechargePit, moundex::NoStream);
  double t = 15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(moundex::PitMound(moundex::runParameters, x, y, t));
  }
}
void BM_PitMoundFloor(benchmark::State& state, double x, double y) {
  UseDefaultRun(moundex::RechargePit, moundex::NoStream);
  Calls calls;
  // The run, the point and the time must stay those of BM_PitMound, or the ratio of the two means
  // nothing.
  AddPitMound(calls, x, y, 15);
  RunFloor(state, calls);
}
BENCHMARK_CAPTURE(BM_PitMound, axis, 150.0, 0.0);
BENCHMARK_CAPTURE(BM_PitMoundFloor, axis, 150.0, 0.0);
BENCHMARK_CAPTURE(BM_PitMound, off_axis, OffAxisX, OffAxisY);
BENCHMARK_CAPTURE(BM_PitMoundFloor, off_axis, OffAxisX, OffAxisY);

void BM_WellDrawdown(benchmark::State& state, double x) {
  UseDefaultRun(moundex::DischargeWell, moundex::NoStream);
  double y = 0, t = 15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(moundex::WellDrawdown(moundex::runParameters, x, y, t));
  }
}
void BM_WellDrawdownFloor(benchmark::State& state, double x) {
  UseDefaultRun(moundex::DischargeWell, moundex::NoStream);
  Calls calls;
  AddWellDrawdown(calls, x, 0, 15);
  RunFloor(state, calls);
}
BENCHMARK_CAPTURE(BM_WellDrawdown, series, 100.0);
BENCHMARK_CAPTURE(BM_WellDrawdownFloor, series, 100.0);
// Thirty times the distance makes u about 900 times larger. Which branch a distance takes also
// depends on the default transmissivity and specific yield, so a change of defaults can move a
// case to another branch.
BENCHMARK_CAPTURE(BM_WellDrawdown, rational, 3000.0);
BENCHMARK_CAPTURE(BM_WellDrawdownFloor, rational, 3000.0);

void BM_PointHeight(benchmark::State& state, int sourceKind, double x, double y) {
  UseDefaultRun(sourceKind, moundex::StreamInVicinity);
  // The image is worked out before the loop and isn't timed. The case name holds only while t is
  // past the default periodEnd.
  double xi = StreamImage(x), t = 30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(xi);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(moundex::PointHeight(moundex::runParameters, x, y, xi, t));
  }
}
void BM_PointHeightFloor(benchmark::State& state, int sourceKind, double x, double y) {
  UseDefaultRun(sourceKind, moundex::StreamInVicinity);
  Calls calls;
  AddPointHeightWithStreamAfterPeriod(calls, x, y, StreamImage(x), 30);
  RunFloor(state, calls);
}
BENCHMARK_CAPTURE(BM_PointHeight, pit_stream_after_period, int{moundex::RechargePit}, OffAxisX, OffAxisY);
BENCHMARK_CAPTURE(BM_PointHeightFloor, pit_stream_after_period, int{moundex::RechargePit}, OffAxisX, OffAxisY);
// A well response makes at most one call, so this floor has at most 4 calls where the pit's can
// have 224.
BENCHMARK_CAPTURE(BM_PointHeight, well_stream_after_period, int{moundex::DischargeWell}, OffAxisX, OffAxisY);
BENCHMARK_CAPTURE(BM_PointHeightFloor, well_stream_after_period, int{moundex::DischargeWell}, OffAxisX, OffAxisY);

}  // namespace

// The 4000-point profile of the NumPy peer (bench/numpy_peer.py): the default
// run, a stream (or boundary) 200 ft out, points at 30 degrees up to the line,
// t = 30 days after a period that ended at 15. One point at a time through
// PointHeight, and the same points in the lanes the processor has.
namespace {

constexpr int PeerPoints = 4000;

struct PeerProfile {
  std::vector<double> x, y, xi, t;
  PeerProfile() {
    // The distance along the 30 degree ray at which x reaches 200, about 230.94.
    const double reach = 200.0 / std::cos(30.0 * moundex::DegreesToRadians);
    for (int i = 0; i < PeerPoints; ++i) {
      // reach is a double and is multiplied first, so there is no integer division. Point 2000 has
      // d = 115.47, x = 100 and xi = 300; the last point stops just short of the line, at x =
      // 199.95.
      const double d = reach * i / PeerPoints;
      x.push_back(d * std::cos(30.0 * moundex::DegreesToRadians));
      y.push_back(d * std::sin(30.0 * moundex::DegreesToRadians));
      xi.push_back(2.0 * 200.0 - x.back());
      t.push_back(30.0);
    }
  }
};

void UsePeerRun(int sourceKind, int siteOption) {
  UseDefaultRun(sourceKind, siteOption);
  // Set after UseDefaultRun, which would otherwise put the defaults back. With t = 30 this leaves
  // 15 days since the end of the period.
  moundex::runParameters.siteDistance = 200;
  moundex::runParameters.periodEnd = 15;
}

void BM_PeerProfile(benchmark::State& state, int sourceKind, int siteOption) {
  UsePeerRun(sourceKind, siteOption);
  const PeerProfile profile;
  std::vector<double> heights(PeerPoints);
  for (auto _ : state) {
    for (int i = 0; i < PeerPoints; ++i) {
      heights[i] =
          moundex::PointHeight(moundex::runParameters, profile.x[i], profile.y[i], profile.xi[i], profile.t[i]);
    }
    // Letting the buffer's address escape and then clobbering memory makes the stores count as
    // used, so they can't be dropped.
    benchmark::DoNotOptimize(heights.data());
    benchmark::ClobberMemory();
  }
  state.counters["points"] = PeerPoints;
}

void BM_PeerProfileLanes(benchmark::State& state, int sourceKind, int siteOption) {
  UsePeerRun(sourceKind, siteOption);
  const PeerProfile profile;
  std::vector<double> heights(PeerPoints);
  // The batch points into the profile's vectors, so the profile must outlive it and stay
  // unchanged.
  const moundex::PointBatch batch{profile.x.data(), profile.y.data(), profile.xi.data(), profile.t.data(), PeerPoints};
  for (auto _ : state) {
    moundex::PointHeights(moundex::runParameters, batch, heights.data());
    benchmark::DoNotOptimize(heights.data());
    benchmark::ClobberMemory();
  }
  state.counters["points"] = PeerPoints;
  // Recorded because the width depends on the processor, and timings of different widths aren't
  // comparable.
  state.counters["lanes"] = moundex::PointLaneWidth();
}

// A time covers the whole profile: 400 microseconds would be 0.1 for each point.
BENCHMARK_CAPTURE(BM_PeerProfile, pit_stream, int{moundex::RechargePit}, int{moundex::StreamInVicinity})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PeerProfileLanes, pit_stream, int{moundex::RechargePit}, int{moundex::StreamInVicinity})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PeerProfile, well_boundary, int{moundex::DischargeWell}, int{moundex::ImpermeableBoundary})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PeerProfileLanes, well_boundary, int{moundex::DischargeWell}, int{moundex::ImpermeableBoundary})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
