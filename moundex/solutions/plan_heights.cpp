#include "moundex/solutions/plan_heights.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/mound_reach.h"

namespace moundex {

namespace {

// The share of the shown features left free around them.
constexpr double PlanMargin = 1.15;

// The smallest of 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 times a power of ten that
// is at least `value`; beyond the range of numbers, infinity.
double RoundUp(double value) {
  if (!(value > 0)) return 1;
  if (std::isinf(value)) return value;
  constexpr double Mantissas[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double mantissa : Mantissas) {
    if (mantissa * power >= value) return mantissa * power;
  }
  return 10 * power;
}

// Whether `nodes` nodes from `first` by `step`, as PlanGrid places them, are
// finite and each beyond the one before, and their span is finite.
bool NodesApart(double first, double step, int nodes) {
  if (!std::isfinite(first) || !std::isfinite(step * static_cast<double>(nodes - 1))) return false;
  double previous = first;
  for (int n = 1; n < nodes; ++n) {
    const double node = first + static_cast<double>(n) * step;
    if (!std::isfinite(node) || !(node > previous)) return false;
    previous = node;
  }
  return true;
}

bool SquareGridSeparates(double halfExtent, int nodesPerSide) {
  return PlanGridSeparatesNodes(SquarePlanGrid(halfExtent, nodesPerSide));
}

// Positive doubles are ordered as their bits are: the bisection between `outside`
// and `inside` (the bits of two extents, the grid of one separating its nodes
// and the other not) for the extent where that changes, on the side of `inside`.
double EdgeOfSeparation(std::uint64_t outside, std::uint64_t inside, int nodesPerSide) {
  while (outside + 1 != inside && inside + 1 != outside) {
    const std::uint64_t middle = outside < inside ? outside + (inside - outside) / 2 : inside + (outside - inside) / 2;
    (SquareGridSeparates(std::bit_cast<double>(middle), nodesPerSide) ? inside : outside) = middle;
  }
  return std::bit_cast<double>(inside);
}

}  // namespace

PlanGrid SquarePlanGrid(double halfExtent, int nodesPerSide) {
  PlanGrid grid;
  grid.xMin = -halfExtent;
  grid.yMin = -halfExtent;
  grid.step = nodesPerSide > 1 ? 2 * halfExtent / static_cast<double>(nodesPerSide - 1) : 0;
  grid.columns = nodesPerSide;
  grid.rows = nodesPerSide;
  return grid;
}

bool PlanGridSeparatesNodes(const PlanGrid& grid) {
  if (!(grid.step > 0) || !std::isfinite(grid.step) || grid.columns < 2 || grid.rows < 2) return false;
  return NodesApart(grid.xMin, grid.step, grid.columns) && NodesApart(grid.yMin, grid.step, grid.rows);
}

PlanExtentRange SeparatingPlanExtents(int nodesPerSide) {
  const std::uint64_t one = std::bit_cast<std::uint64_t>(1.0);
  if (!SquareGridSeparates(1.0, nodesPerSide)) return {};
  const std::uint64_t tiniest = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::denorm_min());
  const std::uint64_t largest = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
  PlanExtentRange range;
  range.smallest = SquareGridSeparates(std::bit_cast<double>(tiniest), nodesPerSide)
                       ? std::bit_cast<double>(tiniest)
                       : EdgeOfSeparation(tiniest, one, nodesPerSide);
  range.largest = SquareGridSeparates(std::bit_cast<double>(largest), nodesPerSide)
                      ? std::bit_cast<double>(largest)
                      : EdgeOfSeparation(largest, one, nodesPerSide);
  return range;
}

bool InModelledAquifer(const RunParameters& p, double x) { return p.siteOption == NoStream || x <= p.siteDistance; }

double PlanHeight(const RunParameters& p, double x, double y, double t) {
  if (!InModelledAquifer(p, x)) return std::numeric_limits<double>::quiet_NaN();
  // The image lies mirrored across the line, as for a profile point on the near
  // side; a pit's value beyond what its mound can reach is noise, kept as 0 as the
  // run keeps it.
  const double xi = 2 * p.siteDistance - x;
  return HeightWithinReach(p, PointHeight(p, x, y, xi, t), x, y, xi, t);
}

double AccuratePlanHeight(const RunParameters& p, double x, double y, double t) {
  if (!InModelledAquifer(p, x)) return std::numeric_limits<double>::quiet_NaN();
  return AccuratePointHeight(p, x, y, 2 * p.siteDistance - x, t);
}

std::vector<double> PlanHeights(const RunParameters& p, const PlanGrid& grid, double t, PlanMethod method) {
  const auto height = method == PlanMethod::Accurate ? AccuratePlanHeight : PlanHeight;
  std::vector<double> heights;
  heights.reserve(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows));
  for (int row = 0; row < grid.rows; ++row) {
    const double y = grid.Y(row);
    for (int column = 0; column < grid.columns; ++column) heights.push_back(height(p, grid.X(column), y, t));
  }
  return heights;
}

bool PlanHeightsFinite(const RunParameters& p, const PlanGrid& grid, const std::vector<double>& heights) {
  std::size_t n = 0;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column, ++n) {
      if (InModelledAquifer(p, grid.X(column)) && !std::isfinite(heights[n])) return false;
    }
  }
  return true;
}

double DefaultPlanHalfExtent(const RunParameters& p) {
  const double angle = p.angle * DegreesToRadians;
  const double cosine = std::fabs(std::cos(angle));
  const bool toTheLine = p.finalDistance <= 0 && p.siteOption != NoStream;
  // A profile that runs to the line reaches it where its x is the line's.
  const double reach = toTheLine ? p.siteDistance / std::max(cosine, SmallOffset) : p.finalDistance;
  double extent = std::max({reach * cosine, reach * std::fabs(std::sin(angle)), p.basinLength / 2, p.basinWidth / 2});
  if (p.siteOption != NoStream) extent = std::max(extent, p.siteDistance);
  return RoundUp(extent * PlanMargin);
}

}  // namespace moundex
