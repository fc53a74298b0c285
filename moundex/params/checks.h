#pragma once

#include <string_view>

namespace moundex {

// The checks before a run; returns when all pass, after DeriveRunQuantities.
void CheckParameters();
bool BadFileNameForm(std::string_view name);
bool BadFileNameCharacter(std::string_view name);

}  // namespace moundex
