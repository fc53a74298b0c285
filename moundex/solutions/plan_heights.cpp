#include "moundex/solutions/plan_heights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/mound_reach.h"

namespace moundex {

namespace {

// The share of the shown features left free around them.
constexpr double PlanMargin = 1.15;

// The smallest of 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 times a power of ten that
// is at least `value`.
double RoundUp(double value) {
  if (!(value > 0) || !std::isfinite(value)) return 1;
  constexpr double Mantissas[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double mantissa : Mantissas) {
    if (mantissa * power >= value) return mantissa * power;
  }
  return 10 * power;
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

bool InModelledAquifer(const RunParameters& p, double x) { return p.siteOption == NoStream || x <= p.siteDistance; }

double PlanHeight(const RunParameters& p, double x, double y, double t) {
  if (!InModelledAquifer(p, x)) return std::numeric_limits<double>::quiet_NaN();
  // The image lies mirrored across the line, as for a profile point on the near
  // side; a pit's value beyond what its mound can reach is noise, kept as 0 as the
  // run keeps it.
  const double xi = 2 * p.siteDistance - x;
  return HeightWithinReach(p, PointHeight(p, x, y, xi, t), x, y, xi, t);
}

std::vector<double> PlanHeights(const RunParameters& p, const PlanGrid& grid, double t) {
  std::vector<double> heights;
  heights.reserve(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows));
  for (int row = 0; row < grid.rows; ++row) {
    const double y = grid.Y(row);
    for (int column = 0; column < grid.columns; ++column) heights.push_back(PlanHeight(p, grid.X(column), y, t));
  }
  return heights;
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
