#pragma once

#include <string>
#include <string_view>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// The checks before a run of `run`: a failed check shows its message and leads
// to the editing of `run` that corrects it, until all pass. `geometry` holds
// the quantities derived from the record as soon as the checks derive them
// (the last check tries the run's values with them), and at the end those of
// the record that passed.
void CheckParameters(RunParameters& run, ProfilePlotGeometry& geometry);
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
