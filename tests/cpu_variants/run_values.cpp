// Prints the value texts of a fixed set of runs as the run file writes them,
// one a line, for the check that every processor variant gives the same texts
// (tests/external/cpu_variants_test.cpp). Its argument is the number of runs;
// each is drawn from a fixed seed: a pit or a well, each site option, a point
// before and after the end of the period.
#include <cmath>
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

// "profile pit" or "profile well": the 4000 heights of the NumPy peer's profile
// (bench/numpy_peer.py), one a line with 17 digits.
int PrintPeerProfile(const std::string& kind) {
  moundex::RunParameters p;
  moundex::SetDefaults(p);
  p.sourceKind = kind == "well" ? moundex::DischargeWell : moundex::RechargePit;
  p.siteOption = kind == "well" ? moundex::ImpermeableBoundary : moundex::StreamInVicinity;
  if (p.sourceKind == moundex::DischargeWell) p.basinWidth = p.basinLength = 1;
  const double reach = 200.0 / std::cos(30.0 * moundex::DegreesToRadians);
  for (int i = 0; i < 4000; ++i) {
    const double d = reach * i / 4000;
    const double x = d * std::cos(30.0 * moundex::DegreesToRadians);
    const double y = d * std::sin(30.0 * moundex::DegreesToRadians);
    std::printf("%.17g\n", moundex::PointHeight(p, x, y, 2.0 * 200.0 - x, 30.0));
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "profile") return PrintPeerProfile(argv[2]);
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
