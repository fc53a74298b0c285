// A grid of runs drawn at random with a fixed seed: pits and wells beside a
// stream over the ranges an engineer works in. Each run has one output time,
// between a tenth of its period and ten times it, so that every run is a few
// keys to type. For every table the total is compared with the exact heads
// summed over the table's own stations and with the exact integral along the
// stream, as the tables stood before the noise rule and as they stand now.
#include "stream_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exact_heads.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/stream_discharge.h"

namespace accuracy {
namespace {

using moundex::RunParameters;

constexpr unsigned long long GridSeed = 20261225;
constexpr int GridRuns = 4000;
constexpr double SpacingFactor = 2;

double ThreeDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return std::stod(text);
}

class Draw {
 public:
  double LogUniform(double low, double high) {
    std::uniform_real_distribution<double> u(std::log(low), std::log(high));
    return ThreeDigits(std::exp(u(engine_)));
  }
  double Uniform(double low, double high) {
    std::uniform_real_distribution<double> u(low, high);
    return u(engine_);
  }

 private:
  std::mt19937_64 engine_{GridSeed};
};

struct GridRun {
  RunParameters p;
  double t = 0;
};

std::vector<GridRun> DrawRuns() {
  Draw draw;
  std::vector<GridRun> runs;
  for (int n = 0; n < GridRuns; ++n) {
    GridRun run;
    RunParameters& p = run.p;
    moundex::SetDefaults(p);
    p.sourceKind = n % 2 == 0 ? moundex::RechargePit : moundex::DischargeWell;
    p.siteOption = moundex::StreamInVicinity;
    p.calculateMoundProfile = "NO";
    p.rechargeRate = draw.LogUniform(0.1, 20);
    p.dischargeRate = draw.LogUniform(10, 5000);
    p.transmissivity = draw.LogUniform(100, 100000);
    p.specificYield = std::max(0.01, std::round(draw.Uniform(0.01, 0.35) * 100) / 100);
    p.siteDistance = draw.LogUniform(50, 5000);
    p.basinWidth = draw.LogUniform(10, 2000);
    p.basinLength = draw.LogUniform(10, 2000);
    // The checks want the stream beyond the basin's half length.
    while (p.basinLength / 2 >= p.siteDistance) p.basinLength = ThreeDigits(p.basinLength / 2);
    if (p.sourceKind == moundex::DischargeWell) p.basinWidth = p.basinLength = 1;
    p.periodEnd = draw.LogUniform(1, 365);
    run.t = ThreeDigits(p.periodEnd * std::pow(10.0, draw.Uniform(-1, 1)));
    p.beginningTime = p.finalTime = p.timeIncrement = run.t;
    runs.push_back(run);
  }
  return runs;
}

}  // namespace

void ReportStreamGrid(const char* dumpPath) {
  std::FILE* dump = dumpPath ? std::fopen(dumpPath, "w") : nullptr;
  const std::vector<GridRun> runs = DrawRuns();
  int index = 0;
  for (const GridRun& run : runs) {
    const RunParameters& p = run.p;
    const double exactIntegral = ExactStreamIntegral(p, run.t);
    double y = 0;
    int rows = 0;
    double total = 0, dy = 0, previous = 0;
    for (;;) {
      const double head = moundex::PointHeight(p, p.siteDistance - 1, y, p.siteDistance + 1, run.t);
      const double exact = ExactStreamHead(p, y, run.t);
      if (dump) {
        std::fprintf(dump, "%d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", index,
                     p.sourceKind, p.rechargeRate, p.dischargeRate, p.transmissivity, p.specificYield,
                     p.siteDistance, p.basinWidth, p.basinLength, p.periodEnd, run.t, y, head, exact);
      }
      ++rows;
      const double previousY = y;
      y = previousY == 0 ? 100 * SpacingFactor / 8 : SpacingFactor * previousY;
      total += (head * p.transmissivity + previous) * dy;
      previous = head * p.transmissivity;
      dy = y - previousY;
      if (!(std::fabs(p.transmissivity * dy * head) > 0.0010000000474974513 * std::fabs(total))) break;
      if (rows > 60) break;
    }
    if (dump) std::fprintf(dump, "T %d %.17g %.17g\n", index, total, exactIntegral);
    ++index;
  }
  if (dump) std::fclose(dump);
}

}  // namespace accuracy
