#include "moundex/commands/map/contours.h"

#include <charconv>
#include <cmath>

namespace moundex {

namespace {

// k * mantissa * 10^exponent with one rounding, so that 3 x 0.1 is the level 0.3.
double Multiple(long long k, int mantissa, int exponent) {
  const double whole = static_cast<double>(k * mantissa);
  const double power = std::pow(10.0, std::abs(exponent));
  return exponent >= 0 ? whole * power : whole / power;
}

// Where the line crosses the edge from node a to node b.
double Crossing(double a, double b, double level) { return (level - a) / (b - a); }

}  // namespace

ContourLevels RoundContourLevels(double extreme, int wanted) {
  ContourLevels result;
  const double size = std::fabs(extreme);
  if (!(size > 0) || !std::isfinite(size) || wanted < 1) return result;
  // Mantissas 10, 20, 25, 50 times 10^(e-1): 1, 2, 2.5 and 5 times 10^e.
  const double raw = size / wanted;
  int exponent = static_cast<int>(std::floor(std::log10(raw))) - 1;
  int mantissa = 0;
  for (;;) {
    for (const int candidate : {10, 20, 25, 50}) {
      if (Multiple(1, candidate, exponent) >= raw) {
        mantissa = candidate;
        break;
      }
    }
    if (mantissa != 0) break;
    ++exponent;
  }
  result.step = Multiple(1, mantissa, exponent);
  const double sign = extreme < 0 ? -1 : 1;
  for (long long k = 1;; ++k) {
    const double level = Multiple(k, mantissa, exponent);
    if (level >= size) break;
    result.levels.push_back(sign * level);
  }
  return result;
}

std::string LevelText(double level) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, level, std::chars_format::fixed);
  return std::string(text, written.ptr);
}

std::vector<ContourSegment> ContourSegments(const PlanGrid& grid, const std::vector<double>& heights, double level) {
  std::vector<ContourSegment> segments;
  const auto at = [&](int column, int row) {
    return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns) +
                   static_cast<std::size_t>(column)];
  };
  for (int row = 0; row + 1 < grid.rows; ++row) {
    for (int column = 0; column + 1 < grid.columns; ++column) {
      // Corners counter-clockwise from the lower left.
      const double v[4] = {at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row + 1)};
      if (std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]) || std::isnan(v[3])) continue;
      int cell = 0;
      for (int n = 0; n < 4; ++n) {
        if (v[n] >= level) cell |= 1 << n;
      }
      if (cell == 0 || cell == 15) continue;
      const double x0 = grid.X(column);
      const double y0 = grid.Y(row);
      const double s = grid.step;
      // Edges: 0 bottom, 1 right, 2 top, 3 left.
      const auto point = [&](int edge, double& x, double& y) {
        switch (edge) {
          case 0:
            x = x0 + s * Crossing(v[0], v[1], level);
            y = y0;
            break;
          case 1:
            x = x0 + s;
            y = y0 + s * Crossing(v[1], v[2], level);
            break;
          case 2:
            x = x0 + s * Crossing(v[3], v[2], level);
            y = y0 + s;
            break;
          default:
            x = x0;
            y = y0 + s * Crossing(v[0], v[3], level);
            break;
        }
      };
      const auto add = [&](int from, int to) {
        ContourSegment segment{};
        point(from, segment.x1, segment.y1);
        point(to, segment.x2, segment.y2);
        if (segment.x1 != segment.x2 || segment.y1 != segment.y2) segments.push_back(segment);
      };
      // The two saddles are resolved by the mean of the corners.
      const bool centreAbove = (v[0] + v[1] + v[2] + v[3]) / 4 >= level;
      switch (cell) {
        case 1:
        case 14:
          add(3, 0);
          break;
        case 2:
        case 13:
          add(0, 1);
          break;
        case 3:
        case 12:
          add(3, 1);
          break;
        case 4:
        case 11:
          add(1, 2);
          break;
        case 6:
        case 9:
          add(0, 2);
          break;
        case 7:
        case 8:
          add(3, 2);
          break;
        case 5:
          if (centreAbove) {
            add(0, 1);
            add(2, 3);
          } else {
            add(3, 0);
            add(1, 2);
          }
          break;
        case 10:
          if (centreAbove) {
            add(3, 0);
            add(1, 2);
          } else {
            add(0, 1);
            add(2, 3);
          }
          break;
        default:
          break;
      }
    }
  }
  return segments;
}

}  // namespace moundex
