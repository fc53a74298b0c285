// Contour lines of a plan of heights: levels at a round interval, and the
// segments of one level found cell by cell (marching squares).
#pragma once

#include <string>
#include <vector>

#include "moundex/solutions/plan_heights.h"

namespace moundex {

struct ContourLevels {
  double step = 0;             // 1, 2, 2.5 or 5 times a power of ten
  std::vector<double> levels;  // multiples of step between 0 and the extreme, 0 left out
  double scaleTop = 0;         // the first multiple of step beyond the extreme's size
};

// About `wanted` levels between 0 and `extreme` (the largest height, or the
// deepest drawdown as a negative number); none when extreme is 0 or not finite.
// Each is the number nearest its decimal value, at any power of ten.
ContourLevels RoundContourLevels(double extreme, int wanted);

// k times a step of RoundContourLevels as the number nearest the decimal
// product: 3 x 0.1 is 0.3.
double RoundMultiple(double step, long long k);

// A level as its label shows it, in the fewest digits that read back as the
// level: fixed notation from 1E-9 to below 1E15 in size (and 0), else
// scientific with a capital E ("2.5E-48", "1E+63").
std::string LevelText(double level);

struct ContourSegment {
  double x1, y1, x2, y2;  // ft, in the plan's frame
};

// The pieces of the line height = level across the grid; a cell with a node
// outside the aquifer (NaN) has none. Nodes at the level count as above it.
std::vector<ContourSegment> ContourSegments(const PlanGrid& grid, const std::vector<double>& heights, double level);

}  // namespace moundex
