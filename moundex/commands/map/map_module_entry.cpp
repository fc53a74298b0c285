// The entry points of the map module (see map_module.h).
#include "moundex/commands/map/map_module.h"
#include "moundex/commands/map/report_pages.h"

// Exposes the module's drawing functions under plain C names, so that a program which loads the
// module can look them up by the strings in map_module.h. Each result is assigned into an object
// the caller owns; its standard types require both sides to share one C++ library layout.
extern "C" __attribute__((visibility("default"))) void moundex_draw_plan_map(
    const moundex::RunParameters& p, const moundex::PlanGrid& grid, const std::vector<double>& heights, double time,
    std::optional<double> surfaceDay, const std::string& runName, moundex::PlanMapPicture& picture) {
  picture = moundex::DrawPlanMap(p, grid, heights, time, surfaceDay, runName);
}

extern "C" __attribute__((visibility("default"))) void moundex_draw_report(const moundex::ReportDocument& document,
                                                                           std::string& pdf) {
  pdf = moundex::DrawReportPdf(document);
}

extern "C" __attribute__((visibility("default"))) void moundex_draw_profile_figure(
    const moundex::ProfileFigure& figure, moundex::FigureFormat format, std::string& bytes) {
  bytes = moundex::DrawProfileFigureFile(figure, format);
}
