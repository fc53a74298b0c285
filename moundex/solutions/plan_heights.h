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

// Whether the nodes of the grid are points apart: a positive, finite step, and
// each node finite and beyond the one before it, so that every node, cell and
// pixel of the plan has a place.
bool PlanGridSeparatesNodes(const PlanGrid& grid);

// The smallest and the largest half-extent whose square grid of `nodesPerSide`
// nodes separates them; every extent between them does too.
struct PlanExtentRange {
  double smallest = 0;
  double largest = 0;
};
PlanExtentRange SeparatingPlanExtents(int nodesPerSide);

// Whether (x, y) lies in the aquifer the run describes: every point without a
// line, and the source's side of the stream or boundary line, the line included.
bool InModelledAquifer(const RunParameters& p, double x);

// The height (ft, drawdowns negative) at (x, y) at time t, as the run computes
// and keeps it for a profile point on the source's side of the line; NaN beyond
// the line.
double PlanHeight(const RunParameters& p, double x, double y, double t);

// The height at (x, y) at time t from the accurate solution
// (accurate_solution.h), the image mirrored as for PlanHeight; NaN beyond the line.
double AccuratePlanHeight(const RunParameters& p, double x, double y, double t);

// Which solution a plan's heights come from: the accurate one, or the written
// method the run's profile is computed with.
enum class PlanMethod { Accurate, Written };

// AccuratePlanHeight or PlanHeight at every node, row after row from row 0, each
// row from column 0.
std::vector<double> PlanHeights(const RunParameters& p, const PlanGrid& grid, double t, PlanMethod method);

// Whether every node of the grid in the aquifer has a finite height: far enough
// from the source the squares of its distances are beyond the range of numbers.
bool PlanHeightsFinite(const RunParameters& p, const PlanGrid& grid, const std::vector<double>& heights);

// The half-width of the plan that shows the run: the profile's reach on both
// sides of the source, the basin and the stream or boundary line, with a margin,
// rounded up to a round number of feet (infinity beyond the range of numbers).
double DefaultPlanHalfExtent(const RunParameters& p);

}  // namespace moundex
