// The comparison of three held runs that together fill the value store: drawing
// the picture, and saving it as the screen image and the PNG beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/platform/disk.h"
#include "moundex/present/comparison.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/flow/program.h"
#include "moundex/present/screen_image.h"
#include "moundex/present/screen_image_save.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"

namespace {

// Stands in for the screen and keyboard so that no run waits on a person: pictures are dropped,
// sleeps return at once, and a wait for a key throws InputEnded instead of blocking.
class QuietDisplay : public moundex::Display {
 public:
  void Present(const moundex::ScreenPage&) override {}
  int WaitForKey() override { throw moundex::InputEnded("no keys in the benchmark"); }
  int PollForKey() override { return -1; }
  void Sleep(double) override {}
};

// A pit run without a stream over 1300 values: 260 output times by 5 distances.
moundex::RunFileRecord LongRun(double rechargeRate) {
  using namespace moundex;
  // Each run starts from reset records and the defaults, so the runs differ only in their recharge
  // rate.
  ResetProgramRecords();
  LoadDefaults();
  runParameters.sourceKind = RechargePit;
  runParameters.siteOption = NoStream;
  PrepareRunSetup();
  runParameters.rechargeRate = rechargeRate;
  runParameters.beginningTime = 1;
  runParameters.finalTime = 260;
  runParameters.timeIncrement = 1;
  // The period ends at the last output time, so none of the 260 times falls after it.
  runParameters.periodEnd = 260;
  runParameters.depthOrThickness = 100;
  EnterGraphicsMode();
  // The derived quantities are taken from runParameters, so every override above must already be
  // in place.
  ComputeRun(DeriveRunQuantities(runParameters));
  return RecordOfComputedRun();
}

// Three such runs held as files 1 to 3 (3 x (1300 + 23) cells of the 4001) and
// chosen for comparison.
int HoldThreeLongRuns() {
  using namespace moundex;
  moundex::InstallDisplay(std::make_unique<QuietDisplay>());
  // All three runs are computed before any held-file state is set, because each LongRun call
  // resets the program records.
  const std::vector<RunFileRecord> runs = {LongRun(2), LongRun(4), LongRun(6)};
  ProgramState& s = programState;
  s.heldRuns[0].start = -HeldRecordValuesOffset;
  s.filesMode = true;
  BeginHeldFiles();
  for (int k = 1; k <= 3; ++k) {
    s.fileCount = k;
    // Files count from 1 and the vector from 0: file 1 takes runs[0], the run with rate 2.
    PlaceHeldRun(runs[static_cast<std::size_t>(k - 1)], k);
    s.heldRuns[static_cast<std::size_t>(k)].name = "RUN" + std::to_string(k);
  }
  s.compareCount = 3;
  s.compareFiles = {0, 1, 2, 3};
  // Slot 4 is the one after the last held run, so its start serves as the number of cells used.
  return s.heldRuns[4].start;
}

void BM_DrawThreeFileComparisonFillingTheStore(benchmark::State& state) {
  const int cellsUsed = HoldThreeLongRuns();
  // The runs are computed and held before the loop, so only the drawing is timed.
  for (auto _ : state) {
    moundex::DrawChosenPicture();
    benchmark::DoNotOptimize(moundex::Page().pixels.data());
  }
  state.counters["cells_used"] = cellsUsed;
}
BENCHMARK(BM_DrawThreeFileComparisonFillingTheStore)->Unit(benchmark::kMillisecond);

void BM_SaveComparisonAsImageAndPng(benchmark::State& state) {
  HoldThreeLongRuns();
  moundex::DrawChosenPicture();
  // mkdtemp replaces the six X's in place, so the template must be a writable string; afterwards
  // folder holds the real path.
  std::string folder = (std::filesystem::temp_directory_path() / "moundex-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  moundex::InstallDisk(moundex::MakeFolderDisk({folder, folder, folder, folder}));
  moundex::SetImageErrorHandling(moundex::ImageErrorHandling::Full);
  // Every pass saves under the same name, so the folder ends with one image and one PNG.
  for (auto _ : state) moundex::SaveScreenImage("A:BENCH.PIC");
  moundex::SetImageErrorHandling(moundex::ImageErrorHandling::Off);
  // The sizes are those of the last pass's files and must be read before remove_all; file_size
  // throws if a file is missing.
  state.counters["image_bytes"] = static_cast<double>(std::filesystem::file_size(folder + "/BENCH.PIC"));
  state.counters["png_bytes"] = static_cast<double>(std::filesystem::file_size(folder + "/BENCH.PIC.png"));
  moundex::InstallDisk(nullptr);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveComparisonAsImageAndPng)->Unit(benchmark::kMillisecond);

void BM_EncodeScreenImage(benchmark::State& state) {
  HoldThreeLongRuns();
  moundex::DrawChosenPicture();
  // The page is drawn once beforehand, so a pass times only the encoding, without drawing or disk
  // access.
  for (auto _ : state) benchmark::DoNotOptimize(moundex::ScreenImageBytes(moundex::Page()));
}
BENCHMARK(BM_EncodeScreenImage)->Unit(benchmark::kMillisecond);

void BM_EncodePagePng(benchmark::State& state) {
  HoldThreeLongRuns();
  moundex::DrawChosenPicture();
  for (auto _ : state) benchmark::DoNotOptimize(moundex::PagePngBytes(moundex::Page()));
}
BENCHMARK(BM_EncodePagePng)->Unit(benchmark::kMillisecond);

}  // namespace
