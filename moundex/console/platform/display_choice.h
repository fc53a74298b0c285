// Which display shows the page: a window when a graphical display can be
// opened, a terminal when standard input and output are one, else none.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "moundex/console/display.h"

namespace moundex {

enum class DisplayKind { Window, Terminal, Headless };

// "window", "terminal" or "headless"; nullopt for anything else.
std::optional<DisplayKind> DisplayKindNamed(const std::string& name);

// The display named on the command line cannot be used here; its text says why
// and what is needed.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The display asked for, or the best one available when none is asked for.
// Throws DisplayUnavailable when the display asked for cannot be opened.
std::unique_ptr<Display> MakeDisplay(std::optional<DisplayKind> asked);

}  // namespace moundex
