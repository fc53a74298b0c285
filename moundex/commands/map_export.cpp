#include "moundex/commands/map_export.h"

#include <cmath>

#include "moundex/commands/export_command.h"
#include "moundex/commands/csv_text.h"
#include "moundex/params/run_parameters.h"
#include "moundex/commands/map/contours.h"
#include "moundex/commands/map/plan_map.h"
#include "moundex/commands/map_drawing.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

double MapTime(const std::optional<double>& asked) {
  const RunParameters& p = runParameters;
  const long long first = plotGeometry.firstTimeIndex;
  const long long last = plotGeometry.lastTimeIndex;
  if (!asked) return static_cast<double>(last) * p.timeIncrement;
  const double k = std::floor(*asked / p.timeIncrement + 0.5);
  const double time = k * p.timeIncrement;
  if (k >= static_cast<double>(first) && k <= static_cast<double>(last) &&
      std::fabs(time - *asked) <= 1e-9 * std::fabs(time)) {
    return time;
  }
  throw ExportRefused("--time " + ExactNumber(*asked) + " is not an output time of the run (" +
                      ExactNumber(static_cast<double>(first) * p.timeIncrement) + " to " +
                      ExactNumber(static_cast<double>(last) * p.timeIncrement) + " days by " +
                      ExactNumber(p.timeIncrement) + ")");
}

std::string PlanGridCsv(const PlanGrid& grid, const std::vector<double>& heights) {
  std::string text = "x (ft),y (ft),";
  text += runParameters.sourceKind == DischargeWell ? "drawdown (ft)\r\n" : "height (ft)\r\n";
  std::size_t n = 0;
  for (int row = 0; row < grid.rows; ++row) {
    const std::string y = ExactNumber(grid.Y(row));
    for (int column = 0; column < grid.columns; ++column, ++n) {
      text += ExactNumber(grid.X(column));
      text += ',';
      text += y;
      text += ',';
      if (!std::isnan(heights[n])) text += ExactNumber(heights[n]);
      text += "\r\n";
    }
  }
  return text;
}

MapOutputs MakeMapOutputs(const MapRequest& request, const std::string& runName) {
  const RunParameters& p = runParameters;
  const double time = MapTime(request.time);
  const double halfExtent = request.halfExtent.value_or(DefaultPlanHalfExtent(p));
  const PlanGrid grid = SquarePlanGrid(halfExtent, DefaultPlanGridNodes);
  const std::vector<double> heights = PlanHeights(p, grid, time);
  MapOutputs outputs;
  if (!request.gridFile.empty()) outputs.gridCsv = PlanGridCsv(grid, heights);
  if (!request.mapFile.empty()) {
    const std::vector<std::uint8_t> png = DrawPlanMapLoadingModule(p, grid, heights, time, runName).png;
    outputs.png.assign(png.begin(), png.end());
  }
  return outputs;
}

}  // namespace moundex
