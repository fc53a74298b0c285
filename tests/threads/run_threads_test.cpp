// Whole runs computed on several threads at once, each with its own record and
// store, give the values they give one after the other. Built with
// ThreadSanitizer by scripts/thread-sanitize-test.sh, which reports any state
// the computations share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

namespace moundex {
namespace {

struct Computed {
  RunValues values;
  std::unique_ptr<ResultGrid> store = std::make_unique<ResultGrid>();
};

Computed Compute(const RunParameters& run) {
  Computed computed;
  computed.values = ComputeRunValues(run, *computed.store);
  return computed;
}

RunParameters RunOf(int source, int site, void (*change)(RunParameters&)) {
  RunParameters run;
  SetDefaults(run);
  run.sourceKind = source;
  run.siteOption = site;
  if (source == DischargeWell) run.basinWidth = run.basinLength = 1;
  change(run);
  return run;
}

TEST(RunsOnThreads, TwoRunsAtOnceGiveTheValuesOfOneAfterTheOther) {
  // A pit with a stream table that fills the store, a well beside a boundary
  // over many output times, and a pit whose mound reaches the surface.
  const std::vector<RunParameters> runs = {
      RunOf(RechargePit, StreamInVicinity,
            [](RunParameters& p) {
              p.beginningTime = 1;
              p.finalTime = 400;
              p.timeIncrement = 1;
              p.finalDistance = 100;
            }),
      RunOf(DischargeWell, ImpermeableBoundary,
            [](RunParameters& p) {
              p.beginningTime = 5;
              p.finalTime = 300;
              p.timeIncrement = 5;
              p.angle = 30;
            }),
      RunOf(RechargePit, NoStream,
            [](RunParameters& p) {
              p.rechargeRate = 20;
              p.depthOrThickness = 3;
              p.finalTime = 150;
            }),
  };
  std::vector<Computed> sequential;
  for (const RunParameters& run : runs) {
    ASSERT_TRUE(PassesEveryCheck(run));
    sequential.push_back(Compute(run));
  }
  EXPECT_TRUE(sequential[0].values.storeFilled);
  EXPECT_TRUE(sequential[2].values.surfaceReached);

  for (std::size_t first = 0; first < runs.size(); ++first) {
    const std::size_t second = (first + 1) % runs.size();
    Computed a;
    Computed b;
    std::thread one([&] { a = Compute(runs[first]); });
    std::thread two([&] { b = Compute(runs[second]); });
    one.join();
    two.join();
    for (const auto& [computed, index] : {std::pair<const Computed&, std::size_t>{a, first}, {b, second}}) {
      const Computed& alone = sequential[index];
      SCOPED_TRACE("run " + std::to_string(index));
      EXPECT_EQ(computed.values.valueCount, alone.values.valueCount);
      EXPECT_EQ(computed.values.profileEnd, alone.values.profileEnd);
      EXPECT_EQ(computed.store->writePosition, alone.store->writePosition);
      EXPECT_EQ(computed.store->values, alone.store->values);
    }
  }
}

}  // namespace
}  // namespace moundex
