// The heights of a batch of points, evaluated 8, 4 or 1 at a time, and
// PointHeight's, are the bits of the superposition of the one-point source
// responses for each point, at every width this processor has, and in 8 lanes
// of the instructions every processor has.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/point_lanes.h"

namespace moundex {
namespace {

struct LaneRun {
  std::string name;
  int sourceKind;
  int siteOption;
  double transmissivity;
  double specificYield;
  double periodEnd;
  double basin;  // width and length of a pit
};

RunParameters ParametersOf(const LaneRun& run) {
  RunParameters p;
  SetDefaults(p);
  p.sourceKind = run.sourceKind;
  p.siteOption = run.siteOption;
  p.transmissivity = run.transmissivity;
  p.specificYield = run.specificYield;
  p.periodEnd = run.periodEnd;
  p.basinWidth = run.sourceKind == DischargeWell ? 1 : run.basin;
  p.basinLength = run.sourceKind == DischargeWell ? 1 : run.basin;
  return p;
}

// Points along profiles at several angles and times, with the cases that
// branch: on the length axis, on the basin's edge (an argument of 0), on the
// well, at time 0, at and around the end of the period, and far out where the
// exponentials underflow; then a count that leaves a partial group.
struct Points {
  std::vector<double> x, y, xi, t;
  void Add(double px, double py, double pxi, double pt) {
    x.push_back(px);
    y.push_back(py);
    xi.push_back(pxi);
    t.push_back(pt);
  }
};

Points PointsFor(const RunParameters& p) {
  Points points;
  const double site = p.siteDistance;
  for (double t : {0.0, 0.001, 1.0, p.periodEnd, p.periodEnd + 1e-9, 30.0, 365.0}) {
    points.Add(p.basinLength / 2, 0, 2 * site - p.basinLength / 2, t);
    points.Add(0.5, 0.5, 2 * site - 0.5, t);  // the well itself
    points.Add(0, 0, 2 * site, t);
    for (double angle : {0.0, 30.0, 90.0}) {
      const double c = std::cos(angle * DegreesToRadians);
      const double s = std::sin(angle * DegreesToRadians);
      for (double d = 0; d <= 2 * site; d += site / 7) points.Add(d * c, d * s, 2 * site - d * c, t);
    }
    points.Add(1e5, 3e4, 2 * site + 1e5, t);
  }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 61; ++i) {
    const double x = 3 * site * unit(random);
    points.Add(x, i % 3 == 0 ? 0.0 : 400 * unit(random), 2 * site - x, 60 * unit(random));
  }
  return points;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The height from SourceResponse, in the order of PointHeight's sums: a stream's
// image of opposite sign, a boundary's of the same sign, the end of the period a
// source of opposite sign with its own image, clamped to the source's sign.
double HeightOfResponses(const RunParameters& p, double x, double y, double xi, double t) {
  double h = SourceResponse(p, x, y, t);
  if (p.siteOption == StreamInVicinity) h = h - SourceResponse(p, xi, y, t);
  if (p.siteOption == ImpermeableBoundary) h = h + SourceResponse(p, xi, y, t);
  if (t > p.periodEnd) {
    const double t2 = t - p.periodEnd;
    if (p.siteOption == ImpermeableBoundary) h = h - SourceResponse(p, xi, y, t2);
    if (p.siteOption == StreamInVicinity) h = h + SourceResponse(p, xi, y, t2);
    h = h - SourceResponse(p, x, y, t2);
  }
  if (p.sourceKind == DischargeWell) return h > 0.0 ? 0.0 : h;
  return h < 0.0 ? 0.0 : h;
}

TEST(PointLanes, EveryWidthGivesTheBitsOfTheResponses) {
  const LaneRun runs[] = {
      {"pit, stream", RechargePit, StreamInVicinity, 10000, 0.15, 15, 200},
      {"pit, no stream", RechargePit, NoStream, 10000, 0.15, 15, 200},
      {"pit, boundary", RechargePit, ImpermeableBoundary, 2000, 0.05, 5, 50},
      {"narrow pit, stream, low yield", RechargePit, StreamInVicinity, 50000, 0.01, 1, 5},
      {"well, stream", DischargeWell, StreamInVicinity, 10000, 0.15, 15, 1},
      {"well, no stream", DischargeWell, NoStream, 300, 0.3, 100, 1},
      {"well, boundary", DischargeWell, ImpermeableBoundary, 10000, 0.15, 15, 1},
  };
  // Width 0 stands for the 8 lanes in the instructions of every processor,
  // the 8-lane kernels' check where AVX-512 is missing; -1 for PointHeight.
  std::vector<int> widths = {-1, 0};
  for (int width : {1, 4, 8}) {
    if (width <= PointLaneWidth()) widths.push_back(width);
  }
  for (const LaneRun& run : runs) {
    const RunParameters p = ParametersOf(run);
    const Points points = PointsFor(p);
    const int count = static_cast<int>(points.x.size());
    const PointBatch batch{points.x.data(), points.y.data(), points.xi.data(), points.t.data(), count};
    for (int width : widths) {
      std::vector<double> heights(points.x.size(), -1.0);
      if (width == -1) {
        for (int i = 0; i < count; ++i) heights[i] = PointHeight(p, points.x[i], points.y[i], points.xi[i], points.t[i]);
      } else if (width == 0) {
        PointHeightsInEightPortableLanes(p, batch, heights.data());
      } else {
        PointHeights(p, batch, heights.data(), width);
      }
      int differing = 0;
      for (int i = 0; i < count; ++i) {
        const double expected = HeightOfResponses(p, points.x[i], points.y[i], points.xi[i], points.t[i]);
        if (Bits(heights[i]) != Bits(expected)) {
          if (++differing <= 3) {
            ADD_FAILURE() << run.name << ", width " << width << ", point " << i << " (" << points.x[i] << ", "
                          << points.y[i] << ", t " << points.t[i] << "): " << heights[i] << " instead of " << expected;
          }
        }
      }
      EXPECT_EQ(differing, 0) << run.name << ", width " << width;
    }
  }
}

}  // namespace
}  // namespace moundex
