// The window display is a module of its own (moundex-window.so, which links
// SDL2), loaded only when a window is asked for: the terminal, headless and
// export sessions, --help and --version never load SDL2 and the libraries it
// brings.
#pragma once

#include <memory>

#include "moundex/console/display.h"

namespace moundex {

// The name of the module's one entry point: `Display* Entry()`, which opens
// the window or throws std::runtime_error saying why it cannot.
inline constexpr const char* WindowModuleEntry = "moundex_open_window_display";

// Loads the module, found beside the running program (the build folder) or
// where the package installs it, and opens the window. Throws
// std::runtime_error when the module cannot be loaded or no window can be
// opened.
std::unique_ptr<Display> OpenWindowDisplay();

}  // namespace moundex
