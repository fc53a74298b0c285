// moundex batch in the program: 10,000 runs of the default size (pits and wells
// in turn, each site in turn) from one table, on 1 to 8 threads, into a fresh
// folder on a memory file system when there is one (/dev/shm), so that the
// figure is the program's and not the disk's. Wall time per batch; the speed-up
// is the time on one thread over the time on N. Each run includes its accurate
// values (the results' accurate column and the summary's accurate facts).
//
// Beside it, the floor the kernel sets: the same 10,000 files of a run's size
// made in one folder the way the batch makes them (unnamed, written, flushed,
// linked by descriptor, closed) with nothing computed, on 1 to 8 threads. Files
// of one folder are linked one at a time under the folder's lock, so this part
// of a batch cannot scale with the threads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "moundex/commands/batch_command.h"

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

void BM_CreateFiles10000(benchmark::State& state) {
  std::string root = ScratchRoot() + "/moundex-files-bench-XXXXXX";
  if (::mkdtemp(root.data()) == nullptr) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  const std::string contents(281, 'x');  // a default pit run's file
  const int threads = static_cast<int>(state.range(0));
  int round = 0;
  for (auto _ : state) {
    const std::string folder = root + "/out" + std::to_string(round++);
    std::filesystem::create_directory(folder);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < threads; ++t) {
      makers.emplace_back([&] {
        for (int n = next++; n < Runs; n = next++) {
          const int fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
          const std::string name = "ROW" + std::to_string(n + 2) + ".DAT";
          const bool made = fd >= 0 && ::write(fd, contents.data(), contents.size()) == 281 && ::fsync(fd) == 0 &&
                            ::linkat(fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0;
          if (!made) failed = true;
          if (fd >= 0) ::close(fd);
        }
      });
    }
    for (std::thread& maker : makers) maker.join();
    ::fsync(folderFd);
    ::close(folderFd);
    if (failed) state.SkipWithError("a file could not be made (no unnamed files or links here)");
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CreateFiles10000)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
