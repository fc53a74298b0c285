#pragma once

#include <string>
#include <string_view>

namespace moundex {

// The message of the check that refuses a run whose values are not all finite
// numbers (RunValuesFinite).
inline constexpr const char* ValuesTooLargeMessage =
    "THE VALUES ARE TOO LARGE TO COMPUTE: PLEASE CHECK RATE, TRANSMISSIVITY, YIELD.";

// The checks before a run; returns when all pass, after DeriveRunQuantities.
void CheckParameters();
// Whether the current run record passes every check, the limit of the value
// store included; derives the run quantities on the way, and shows nothing.
bool PassesEveryCheck();
// The message of the first check the current run record fails, the limit of the
// value store included, or "" when it passes them; derives the run quantities on
// the way and shows nothing. Whether its values are finite is not tried here.
std::string FirstCheckRefusal();
bool BadFileNameForm(std::string_view name);
bool BadFileNameCharacter(std::string_view name);

}  // namespace moundex
