// A long run on each display: the values that fill the value store are
// computed and drawn while the display shows the growing picture. Measured: the
// time of ComputeRun, and from the presentations it makes the longest time the
// display went without a new picture.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/platform/headless_display.h"
#include "moundex/console/platform/terminal_display.h"
#include "moundex/console/platform/window_display.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/flow/program.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"

namespace {

using Clock = std::chrono::steady_clock;

// One presentation: when it was asked for and when the picture had been handed
// to the screen.
struct Presentation {
  Clock::time_point asked;
  Clock::time_point shown;
};

// Passes everything on to the real display, which stays alive across the runs,
// and notes every presentation.
class TimedDisplay : public moundex::Display {
 public:
  TimedDisplay(moundex::Display& shown, std::vector<Presentation>& presented) : shown_(shown), presented_(presented) {}
  void Present(const moundex::ScreenPage& page) override {
    const Clock::time_point asked = Clock::now();
    shown_.Present(page);
    presented_.push_back({asked, Clock::now()});
  }
  int WaitForKey() override { return shown_.WaitForKey(); }
  int PollForKey() override { return shown_.PollForKey(); }
  void Sleep(double seconds) override { shown_.Sleep(seconds); }
  int RefreshIntervalMs() const override { return shown_.RefreshIntervalMs(); }

 private:
  moundex::Display& shown_;
  std::vector<Presentation>& presented_;
};

// A pseudo-terminal of 100 x 30 whose other side is read all the time by a
// thread of its own, so that the terminal display never waits for a full buffer.
class DrainedPseudoTerminal {
 public:
  DrainedPseudoTerminal() {
    winsize size{30, 100, 0, 0};
    if (openpty(&controller_, &device_, nullptr, nullptr, &size) != 0) throw std::runtime_error("no pseudo-terminal");
    deviceStream_ = fdopen(device_, "r+");
    if (deviceStream_ == nullptr) throw std::runtime_error("cannot open the pseudo-terminal as a stream");
    reader_ = std::thread([this] { Drain(); });
  }
  ~DrainedPseudoTerminal() {
    stop_ = true;
    reader_.join();
    std::fclose(deviceStream_);
    close(controller_);
  }
  DrainedPseudoTerminal(const DrainedPseudoTerminal&) = delete;
  DrainedPseudoTerminal& operator=(const DrainedPseudoTerminal&) = delete;

  std::FILE* Device() const { return deviceStream_; }
  long long BytesRead() const { return bytes_; }

 private:
  void Drain() {
    char buffer[16384];
    while (!stop_) {
      pollfd ready{controller_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      const ssize_t got = read(controller_, buffer, sizeof buffer);
      if (got > 0) bytes_ += got;
    }
  }

  int controller_ = -1;
  int device_ = -1;
  std::FILE* deviceStream_ = nullptr;
  std::atomic<bool> stop_ = false;
  std::atomic<long long> bytes_ = 0;
  std::thread reader_;
};

// The parameter screen as the user left it: rows of text where the frame will be.
void ShowParameterScreenLikePage() {
  moundex::ResetConsole();
  for (int row = 1; row <= 22; ++row) {
    moundex::MoveCursor(row, 1);
    moundex::PrintText(moundex::Stream::Screen,
                       std::to_string(row) + ")  PARAMETER OF THE RUN ..........  " + std::to_string(row * 25),
                       moundex::TextEnd::SameLine);
  }
  moundex::PresentScreen();
}

// A recharge pit, recharge ending after 15 days, distances 0 to 400 ft by 100 ft,
// output times from 1 day by 1 day. Without a stream, 800 times of 5 values fill
// 4000 of the 4001 values. With the impermeable boundary at 200 ft, each time
// holds 7 values (near side, crossing, far side), each costing up to four source
// responses: 571 times fill 3997 values. The mound never reaches the surface.
moundex::ProfilePlotGeometry PrepareLongRun(int siteOption) {
  ShowParameterScreenLikePage();
  // The parameter screen was last presented when its wait for the final Enter
  // began, a keystroke or more before the run: the first value of the run is
  // due for presentation at once. Resetting the console clears the page and
  // makes the presentation due in the same way.
  moundex::ResetConsole();
  moundex::ResetProgramRecords();
  moundex::LoadDefaults();
  moundex::RunParameters& p = moundex::runParameters;
  p.sourceKind = moundex::RechargePit;
  p.siteOption = siteOption;
  p.beginningTime = 1;
  p.finalTime = siteOption == moundex::NoStream ? 800 : 571;
  p.timeIncrement = 1;
  moundex::ApplyPitRule(moundex::runParameters);
  moundex::programState.plotColour = 3;
  moundex::PrepareRunSetup();
  const moundex::ProfilePlotGeometry geometry = moundex::DeriveRunQuantities(moundex::runParameters);
  moundex::EnterGraphicsMode();
  moundex::DrawProfileFrame(moundex::runParameters, geometry);
  return geometry;
}

double Milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// Runs the long run once per iteration on `shown` and reports its counters.
void MeasureLongRuns(benchmark::State& state, int siteOption, moundex::Display& shown) {
  std::vector<Presentation> presented;
  presented.reserve(1024);
  moundex::InstallDisplay(std::make_unique<TimedDisplay>(shown, presented));
  double longestGapMs = 0;
  double longestRunMs = 0;
  double longestPresentMs = 0;
  long long presentations = 0;
  long long iterations = 0;
  for (auto _ : state) {
    const moundex::ProfilePlotGeometry geometry = PrepareLongRun(siteOption);
    presented.clear();
    const Clock::time_point start = Clock::now();
    moundex::ComputeRun(geometry);
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());

    // The run starts from a page the display no longer shows; its end is a
    // picture the display has not shown yet.
    Clock::time_point previous = start;
    for (const Presentation& at : presented) {
      longestGapMs = std::max(longestGapMs, Milliseconds(at.shown - previous));
      longestPresentMs = std::max(longestPresentMs, Milliseconds(at.shown - at.asked));
      previous = at.shown;
    }
    longestGapMs = std::max(longestGapMs, Milliseconds(end - previous));
    longestRunMs = std::max(longestRunMs, Milliseconds(end - start));
    presentations += static_cast<long long>(presented.size());
    ++iterations;
  }
  moundex::ShutDownConsole();
  if (iterations == 0) return;
  state.counters["values"] = benchmark::Counter(moundex::programState.valueCount);
  state.counters["longest_gap_ms"] = benchmark::Counter(longestGapMs);
  state.counters["longest_run_ms"] = benchmark::Counter(longestRunMs);
  state.counters["longest_present_ms"] = benchmark::Counter(longestPresentMs);
  state.counters["presentations"] =
      benchmark::Counter(static_cast<double>(presentations) / static_cast<double>(iterations));
}

template <int SiteOption>
void BM_ComputeRunFillingStore_Headless(benchmark::State& state) {
  // No key is read during the run.
  moundex::HeadlessDisplay shown(-1);
  MeasureLongRuns(state, SiteOption, shown);
}

template <int SiteOption>
void BM_ComputeRunFillingStore_Terminal(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 1);
  // Braille dots for the pixels, as on a UTF-8 terminal.
  setenv("LC_CTYPE", "C.UTF-8", 1);
  std::unique_ptr<DrainedPseudoTerminal> terminal;
  std::unique_ptr<moundex::TerminalDisplay> shown;
  try {
    terminal = std::make_unique<DrainedPseudoTerminal>();
    shown = std::make_unique<moundex::TerminalDisplay>(terminal->Device(), terminal->Device());
  } catch (const std::runtime_error& failure) {
    state.SkipWithError((std::string("no terminal display: ") + failure.what()).c_str());
    return;
  }
  MeasureLongRuns(state, SiteOption, *shown);
  shown.reset();
  state.counters["terminal_bytes"] =
      benchmark::Counter(static_cast<double>(terminal->BytesRead()), benchmark::Counter::kAvgIterations);
}

template <int SiteOption>
void BM_ComputeRunFillingStore_Window(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no graphical display: DISPLAY is not set (start Xvfb and set DISPLAY)");
    return;
  }
  std::unique_ptr<moundex::WindowDisplay> shown;
  try {
    shown = std::make_unique<moundex::WindowDisplay>();
  } catch (const std::runtime_error& failure) {
    state.SkipWithError((std::string("no window display: ") + failure.what()).c_str());
    return;
  }
  MeasureLongRuns(state, SiteOption, *shown);
}

// Registers one benchmark of a long run.
void RegisterLongRun(const char* name, void (*run)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseManualTime();
}

const bool longRunsRegistered = [] {
  RegisterLongRun("BM_ComputeRunFillingStore/headless", BM_ComputeRunFillingStore_Headless<moundex::NoStream>);
  RegisterLongRun("BM_ComputeRunFillingStore/terminal", BM_ComputeRunFillingStore_Terminal<moundex::NoStream>);
  RegisterLongRun("BM_ComputeRunFillingStore/window", BM_ComputeRunFillingStore_Window<moundex::NoStream>);
  RegisterLongRun("BM_ComputeRunFillingStore/boundary/headless",
                  BM_ComputeRunFillingStore_Headless<moundex::ImpermeableBoundary>);
  RegisterLongRun("BM_ComputeRunFillingStore/boundary/terminal",
                  BM_ComputeRunFillingStore_Terminal<moundex::ImpermeableBoundary>);
  RegisterLongRun("BM_ComputeRunFillingStore/boundary/window",
                  BM_ComputeRunFillingStore_Window<moundex::ImpermeableBoundary>);
  return true;
}();

}  // namespace
