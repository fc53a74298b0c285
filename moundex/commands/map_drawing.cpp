#include "moundex/commands/map_drawing.h"

#include <stdexcept>

#include "moundex/commands/map/map_module.h"
#include "moundex/console/platform/module_loader.h"

// Null unless the map's objects are linked into this program.
extern "C" void moundex_draw_plan_map(const moundex::RunParameters& p, const moundex::PlanGrid& grid,
                                      const std::vector<double>& heights, double time, std::optional<double> surfaceDay,
                                      const std::string& runName, moundex::PlanMapPicture& picture)
    __attribute__((weak));

namespace moundex {

namespace {

using Entry = decltype(&moundex_draw_plan_map);

Entry LoadMapModule() {
  std::string reasons;
  const auto entry = reinterpret_cast<Entry>(LoadModuleEntry(MapModuleName, MapModuleEntry, reasons));
  if (entry == nullptr) {
    throw std::runtime_error(std::string("cannot draw the map: the map module ") + MapModuleName + reasons);
  }
  return entry;
}

Entry MapEntry() {
  if (moundex_draw_plan_map != nullptr) return moundex_draw_plan_map;
  static const Entry loaded = LoadMapModule();  // tried again after a failure
  return loaded;
}

}  // namespace

PlanMapPicture DrawPlanMapLoadingModule(const RunParameters& p, const PlanGrid& grid,
                                        const std::vector<double>& heights, double time,
                                        std::optional<double> surfaceDay, const std::string& runName) {
  PlanMapPicture picture;
  MapEntry()(p, grid, heights, time, surfaceDay, runName, picture);
  return picture;
}

}  // namespace moundex
