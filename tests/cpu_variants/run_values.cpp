// Prints the value texts of a fixed set of runs as the run file writes them,
// one a line, for the check that every processor variant gives the same texts
// (tests/external/cpu_variants_test.cpp). Its argument is the number of runs;
// each is drawn from a fixed seed: a pit or a well, each site option, a point
// before and after the end of the period.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"

namespace {

moundex::RunParameters DrawnRun(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  moundex::RunParameters p;
  p.sourceKind = unit(random) < 0.5 ? moundex::DischargeWell : moundex::RechargePit;
  const int sites[] = {moundex::NoStream, moundex::StreamInVicinity, moundex::ImpermeableBoundary};
  p.siteOption = sites[static_cast<int>(unit(random) * 3) % 3];
  p.rechargeRate = 0.1 + 5.0 * unit(random);
  p.dischargeRate = 10.0 + 2000.0 * unit(random);
  p.transmissivity = 100.0 + 50000.0 * unit(random);
  p.specificYield = 0.01 + 0.3 * unit(random);
  p.periodEnd = 1.0 + 100.0 * unit(random);
  p.basinWidth = p.sourceKind == moundex::DischargeWell ? 1.0 : 10.0 + 500.0 * unit(random);
  p.basinLength = p.sourceKind == moundex::DischargeWell ? 1.0 : 10.0 + 500.0 * unit(random);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::string text;
  for (long run = 0; run < runs; ++run) {
    const moundex::RunParameters p = DrawnRun(random);
    const double siteDistance = 50.0 + 3000.0 * unit(random);
    for (int point = 0; point < 20; ++point) {
      const double x = siteDistance * unit(random);
      const double y = point % 4 == 0 ? 0.0 : 200.0 * unit(random);
      const double t = 0.5 + 2.0 * p.periodEnd * unit(random);
      moundex::AppendNumberText(text, moundex::PointHeight(p, x, y, 2.0 * siteDistance - x, t));
      text += '\n';
    }
    std::fputs(text.c_str(), stdout);
    text.clear();
  }
  return 0;
}
