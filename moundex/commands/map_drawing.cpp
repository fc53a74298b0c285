/*
 * Gives the program its drawings whether or not it holds the drawing code itself. The extern "C"
 * entries are declared weak, so the address of one that is not linked in is null; EntryOf takes
 * the linked entry when there is one and otherwise has LoadEntry look it up by name in the map
 * module. An entry returns nothing and fills an object passed by reference, which the wrapper
 * calling it creates first and returns afterwards.
 */
#include "moundex/commands/map_drawing.h"

#include <stdexcept>

#include "moundex/commands/map/map_module.h"
#include "moundex/console/platform/module_loader.h"

// Null unless the module's objects are linked into this program.
extern "C" void moundex_draw_plan_map(const moundex::RunParameters& p, const moundex::PlanGrid& grid,
                                      const std::vector<double>& heights, double time, std::optional<double> surfaceDay,
                                      const std::string& runName, moundex::PlanMapPicture& picture)
    __attribute__((weak));
extern "C" void moundex_draw_report(const moundex::ReportDocument& document, std::string& pdf) __attribute__((weak));
extern "C" void moundex_draw_profile_figure(const moundex::ProfileFigure& figure, moundex::FigureFormat format,
                                            std::string& bytes) __attribute__((weak));

namespace moundex {

namespace {

template <typename Entry>
Entry LoadEntry(const char* entryName, const char* what) {
  std::string reasons;
  // The name alone finds the entry and the cast gives it its type, taken from the weak declaration
  // above; the module's function and that declaration must change together.
  const auto entry = reinterpret_cast<Entry>(LoadModuleEntry(MapModuleName, entryName, reasons));
  if (entry == nullptr) {
    // The loader's reasons follow the module's name with no separator added here.
    throw std::runtime_error(std::string("cannot draw ") + what + ": the map module " + MapModuleName + reasons);
  }
  return entry;
}

// The entry linked in, or else the module's; a failure to load is tried again.
template <typename Entry>
Entry EntryOf(Entry linked, const char* entryName, const char* what) {
  if (linked != nullptr) return linked;
  return LoadEntry<Entry>(entryName, what);
}

}  // namespace

PlanMapPicture DrawPlanMapLoadingModule(const RunParameters& p, const PlanGrid& grid,
                                        const std::vector<double>& heights, double time,
                                        std::optional<double> surfaceDay, const std::string& runName) {
  PlanMapPicture picture;
  EntryOf(&moundex_draw_plan_map, MapModuleEntry, "the map")(p, grid, heights, time, surfaceDay, runName, picture);
  return picture;
}

std::string DrawReportLoadingModule(const ReportDocument& document) {
  std::string pdf;
  EntryOf(&moundex_draw_report, ReportModuleEntry, "the report")(document, pdf);
  return pdf;
}

std::string DrawProfileFigureLoadingModule(const ProfileFigure& figure, FigureFormat format) {
  std::string bytes;
  EntryOf(&moundex_draw_profile_figure, FigureModuleEntry, "the profile figure")(figure, format, bytes);
  return bytes;
}

}  // namespace moundex
