// The parameter screen edits the run record it is handed.
#pragma once

#include "moundex/params/run_parameters.h"

namespace moundex {

// The parameter screen and its item loop, until the user answers 0 or ENTER.
void EditParameters(RunParameters& run);
// The parameter lines and prompt from the current row, without clearing, then the
// item loop.
void ShowParameterList(RunParameters& run);
// The editor of item n without clearing first, then the parameter screen.
void EditItem(RunParameters& run, int n);

}  // namespace moundex
