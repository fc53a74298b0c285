// The heights of a run over the plan of its site: every point of a grid in the
// site's own frame (x along the basin length axis towards the stream or
// boundary, y across it, the source centred at the origin) at one time, from the
// same solution and with the same image, end of period and clamp as the profile.
#pragma once

#include <vector>

#include "moundex/params/run_parameters.h"

namespace moundex {

// Nodes xMin + i * step (columns) and yMin + j * step (rows), j = 0 the lowest.
struct PlanGrid {
  double xMin = 0;
  double yMin = 0;
  double step = 0;
  int columns = 0;
  int rows = 0;

  double X(int column) const { return xMin + static_cast<double>(column) * step; }
  double Y(int row) const { return yMin + static_cast<double>(row) * step; }
};

// The square grid of n x n nodes from -halfExtent to +halfExtent both ways.
PlanGrid SquarePlanGrid(double halfExtent, int nodesPerSide);

// Whether (x, y) lies in the aquifer the run describes: every point without a
// line, and the source's side of the stream or boundary line, the line included.
bool InModelledAquifer(const RunParameters& p, double x);

// The height (ft, drawdowns negative) at (x, y) at time t, as the run computes
// and keeps it for a profile point on the source's side of the line; NaN beyond
// the line.
double PlanHeight(const RunParameters& p, double x, double y, double t);

// PlanHeight at every node, row after row from row 0, each row from column 0.
std::vector<double> PlanHeights(const RunParameters& p, const PlanGrid& grid, double t);

// The half-width of the plan that shows the run: the profile's reach on both
// sides of the source, the basin and the stream or boundary line, with a margin,
// rounded up to a round number of feet.
double DefaultPlanHalfExtent(const RunParameters& p);

}  // namespace moundex
