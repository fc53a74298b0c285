// The plan map of a run: the 200 x 200 grid of heights alone, and the whole
// picture (grid, colour field, contours, labels and the PNG), for a pit by a
// stream after the end of its recharge, where every node needs four source
// responses.
#include <benchmark/benchmark.h>

#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/commands/map/plan_map.h"
#include "moundex/solutions/plan_heights.h"

namespace {

moundex::RunParameters StreamPitAfterRecharge() {
  moundex::RunParameters p;
  moundex::SetDefaults(p);
  p.sourceKind = moundex::RechargePit;
  p.siteOption = moundex::StreamInVicinity;
  p.periodEnd = 10;
  return p;
}

constexpr double Time = 15;

// Argument 0: the written method; 1: the accurate solution, the map's default.
moundex::PlanMethod MethodOf(const benchmark::State& state) {
  return state.range(0) == 0 ? moundex::PlanMethod::Written : moundex::PlanMethod::Accurate;
}

void BM_PlanHeights200(benchmark::State& state) {
  const moundex::RunParameters p = StreamPitAfterRecharge();
  const moundex::PlanGrid grid = moundex::SquarePlanGrid(moundex::DefaultPlanHalfExtent(p), 200);
  for (auto _ : state) {
    std::vector<double> heights = moundex::PlanHeights(p, grid, Time, MethodOf(state));
    benchmark::DoNotOptimize(heights.data());
  }
  state.counters["nodes"] = 200 * 200;
}
BENCHMARK(BM_PlanHeights200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlanMap200(benchmark::State& state) {
  const moundex::RunParameters p = StreamPitAfterRecharge();
  const moundex::PlanGrid grid = moundex::SquarePlanGrid(moundex::DefaultPlanHalfExtent(p), 200);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<double> heights = moundex::PlanHeights(p, grid, Time, MethodOf(state));
    const moundex::PlanMapPicture picture = moundex::DrawPlanMap(p, grid, heights, Time, std::nullopt, "BENCH");
    bytes = picture.png.size();
    benchmark::DoNotOptimize(picture.png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PlanMap200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
