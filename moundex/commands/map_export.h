// moundex export --map and --grid: the plan view of a run read from its file, and
// its grid of heights as CSV.
#pragma once

#include <optional>
#include <string>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/plan_heights.h"

namespace moundex {

inline constexpr int DefaultPlanGridNodes = 200;

struct MapRequest {
  std::string mapFile;               // empty: no picture
  std::string gridFile;              // empty: no grid CSV
  std::optional<double> time;        // days; default the last output time
  std::optional<double> halfExtent;  // ft either side of the source; default from the run
  PlanMethod method = PlanMethod::Accurate;
};

struct MapOutputs {
  std::string png;
  std::string gridCsv;
};

// The output time at which the mound of the run reached the ground surface,
// where the run stopped computing; none when it computed every output time.
std::optional<double> SurfaceReachedDay();

// The output time a map shows: the one asked, which must be one of the output
// times the run computed, or the last of them. Throws ExportRefused for another
// time, and for a time after the mound reached the surface.
double MapTime(const std::optional<double>& asked);

// The grid as CSV (RFC 4180, CR LF, shortest exact numbers): x, y and the
// height of each node, row after row; beyond the stream or boundary the height
// is empty.
std::string PlanGridCsv(const PlanGrid& grid, const std::vector<double>& heights);

// The extent a map takes by default: DefaultPlanHalfExtent, within the extents
// whose grid keeps its nodes apart (a run that reaches farther is cut off).
double DefaultMapHalfExtent(const RunParameters& p);

// The picture and grid of the run restored by LoadRunFileForExport.
MapOutputs MakeMapOutputs(const MapRequest& request, const std::string& runName);

}  // namespace moundex
