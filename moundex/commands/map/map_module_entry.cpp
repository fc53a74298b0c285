// The entry point of the map module (see map_module.h).
#include "moundex/commands/map/map_module.h"

extern "C" __attribute__((visibility("default"))) void moundex_draw_plan_map(
    const moundex::RunParameters& p, const moundex::PlanGrid& grid, const std::vector<double>& heights, double time,
    std::optional<double> surfaceDay, const std::string& runName, moundex::PlanMapPicture& picture) {
  picture = moundex::DrawPlanMap(p, grid, heights, time, surfaceDay, runName);
}
