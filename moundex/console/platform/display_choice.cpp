#include "moundex/console/platform/display_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "moundex/console/platform/headless_display.h"
#include "moundex/console/platform/stop_signals.h"
#include "moundex/console/platform/terminal_display.h"
#include "moundex/console/platform/window_module.h"

namespace moundex {

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A window's own wait for a key knows nothing of signals: keys are polled in
// short steps instead, so that a stop signal ends the program at once there too.
class StopCheckingWindow : public Display {
 public:
  explicit StopCheckingWindow(std::unique_ptr<Display> window) : window_(std::move(window)) {}
  void Present(const ScreenPage& page) override {
    ThrowIfStopRequested();
    window_->Present(page);
  }
  int WaitForKey() override {
    for (;;) {
      const int key = PollForKey();
      if (key >= 0) return key;
      window_->Sleep(KeyPollSeconds);
    }
  }
  int PollForKey() override {
    ThrowIfStopRequested();
    return window_->PollForKey();
  }
  void Sleep(double seconds) override {
    for (double left = seconds; left > 0; left -= KeyPollSeconds) {
      ThrowIfStopRequested();
      window_->Sleep(left < KeyPollSeconds ? left : KeyPollSeconds);
    }
    ThrowIfStopRequested();
  }
  int RefreshIntervalMs() const override { return window_->RefreshIntervalMs(); }

 private:
  static constexpr double KeyPollSeconds = 0.005;
  std::unique_ptr<Display> window_;
};

std::unique_ptr<Display> OpenWindow() { return std::make_unique<StopCheckingWindow>(OpenWindowDisplay()); }

bool GraphicalDisplayNamed() { return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"); }

bool OnTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

std::unique_ptr<Display> OpenDisplay(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::Window:
      return OpenWindow();
    case DisplayKind::Terminal:
      if (!OnTerminal()) throw std::runtime_error("the terminal display needs standard input and output on a terminal");
      return std::make_unique<TerminalDisplay>();
    case DisplayKind::Headless:
      break;
  }
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace

std::unique_ptr<Display> MakeDisplay(std::optional<DisplayKind> asked) {
  if (asked) {
    try {
      return OpenDisplay(*asked);
    } catch (const std::runtime_error& failure) {
      throw DisplayUnavailable(failure.what());
    }
  }
  if (GraphicalDisplayNamed()) {
    try {
      return OpenWindow();
    } catch (const std::runtime_error&) {
      // The named display cannot be reached (a remote login, say, or a server
      // that is gone): use the terminal.
    }
  }
  if (OnTerminal()) {
    try {
      return std::make_unique<TerminalDisplay>();
    } catch (const std::runtime_error& failure) {
      // Someone is at this terminal: say why nothing will be shown.
      std::fprintf(stderr, "moundex: %s\nmoundex: running without a screen; keys are read from standard input\n",
                   failure.what());
    }
  }
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace moundex
