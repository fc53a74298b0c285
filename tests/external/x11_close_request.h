// Asks a window to close the way a window manager does, for a virtual X server
// that runs without one.
#pragma once

#include <string>

namespace moundex::external {

// Sends WM_DELETE_WINDOW to the window; false when the X library or the
// display cannot be reached, or the server has no such window. The X library is loaded at run time, so the tests
// build without its development files.
bool RequestWindowClose(const std::string& display, unsigned long window);

}  // namespace moundex::external
