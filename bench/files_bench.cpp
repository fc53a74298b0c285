// Run files: writing the run just computed with its 4001 values (text, a
// temporary file flushed to the disk and put in place), reading the largest file
// the value store takes back into a held slot, and restoring a held run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "moundex/files/held_runs.h"
#include "moundex/files/platform/disk.h"
#include "moundex/files/run_file.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"

namespace {

using namespace moundex;

// Drive A in a fresh folder of the temporary directory, removed at the end.
class BenchDrive {
 public:
  BenchDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "moundex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    DriveFolders folders;
    folders[0] = folder_.string();
    InstallDisk(MakeFolderDisk(folders));
  }
  ~BenchDrive() {
    InstallDisk(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// A stream run whose values fill the store: valueCount is the last index.
void FillStoreWithARun() {
  ResetProgramRecords();
  LoadDefaults();
  runParameters.sourceKind = RechargePit;
  runParameters.siteOption = StreamInVicinity;
  for (int i = 0; i < ResultGridSize; ++i) resultGrid.values[static_cast<std::size_t>(i)] = 1.0 / (i + 3);
  programState.valueCount = ValueStoreLastIndex;
  CheckParameters(runParameters, plotGeometry);
}

void BM_WriteRunFileOf4001Values(benchmark::State& state) {
  BenchDrive drive;
  FillStoreWithARun();
  int written = 0;
  for (auto _ : state) {
    const std::string name = "RUN" + std::to_string(written++) + ".DAT";
    if (WriteRunFile('A', name).Failed()) state.SkipWithError("the run file could not be written");
    state.PauseTiming();
    std::filesystem::remove(drive.Folder() / name);
    state.ResumeTiming();
  }
  state.counters["values"] = static_cast<double>(RecordOfComputedRun().values.size());
}
BENCHMARK(BM_WriteRunFileOf4001Values)->Unit(benchmark::kMillisecond);

// The part of the write that is the program's own: the record and its text.
void BM_RunFileTextOf4001Values(benchmark::State& state) {
  FillStoreWithARun();
  for (auto _ : state) benchmark::DoNotOptimize(RunFileText(RecordOfComputedRun()));
}
BENCHMARK(BM_RunFileTextOf4001Values)->Unit(benchmark::kMillisecond);

void BM_ReadLargestRunFileIntoHeldSlot(benchmark::State& state) {
  BenchDrive drive;
  FillStoreWithARun();
  // The most values a file read at cell 0 may hold: valueCount 4000 - 23.
  programState.valueCount = ValueStoreLastIndex - 23;
  if (WriteRunFile('A', "BIG.DAT").Failed()) state.SkipWithError("the run file could not be written");
  const std::string path = (drive.Folder() / "BIG.DAT").string();
  for (auto _ : state) {
    programState.fileCount = 1;
    programState.heldRuns[1].start = 0;
    if (ReadRunFile(path, 1).Failed() || programState.fileCount != 1) state.SkipWithError("not read");
  }
  state.counters["values"] = HeldRunValueCount(1);
}
BENCHMARK(BM_ReadLargestRunFileIntoHeldSlot)->Unit(benchmark::kMillisecond);

void BM_RestoreHeldRun(benchmark::State& state) {
  FillStoreWithARun();
  programState.valueCount = ValueStoreLastIndex - 23;
  RunFileRecord record = RecordOfComputedRun();
  programState.heldRuns[1].start = 0;
  PlaceHeldRun(record, 1);
  programState.heldRuns[1].moundProfile = "YES";
  programState.heldRuns[1].streamDischarge = "YES";
  for (auto _ : state) {
    RestoreHeldFile(1);
    benchmark::DoNotOptimize(plotGeometry);
  }
}
BENCHMARK(BM_RestoreHeldRun)->Unit(benchmark::kMillisecond);

}  // namespace
