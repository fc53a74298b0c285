#pragma once

#include <optional>
#include <string>
#include <vector>

#include "moundex/commands/map/plan_map.h"
#include "moundex/commands/map/report_document.h"

namespace moundex {

// DrawPlanMap, DrawReportPdf and DrawProfileFigureFile, through the map module
// when the program does not hold its code itself. Throw std::runtime_error when
// the module cannot be loaded, or as the drawing does.
PlanMapPicture DrawPlanMapLoadingModule(const RunParameters& p, const PlanGrid& grid,
                                        const std::vector<double>& heights, double time,
                                        std::optional<double> surfaceDay, const std::string& runName);
std::string DrawReportLoadingModule(const ReportDocument& document);
std::string DrawProfileFigureLoadingModule(const ProfileFigure& figure, FigureFormat format);

}  // namespace moundex
