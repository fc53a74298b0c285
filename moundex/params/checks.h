#pragma once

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
bool BadFileNameForm(std::string_view name);
bool BadFileNameCharacter(std::string_view name);

}  // namespace moundex
