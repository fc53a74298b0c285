// How fast the displays come up and how little the terminal display writes:
// the title screen from start-up, and the bytes written to echo one keystroke.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "moundex/console/display.h"
#include "moundex/console/platform/headless_display.h"
#include "moundex/console/platform/terminal_display.h"
#include "moundex/console/text_console.h"
#include "moundex/flow/program.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ends the program at its first wait for a key: the title screen is then on
// the display.
template <typename Inner>
class StopAtFirstKey : public Inner {
 public:
  using Inner::Inner;
  struct TitleShown {};
  int WaitForKey() override { throw TitleShown{}; }
};

template <typename DisplayType, typename... Arguments>
void RunToTitle(Arguments... arguments) {
  moundex::ResetConsole();
  moundex::InstallDisplay(std::make_unique<StopAtFirstKey<DisplayType>>(arguments...));
  try {
    moundex::RunProgram();
  } catch (const typename StopAtFirstKey<DisplayType>::TitleShown&) {
  }
  moundex::ShutDownConsole();
}

void BM_HeadlessStartToTitle(benchmark::State& state) {
  for (auto _ : state) RunToTitle<moundex::HeadlessDisplay>(0);
}
BENCHMARK(BM_HeadlessStartToTitle)->Unit(benchmark::kMillisecond);

// A pseudo-terminal of 100 x 30 whose other side is read (and thrown away, or
// counted) so that the terminal display never blocks on a full buffer.
struct PseudoTerminal {
  int controller = -1;
  int device = -1;
  std::FILE* deviceStream = nullptr;
  PseudoTerminal() {
    winsize size{30, 100, 0, 0};
    if (openpty(&controller, &device, nullptr, nullptr, &size) != 0) throw std::runtime_error("no pseudo-terminal");
    deviceStream = fdopen(device, "r+");
  }
  ~PseudoTerminal() {
    std::fclose(deviceStream);
    close(controller);
  }
  // Reads what is waiting until nothing more comes for `quietMs`.
  std::string Drain(int quietMs) {
    std::string text;
    char buffer[8192];
    for (;;) {
      pollfd ready{controller, POLLIN, 0};
      if (poll(&ready, 1, quietMs) <= 0) return text;
      const ssize_t got = read(controller, buffer, sizeof buffer);
      if (got <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
};

void BM_TerminalStartToTitleInProcess(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 1);
  PseudoTerminal terminal;
  for (auto _ : state) {
    RunToTitle<moundex::TerminalDisplay>(terminal.deviceStream, terminal.deviceStream);
    state.PauseTiming();
    terminal.Drain(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TerminalStartToTitleInProcess)->Unit(benchmark::kMillisecond);

// The moundex command: the one MOUNDEX_BINARY names in the environment, else the
// one built with this benchmark, else the one beside it (build/moundex/moundex for
// build/bench/moundex_bench).
std::string MoundexBinary() {
  if (const char* named = std::getenv("MOUNDEX_BINARY")) return named;
#ifdef MOUNDEX_BINARY
  return MOUNDEX_BINARY;
#else
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, length > 0 ? static_cast<std::size_t>(length) : 0);
  for (int up = 0; up < 2; ++up) path = path.substr(0, path.rfind('/'));
  return path + "/moundex/moundex";
#endif
}

// Skips the benchmark with the reason when the command cannot be started.
bool CommandAvailable(benchmark::State& state) {
  const std::string binary = MoundexBinary();
  if (access(binary.c_str(), X_OK) == 0) return true;
  state.SkipWithError(("the moundex command " + binary + " is not there to start (build the moundex target)").c_str());
  return false;
}

// The whole command on a pseudo-terminal: from starting the process until the
// title's last line has been written.
pid_t StartOnTerminal(const char* display, int& controller) {
  static const std::string binary = MoundexBinary();
  winsize size{30, 100, 0, 0};
  const pid_t child = forkpty(&controller, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(binary.c_str(), binary.c_str(), "--display", display, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

bool ReadUntil(int controller, const std::string& wanted, std::string& seen, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[8192];
  while (seen.find(wanted) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{controller, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t got = read(controller, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void Stop(pid_t child, int controller) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(controller);
}

// Reads until the wanted text has come; when it does not come within 5 s the
// benchmark is skipped with the error and the command stopped.
bool AwaitOrSkip(benchmark::State& state, pid_t child, int controller, const std::string& wanted, const char* error) {
  std::string seen;
  if (ReadUntil(controller, wanted, seen, 5000)) return true;
  state.SkipWithError(error);
  Stop(child, controller);
  return false;
}

// Starts the terminal command and waits for its title, as AwaitOrSkip does.
bool StartToTitleOrSkip(benchmark::State& state, pid_t& child, int& controller) {
  controller = -1;
  child = StartOnTerminal("terminal", controller);
  return AwaitOrSkip(state, child, controller, "Press space bar to continue", "the title did not appear within 5 s");
}

void BM_TerminalCommandStartToTitle(benchmark::State& state) {
  if (!CommandAvailable(state)) return;
  for (auto _ : state) {
    pid_t child = 0;
    int controller = -1;
    // The timer may not be paused once the benchmark is skipped.
    if (!StartToTitleOrSkip(state, child, controller)) break;
    state.PauseTiming();
    Stop(child, controller);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TerminalCommandStartToTitle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bytes written to echo one typed digit at the source menu prompt.
void BM_TerminalBytesPerEchoedKey(benchmark::State& state) {
  if (!CommandAvailable(state)) return;
  pid_t child = 0;
  int controller = -1;
  if (!StartToTitleOrSkip(state, child, controller)) return;
  ssize_t ignored = write(controller, "x", 1);
  if (!AwaitOrSkip(state, child, controller, "TYPE THE NUMBER OF YOUR CHOICE",
                   "the source menu did not appear within 5 s")) {
    return;
  }
  std::size_t bytes = 0;
  int keys = 0;
  for (auto _ : state) {
    // A digit and its erasure: both are one-cell changes at the prompt.
    const char* key = (keys % 2 == 0) ? "3" : "\x7f";
    ignored = write(controller, key, 1);
    std::string echoed;
    char buffer[4096];
    pollfd ready{controller, POLLIN, 0};
    while (poll(&ready, 1, 30) > 0) {
      const ssize_t got = read(controller, buffer, sizeof buffer);
      if (got <= 0) break;
      echoed.append(buffer, static_cast<std::size_t>(got));
    }
    bytes += echoed.size();
    ++keys;
  }
  (void)ignored;
  state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(bytes) / keys);
  Stop(child, controller);
}
BENCHMARK(BM_TerminalBytesPerEchoedKey)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
