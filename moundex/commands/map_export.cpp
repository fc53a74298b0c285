/*
 * Turns the run held in the program's globals into a plan map picture and a CSV of heights.
 * MakeMapOutputs settles the time and the extent, computes one set of heights on a square grid and
 * makes both outputs from it, so they agree. The time comes from MapTime, which uses
 * SurfaceTimeIndex to walk the stored profile and find where the run stopped. The run must
 * therefore be restored into the globals before either is called.
 */
#include "moundex/commands/map_export.h"

#include <algorithm>
#include <cmath>

#include "moundex/commands/csv_text.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/map/contours.h"
#include "moundex/commands/map/plan_map.h"
#include "moundex/commands/map_drawing.h"
#include "moundex/files/held_runs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

// The output time index of the stored value that reached the surface.
std::optional<long long> SurfaceTimeIndex() {
  const RunParameters& p = runParameters;
  // Without a profile there are no stored values to test, and MapTime falls back on the last
  // output time.
  if (!ProfileAsked(p)) return std::nullopt;
  const int first = FirstProfileValue();
  ProfileWalk walk = StartProfileWalk(p, plotGeometry, &resultGrid, first, StoredRunEnd(p, programState.valueCount, first));
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    if (ValueReachesSurface(p, point.value)) return point.timeIndex;
  }
  return std::nullopt;
}

std::string DaysText(long long timeIndex) {
  return ExactNumber(static_cast<double>(timeIndex) * runParameters.timeIncrement);
}

}  // namespace

std::optional<double> SurfaceReachedDay() {
  const std::optional<long long> surface = SurfaceTimeIndex();
  if (!surface) return std::nullopt;
  return static_cast<double>(*surface) * runParameters.timeIncrement;
}

double MapTime(const std::optional<double>& asked) {
  const RunParameters& p = runParameters;
  const long long first = plotGeometry.firstTimeIndex;
  const std::optional<long long> surface = SurfaceTimeIndex();
  // The run computed no output time after the one where the mound reached the surface.
  const long long last = surface.value_or(plotGeometry.lastTimeIndex);
  if (!asked) return static_cast<double>(last) * p.timeIncrement;
  // Rounds to the nearest output time index: with an increment of 0.5, 2.5 days gives k = 5 and
  // 2.5 again, while 2.6 also gives k = 5 but is 0.1 off and is refused below.
  const double k = std::floor(*asked / p.timeIncrement + 0.5);
  const double time = k * p.timeIncrement;
  // The tolerance is relative because a product seldom equals the typed decimal: 3 x 0.1 is not
  // exactly 0.3. The range here is that of the whole plot, so that a time lost to the early stop
  // gets its own message.
  const bool outputTime = k >= static_cast<double>(first) && k <= static_cast<double>(plotGeometry.lastTimeIndex) &&
                          std::fabs(time - *asked) <= 1e-9 * std::fabs(time);
  if (outputTime && k <= static_cast<double>(last)) return time;
  const std::string stopped =
      surface ? "the mound reached the ground surface by day " + DaysText(*surface) + " and the run stopped there" : "";
  // An output time can come this far only when it lies after the surface time, so the reason in
  // `stopped` is not empty here.
  if (outputTime) throw ExportRefused("--time " + ExactNumber(*asked) + " is later than the run computed: " + stopped);
  throw ExportRefused("--time " + ExactNumber(*asked) + " is not an output time of the run (" + DaysText(first) +
                      " to " + DaysText(last) + " days by " + ExactNumber(p.timeIncrement) +
                      (surface ? "; " + stopped : "") + ")");
}

std::string PlanGridCsv(const PlanGrid& grid, const std::vector<double>& heights) {
  std::string text = "x (ft),y (ft),";
  text += runParameters.sourceKind == DischargeWell ? "drawdown (ft)\r\n" : "height (ft)\r\n";
  // Counts nodes row by row, the order in which `heights` must hold them.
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

double DefaultMapHalfExtent(const RunParameters& p) {
  const PlanExtentRange range = SeparatingPlanExtents(DefaultPlanGridNodes);
  return std::clamp(DefaultPlanHalfExtent(p), range.smallest, range.largest);
}

MapOutputs MakeMapOutputs(const MapRequest& request, const std::string& runName) {
  const RunParameters& p = runParameters;
  const double time = MapTime(request.time);
  const double halfExtent = request.halfExtent.value_or(DefaultMapHalfExtent(p));
  const PlanGrid grid = SquarePlanGrid(halfExtent, DefaultPlanGridNodes);
  const std::vector<double> heights = PlanHeights(p, grid, time, request.method);
  // Tested before either output is made, so a refusal leaves no half result.
  if (!PlanHeightsFinite(p, grid, heights)) {
    throw ExportRefused("the heights of the run cannot be computed as far as " + ExactNumber(halfExtent) +
                        " ft from the source: a map needs a smaller --extent");
  }
  MapOutputs outputs;
  if (!request.gridFile.empty()) outputs.gridCsv = PlanGridCsv(grid, heights);
  if (!request.mapFile.empty()) {
    const std::vector<std::uint8_t> png =
        DrawPlanMapLoadingModule(p, grid, heights, time, SurfaceReachedDay(), runName).png;
    outputs.png.assign(png.begin(), png.end());
  }
  return outputs;
}

}  // namespace moundex
