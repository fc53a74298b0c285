// The plan view of a run at one time, for a report: the height or drawdown as a
// colour field with labelled contours, the basin or well, the stream or boundary
// line, the profile line, a distance scale, a colour bar and a legend, drawn with
// anti-aliasing into a PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/commands/map/contours.h"
#include "moundex/solutions/plan_heights.h"

namespace moundex {

inline constexpr int PlanMapWidth = 1280;
inline constexpr int PlanMapHeight = 960;

struct PlanMapPicture {
  std::vector<std::uint8_t> png;
  ContourLevels contours;
  bool surfaceReached = false;      // some node at or above the ground surface
  std::string title;                // the title as written
  std::vector<std::string> legend;  // the legend's entries as written
};

// Draws the run `p` from its heights on `grid` at `time` (days); the title of a
// run that stopped where its mound reached the ground surface, by the output
// time `surfaceDay`, says so. Throws std::runtime_error when a typeface is
// missing or the PNG cannot be made, std::invalid_argument for a grid whose
// nodes are not apart (PlanGridSeparatesNodes).
PlanMapPicture DrawPlanMap(const RunParameters& p, const PlanGrid& grid, const std::vector<double>& heights,
                           double time, std::optional<double> surfaceDay, const std::string& runName);

// Where a point of the plan lies in the picture, in pixels from its top left.
struct MapPixel {
  double x, y;
};
MapPixel PlanMapPixelOf(const PlanGrid& grid, double x, double y);

}  // namespace moundex
