// The cost of the accurate solution (solutions/accurate_solution.h): a pit value
// and a well value, a profile of 4000 values and a 200 x 200 plan grid, each on
// one core, beside the written method's PointHeight for the same points.

#include <benchmark/benchmark.h>

#include <cmath>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/groundwater.h"

namespace {

using moundex::RunParameters;

// The default run of the program with this source and site, as a record of the
// benchmark's own.
RunParameters DefaultRun(int sourceKind, int siteOption) {
  RunParameters run;
  moundex::SetDefaults(run);
  run.sourceKind = sourceKind;
  run.siteOption = siteOption;
  if (sourceKind == moundex::DischargeWell) run.basinLength = run.basinWidth = 1;
  return run;
}

// One value at (x, y) with the image at 2 D - x, at t days.
void BM_AccuratePointHeight(benchmark::State& state, int sourceKind, int siteOption, double x, double y, double t) {
  const RunParameters run = DefaultRun(sourceKind, siteOption);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(moundex::AccuratePointHeight(run, x, y, 2 * run.siteDistance - x, t));
  }
}
void BM_WrittenPointHeight(benchmark::State& state, int sourceKind, int siteOption, double x, double y, double t) {
  const RunParameters run = DefaultRun(sourceKind, siteOption);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(moundex::PointHeight(run, x, y, 2 * run.siteDistance - x, t));
  }
}

constexpr int Pit = moundex::RechargePit;
constexpr int Well = moundex::DischargeWell;
constexpr int NoStream = moundex::NoStream;
constexpr int Stream = moundex::StreamInVicinity;
// 100 ft at 30 degrees from the length axis.
const double OffAxisX = 100 * std::cos(M_PI / 6);
const double OffAxisY = 100 * std::sin(M_PI / 6);

BENCHMARK_CAPTURE(BM_AccuratePointHeight, pit_axis, Pit, NoStream, 150.0, 0.0, 15.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AccuratePointHeight, pit_off_axis, Pit, NoStream, OffAxisX, OffAxisY, 15.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AccuratePointHeight, pit_stream_after_period, Pit, Stream, OffAxisX, OffAxisY, 30.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AccuratePointHeight, pit_stream, Pit, Stream, OffAxisX, OffAxisY, 15.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WrittenPointHeight, pit_stream, Pit, Stream, OffAxisX, OffAxisY, 15.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AccuratePointHeight, well_axis, Well, NoStream, 100.0, 0.0, 15.0);
BENCHMARK_CAPTURE(BM_AccuratePointHeight, well_stream_after_period, Well, Stream, 100.0, 0.0, 30.0);
BENCHMARK_CAPTURE(BM_WrittenPointHeight, well_stream_after_period, Well, Stream, 100.0, 0.0, 30.0);

// A profile of 4000 values: 40 output times (1 to 40 days, recharge or pumping
// until 20) by 100 distances (0 to 990 ft at 30 degrees), beside a stream at 2000 ft.
void BM_AccurateProfile(benchmark::State& state, int sourceKind) {
  RunParameters run = DefaultRun(sourceKind, Stream);
  run.siteDistance = 2000;
  run.periodEnd = 20;
  const double c = std::cos(M_PI / 6);
  const double s = std::sin(M_PI / 6);
  for (auto _ : state) {
    double sum = 0;
    for (int k = 1; k <= 40; ++k) {
      for (int i = 0; i < 100; ++i) {
        const double d = 10.0 * i;
        sum += moundex::AccuratePointHeight(run, d * c, d * s, 2 * run.siteDistance - d * c, k);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK_CAPTURE(BM_AccurateProfile, pit, Pit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AccurateProfile, well, Well)->Unit(benchmark::kMillisecond);

// A 200 x 200 plan grid at 15 days: 2000 ft along the length axis towards the
// stream at 1000 ft (the near side, up to the stream) by 2000 ft across.
void BM_AccurateMap(benchmark::State& state, int sourceKind) {
  RunParameters run = DefaultRun(sourceKind, Stream);
  run.siteDistance = 1000;
  for (auto _ : state) {
    double sum = 0;
    for (int row = 0; row < 200; ++row) {
      const double y = -1000 + 10.0 * row;
      for (int col = 0; col < 200; ++col) {
        const double x = -1000 + 10.0 * col;
        sum += moundex::AccuratePointHeight(run, x, y, 2 * run.siteDistance - x, 15);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK_CAPTURE(BM_AccurateMap, pit, Pit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AccurateMap, well, Well)->Unit(benchmark::kMillisecond);

// The stream table's accurate total and the time the mound reaches the surface.
void BM_AccurateTotalStreamDischarge(benchmark::State& state, int sourceKind) {
  const RunParameters run = DefaultRun(sourceKind, Stream);
  for (auto _ : state) benchmark::DoNotOptimize(moundex::AccurateTotalStreamDischarge(run, 15));
}
BENCHMARK_CAPTURE(BM_AccurateTotalStreamDischarge, pit, Pit)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AccurateTotalStreamDischarge, well, Well)->Unit(benchmark::kMicrosecond);

void BM_AccurateTimeMoundReachesSurface(benchmark::State& state, int siteOption) {
  RunParameters run = DefaultRun(Pit, siteOption);
  run.depthOrThickness = 10;
  for (auto _ : state) benchmark::DoNotOptimize(moundex::AccurateTimeMoundReachesSurface(run));
}
BENCHMARK_CAPTURE(BM_AccurateTimeMoundReachesSurface, no_stream, NoStream)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AccurateTimeMoundReachesSurface, stream, Stream)->Unit(benchmark::kMicrosecond);

}  // namespace
