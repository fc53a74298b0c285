// Which display shows the page: a window when a graphical display can be
// opened, a terminal when standard input and output are one, else none.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "moundex/console/display.h"

namespace moundex {

enum class DisplayKind { Window, Terminal, Headless };

// "window", "terminal" or "headless"; nullopt for anything else.
std::optional<DisplayKind> DisplayKindNamed(const std::string& name);

// The display asked for, or the best one available when none is asked for.
// Throws std::runtime_error when the display asked for cannot be opened.
std::unique_ptr<Display> MakeDisplay(std::optional<DisplayKind> asked);

}  // namespace moundex
