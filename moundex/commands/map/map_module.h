// The pictures drawn with cairo (the plan map, the report and its profile
// figure) are drawn by a module of their own (moundex-map.so, which links cairo
// and FreeType), loaded only when one is asked for; its entry points draw as
// DrawPlanMap, DrawReportPdf and DrawProfileFigureFile do. A program that links
// the module's objects in (the tests, benchmarks and tools) calls them directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "moundex/commands/map/plan_map.h"
#include "moundex/commands/map/report_document.h"

extern "C" {
void moundex_draw_plan_map(const moundex::RunParameters& p, const moundex::PlanGrid& grid,
                           const std::vector<double>& heights, double time, std::optional<double> surfaceDay,
                           const std::string& runName, moundex::PlanMapPicture& picture);
void moundex_draw_report(const moundex::ReportDocument& document, std::string& pdf);
void moundex_draw_profile_figure(const moundex::ProfileFigure& figure, moundex::FigureFormat format,
                                 std::string& bytes);
}

namespace moundex {

inline constexpr const char* MapModuleName = "moundex-map.so";
inline constexpr const char* MapModuleEntry = "moundex_draw_plan_map";
inline constexpr const char* ReportModuleEntry = "moundex_draw_report";
inline constexpr const char* FigureModuleEntry = "moundex_draw_profile_figure";

}  // namespace moundex
