// The entry point of the window module (see window_module.h).
#include "moundex/console/platform/window_display.h"
#include "moundex/console/platform/window_module.h"

extern "C" __attribute__((visibility("default"))) moundex::Display* moundex_open_window_display() {
  return new moundex::WindowDisplay();
}
