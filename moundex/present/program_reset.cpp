/*
 * Returns the program to its starting state by having each module reset the state it owns; image
 * error handling goes back to Off through its setter.
 */
#include "moundex/present/program_reset.h"

#include "moundex/console/display.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/screen_image_save.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

void ResetProgramState() {
  ResetProgramRecords();
  ResetValueStore();
  ResetGraphicsState();
  ResetTablePaging();
  SetImageErrorHandling(ImageErrorHandling::Off);
  ResetConsole();
}

}  // namespace moundex
