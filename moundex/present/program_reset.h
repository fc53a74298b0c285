#pragma once

namespace moundex {

// Every piece of program state as the program starts with it: the run record and
// program variables, the value store and plot geometry, the graphics label and
// the last point drawn, the results table's line count, the image error
// handling, and the console (page, cursor, colour, channel 1). The display,
// printer and disk installed stay. The menu program and the commands without
// menus both start from it.
void ResetProgramState();

}  // namespace moundex
