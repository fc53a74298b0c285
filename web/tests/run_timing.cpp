// The time of one 4000-value run (a recharge pit without a stream, 800 output
// times of 5 distances), computed into a value store with nothing drawn: built
// natively and for node, for the figures in docs/web.md.
#include <chrono>
#include <cstdio>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

int main() {
  moundex::RunParameters run;
  moundex::SetDefaults(run);
  run.sourceKind = moundex::RechargePit;
  run.siteOption = moundex::NoStream;
  run.beginningTime = 1;
  run.finalTime = 800;
  run.timeIncrement = 1;
  moundex::ApplyPitRule(run);
  static moundex::ResultGrid store;
  constexpr int Runs = 200;
  double checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  int values = 0;
  for (int i = 0; i < Runs; ++i) {
    values = moundex::ComputeRunValues(run, store).valueCount;
    checksum += store.values[1000];
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / Runs;
  std::printf("%d values: %.3f ms a run (checksum %.17g)\n", values, ms, checksum);
  return 0;
}
