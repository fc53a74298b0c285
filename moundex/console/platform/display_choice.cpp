#include "moundex/console/platform/display_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "moundex/console/platform/headless_display.h"
#include "moundex/console/platform/terminal_display.h"
#include "moundex/console/platform/window_module.h"

namespace moundex {

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool GraphicalDisplayNamed() { return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"); }

bool OnTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

std::unique_ptr<Display> OpenDisplay(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::Window:
      return OpenWindowDisplay();
    case DisplayKind::Terminal:
      if (!OnTerminal()) throw std::runtime_error("the terminal display needs standard input and output on a terminal");
      return std::make_unique<TerminalDisplay>();
    case DisplayKind::Headless:
      break;
  }
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace

std::optional<DisplayKind> DisplayKindNamed(const std::string& name) {
  if (name == "window") return DisplayKind::Window;
  if (name == "terminal") return DisplayKind::Terminal;
  if (name == "headless") return DisplayKind::Headless;
  return std::nullopt;
}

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
      return OpenWindowDisplay();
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
