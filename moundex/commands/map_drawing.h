#pragma once

#include <optional>
#include <string>
#include <vector>

#include "moundex/commands/map/plan_map.h"

namespace moundex {

// DrawPlanMap, through the map module when the program does not hold the map's
// code itself. Throws std::runtime_error when the module cannot be loaded, or as
// DrawPlanMap does.
PlanMapPicture DrawPlanMapLoadingModule(const RunParameters& p, const PlanGrid& grid,
                                        const std::vector<double>& heights, double time,
                                        std::optional<double> surfaceDay, const std::string& runName);

}  // namespace moundex
