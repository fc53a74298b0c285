// The plan map is drawn by a module of its own (moundex-map.so, which links
// cairo and FreeType), loaded only when a map is asked for; its one entry point
// draws the map as DrawPlanMap does. A program that links the map's objects in
// (the tests, benchmarks and tools) calls it directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "moundex/commands/map/plan_map.h"

extern "C" {
void moundex_draw_plan_map(const moundex::RunParameters& p, const moundex::PlanGrid& grid,
                           const std::vector<double>& heights, double time, std::optional<double> surfaceDay,
                           const std::string& runName, moundex::PlanMapPicture& picture);
}

namespace moundex {

inline constexpr const char* MapModuleName = "moundex-map.so";
inline constexpr const char* MapModuleEntry = "moundex_draw_plan_map";

}  // namespace moundex
