// The display choice of the browser build: the page is its only screen (the
// canvas display, installed by the page's own start), and the build under node
// runs headless. Replaces display_choice.cpp, whose window and terminal are
// not built here.
#include <memory>

#include "moundex/console/platform/display_choice.h"
#include "moundex/console/platform/headless_display.h"

namespace moundex {

std::unique_ptr<Display> MakeDisplay(std::optional<DisplayKind> asked) {
  if (asked && *asked != DisplayKind::Headless) {
    throw DisplayUnavailable("this build of moundex has no window or terminal display; use --display headless");
  }
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace moundex
