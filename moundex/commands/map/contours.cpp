#include "moundex/commands/map/contours.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace moundex {

namespace {

// The number nearest to k * mantissa * 10^exponent, read from its decimal text:
// one rounding, so that 3 x 0.1 is the level 0.3 and 25 x 10^-49 is 2.5E-48 for
// every exponent. Beyond the range of numbers, infinity or 0.
double Multiple(long long k, long long mantissa, int exponent) {
  const std::string text = std::to_string(k * mantissa) + "e" + std::to_string(exponent);
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  if (read.ec == std::errc::result_out_of_range) {
    return std::copysign(exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0, static_cast<double>(k));
  }
  return value;
}

// Labels in fixed notation for numbers of this size; beyond, the fixed text
// would be a row of zeros.
constexpr double SmallestFixedLabel = 1e-9;
constexpr double LargestFixedLabel = 1e15;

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
  result.scaleTop = Multiple(static_cast<long long>(std::floor(size / result.step)) + 1, mantissa, exponent);
  return result;
}

double RoundMultiple(double step, long long k) {
  if (!std::isfinite(step)) return static_cast<double>(k) * step;
  // The shortest text of a round step is its decimal: "2.5e-48" is 25 x 10^-49.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, step, std::chars_format::scientific);
  const std::string_view decimal(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e = decimal.find('e');
  long long digits = 0;
  int fractionDigits = 0;
  bool afterPoint = false;
  for (const char c : decimal.substr(0, e)) {
    if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      if (afterPoint) ++fractionDigits;
    }
  }
  if (step < 0) digits = -digits;
  int exponent = 0;
  std::from_chars(decimal.data() + e + 1 + (decimal[e + 1] == '+' ? 1 : 0), decimal.data() + decimal.size(), exponent);
  return Multiple(k, digits, exponent - fractionDigits);
}

std::string LevelText(double level) {
  // Either notation of a number of these sizes fits with room to spare.
  char text[64];
  const double size = std::fabs(level);
  const bool fixed = size == 0 || (size >= SmallestFixedLabel && size < LargestFixedLabel) || !std::isfinite(size);
  const auto written =
      std::to_chars(text, text + sizeof text, level, fixed ? std::chars_format::fixed : std::chars_format::scientific);
  std::string label(text, written.ptr);
  if (!fixed) label[label.find('e')] = 'E';
  return label;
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
