// moundex batch in the program: 10,000 runs of the default size (pits and wells
// in turn, each site in turn) from one table, on 1 to 8 threads, into a fresh
// folder on a memory file system when there is one (/dev/shm), so that the
// figure is the program's and not the disk's. Wall time per batch; the speed-up
// is the time on one thread over the time on N.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "moundex/flow/batch_runs.h"

namespace {

constexpr int Runs = 10000;

std::string ScratchRoot() {
  std::error_code ignored;
  if (std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
  return std::filesystem::temp_directory_path().string();
}

std::string MakeTable(const std::string& folder) {
  const std::string path = folder + "/cases.csv";
  std::ofstream table(path, std::ios::binary);
  table << "SOURCE,SITE\r\n";
  const char* sources[] = {"RECHARGE PIT", "DISCHARGE WELL"};
  const char* sites[] = {"STREAM IN VICINITY", "NO STREAM IN VICINITY", "IMPERMEABLE BOUNDARY"};
  for (int n = 0; n < Runs; ++n) table << sources[n % 2] << ',' << sites[n % 3] << "\r\n";
  return path;
}

void BM_Batch10000(benchmark::State& state) {
  std::string root = ScratchRoot() + "/moundex-batch-bench-XXXXXX";
  if (::mkdtemp(root.data()) == nullptr) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  moundex::BatchRequest request;
  request.casesFile = MakeTable(root);
  request.jobs = static_cast<int>(state.range(0));
  std::FILE* errors = std::fopen("/dev/null", "w");
  int batch = 0;
  for (auto _ : state) {
    request.outFolder = root + "/out" + std::to_string(batch++);
    if (moundex::RunBatch(request, errors) != 0) state.SkipWithError("a run was refused");
    state.PauseTiming();
    std::filesystem::remove_all(request.outFolder);
    state.ResumeTiming();
  }
  std::fclose(errors);
  std::filesystem::remove_all(root);
  state.counters["runs_per_s"] =
      benchmark::Counter(static_cast<double>(Runs) * static_cast<double>(batch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Batch10000)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
