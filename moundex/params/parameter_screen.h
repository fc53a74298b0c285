#pragma once

namespace moundex {

// The parameter screen and its item loop, until the user answers 0 or ENTER.
void EditParameters();
// The parameter lines and prompt from the current row, without clearing, then the
// item loop.
void ShowParameterList();
// The editor of item n without clearing first, then the parameter screen.
void EditItem(int n);

}  // namespace moundex
