#pragma once

#include <string_view>

namespace moundex {

// The checks before a run; returns when all pass, after DeriveRunQuantities.
void CheckParameters();
// Whether the current run record passes every check, the limit of the value
// store included; derives the run quantities on the way, and shows nothing.
bool PassesEveryCheck();
bool BadFileNameForm(std::string_view name);
bool BadFileNameCharacter(std::string_view name);

}  // namespace moundex
