#pragma once

#include <string>
#include <string_view>

#include "moundex/params/run_parameters.h"

namespace moundex {

// The checks before a run of the current record: a failed check shows its
// message and leads to the place to correct it, until all pass; then
// plotGeometry holds the quantities derived from the record.
void CheckParameters();
// Whether `run` passes every check, the limit of the value store included;
// shows nothing and changes nothing.
bool PassesEveryCheck(const RunParameters& run);
// The message of the first check `run` fails, the limit of the value store
// included, or "" when it passes them all; shows nothing and changes nothing.
// Whether its values are finite numbers is not tried here (RunValuesFinite).
std::string FirstCheckRefusal(const RunParameters& run);

// The message of the check that refuses a run whose values are not all finite.
inline constexpr const char* ValuesTooLargeMessage =
    "THE VALUES ARE TOO LARGE TO COMPUTE: PLEASE CHECK RATE, TRANSMISSIVITY, YIELD.";
bool BadFileNameForm(std::string_view name);
bool BadFileNameCharacter(std::string_view name);

}  // namespace moundex
