// The plan view of a run: the heights of its grid against the values the run
// stored along its profile, the contour levels and lines, and the picture
// against its references, with the ground-surface area marked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "image_readers.h"
#include "moundex/files/held_runs.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/map_export.h"
#include "moundex/commands/map/contours.h"
#include "moundex/commands/map/plan_map.h"
#include "moundex/solutions/plan_heights.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/value_store.h"

namespace moundex {
namespace {

using testing::TestData;
using testing::WriteBytes;

TEST(ContourLevels, AreRoundMultiplesBetweenZeroAndTheExtreme) {
  struct Case {
    double extreme;
    double step;
    std::vector<double> levels;
  };
  const Case cases[] = {
      {6.63, 1, {1, 2, 3, 4, 5, 6}},
      {7, 1, {1, 2, 3, 4, 5, 6}},  // a level at the peak itself would be a point
      {0.2, 0.025, {0.025, 0.05, 0.075, 0.1, 0.125, 0.15, 0.175}},
      {-2.3, -0.5, {-0.5, -1, -1.5, -2}},
      {0.3, 0.05, {0.05, 0.1, 0.15, 0.2, 0.25}},
      {1200, 200, {200, 400, 600, 800, 1000}},
      {0, 0, {}},
      {std::nan(""), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extreme);
    const ContourLevels levels = RoundContourLevels(c.extreme, 8);
    EXPECT_EQ(levels.step, std::fabs(c.step));
    EXPECT_EQ(levels.levels, c.levels);  // 3 x 0.05 is the level 0.15 itself
  }
  EXPECT_EQ(LevelText(0.15), "0.15");
  EXPECT_EQ(LevelText(-2.5), "-2.5");
  EXPECT_EQ(LevelText(100000), "100000");
}

TEST(ContourSegments, FollowTheLevelAndStopAtNodesOutsideTheAquifer) {
  // Heights x + 2y on a 4 x 3 grid of 10 ft; one node beyond a line.
  PlanGrid grid;
  grid.xMin = 0;
  grid.yMin = 0;
  grid.step = 10;
  grid.columns = 4;
  grid.rows = 3;
  std::vector<double> heights;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) heights.push_back(grid.X(column) + 2 * grid.Y(row));
  }
  const std::vector<ContourSegment> whole = ContourSegments(grid, heights, 25);
  ASSERT_FALSE(whole.empty());
  for (const ContourSegment& s : whole) {
    EXPECT_DOUBLE_EQ(s.x1 + 2 * s.y1, 25);
    EXPECT_DOUBLE_EQ(s.x2 + 2 * s.y2, 25);
  }
  // The line x + 2y = 25 crosses cells (0, 0), (1, 0) and (2, 0) of the lower row and (0, 1).
  EXPECT_EQ(whole.size(), 4u);
  heights[1 * 4 + 1] = std::nan("");  // node (10, 10): its four cells have no line
  EXPECT_EQ(ContourSegments(grid, heights, 25).size(), 1u);
  EXPECT_TRUE(ContourSegments(grid, heights, 100).empty());
}

struct MapCase {
  const char* runFile;    // in tests/data
  const char* heldName;   // its name on drive A
  const char* reference;  // the expected map in tests/data
};

const MapCase StreamRun = {"run_file_pit_stream_two_times.dat", "PITSTRM", "plan_map_pit_stream.png"};
const MapCase BoundaryRun = {"run_file_default_well_boundary.dat", "WELLBND", "plan_map_well_boundary.png"};
const MapCase SurfaceRun = {"run_file_pit_surface.dat", "SURFACE", "plan_map_pit_surface.png"};

class PlanMap : public testing::FilesTest {
 protected:
  void Load(const MapCase& c) {
    SetUp();
    const std::string path = (Drive('A') / (std::string(c.heldName) + ".DAT")).string();
    WriteBytes(path, TestData(c.runFile));
    LoadRunFileForExport(path);
  }
  static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

// The grid CSV of a run at angle 0 on nodes every 100 ft holds, at every node on
// the profile line, the value the run stored there, to the 16 digits of the run
// file. The far side of a pit's profile is the mirrored point, so there too; a
// well stands half a foot off the origin, and its far side is not a point of
// the plan.
TEST_F(PlanMap, GridCsvHoldsTheRunsValuesWhereTheProfileCrossesIt) {
  for (const MapCase& c : {StreamRun, BoundaryRun}) {
    SCOPED_TRACE(c.runFile);
    Load(c);
    const RunParameters& p = runParameters;
    ASSERT_EQ(p.angle, 0);
    PlanGrid grid;
    grid.xMin = -400;
    grid.yMin = -400;
    grid.step = 100;
    grid.columns = 9;
    grid.rows = 9;
    const int first = FirstProfileValue();
    ProfileWalk walk =
        StartProfileWalk(p, plotGeometry, &resultGrid, first, StoredRunEnd(p, programState.valueCount, first));
    ProfilePoint point;
    ProfilePoint previous;
    int compared = 0;
    while (NextProfilePoint(walk, point, previous)) {
      const double time = static_cast<double>(point.timeIndex) * p.timeIncrement;
      const std::vector<std::string> rows = testing::Lines(PlanGridCsv(grid, PlanHeights(p, grid, time)));
      ASSERT_EQ(rows.size(), 82u);
      EXPECT_EQ(rows[0],
                p.sourceKind == DischargeWell ? "x (ft),y (ft),drawdown (ft)\r" : "x (ft),y (ft),height (ft)\r");
      const double d = static_cast<double>(point.distanceIndex) * p.distanceIncrement;
      const double x = point.side == PointSide::Far ? -d : point.side == PointSide::Crossing ? p.siteDistance : d;
      const int column = static_cast<int>((x + 400) / 100);
      // Row 4 of the grid is y = 0; the header is line 0.
      const std::string& row = rows[static_cast<std::size_t>(1 + 4 * 9 + column)];
      const std::string prefix = LevelText(x) + ",0,";
      ASSERT_EQ(row.substr(0, prefix.size()), prefix) << row;
      const double value = std::stod(row.substr(prefix.size()));
      if (point.side == PointSide::Far && p.sourceKind == DischargeWell) continue;
      const double tolerance = point.side == PointSide::Far ? 1e-12 : 1e-15;
      EXPECT_NEAR(value, point.value, tolerance * std::fabs(point.value)) << row;
      ++compared;
    }
    EXPECT_GE(compared, 3);
  }
}

// At any angle, the height of the plan at a profile point on the near side is
// the value the run computed and stored there, to the bit: far out too, where
// the run keeps the approximations' noise as 0.
TEST_F(PlanMap, PlanHeightIsTheRunsValueAtEveryAngle) {
  struct Case {
    double angle, finalDistance, distanceIncrement;
  };
  for (const Case& c : {Case{30, 400, 100}, Case{-55, 400, 100}, Case{0, 16000, 4000}}) {
    SCOPED_TRACE(c.angle);
    SetUp();
    runParameters.angle = c.angle;
    runParameters.finalDistance = c.finalDistance;
    runParameters.distanceIncrement = c.distanceIncrement;
    runParameters.siteDistance = c.finalDistance * 2;
    runParameters.beginningTime = 5;
    runParameters.timeIncrement = 5;
    ComputeRunOf(RechargePit, ImpermeableBoundary);
    const RunParameters& p = runParameters;
    ProfileWalk walk = StartProfileWalk(p, plotGeometry, &resultGrid, 0, programState.valueCount);
    ProfilePoint point;
    ProfilePoint previous;
    int compared = 0;
    int keptAsZero = 0;
    while (NextProfilePoint(walk, point, previous)) {
      if (point.side != PointSide::Near) continue;
      const double d = static_cast<double>(point.distanceIndex) * p.distanceIncrement;
      const double time = static_cast<double>(point.timeIndex) * p.timeIncrement;
      EXPECT_EQ(PlanHeight(p, d * plotGeometry.cosAngle, d * std::sin(plotGeometry.angleRadians), time), point.value)
          << d << " ft at " << time << " days";
      ++compared;
      if (point.value == 0 && d > 0) ++keptAsZero;
    }
    EXPECT_GT(compared, 4);
    EXPECT_EQ(keptAsZero > 0, c.finalDistance > 1000) << "far points of a pit the mound cannot reach";
  }
}

TEST_F(PlanMap, BeyondTheLineThereIsNoHeight) {
  Load(StreamRun);
  EXPECT_TRUE(std::isnan(PlanHeight(runParameters, 200.5, 0, 15)));
  EXPECT_EQ(PlanHeight(runParameters, 200, 30, 15), 0);  // the stream holds its level
  runParameters.siteOption = NoStream;
  EXPECT_FALSE(std::isnan(PlanHeight(runParameters, 1e4, 0, 15)));
}

// Each map as a person looks at it: compared with its reference, which was
// checked by eye (see tests/data/README.md).
TEST_F(PlanMap, PicturesMatchTheirReferences) {
  for (const MapCase& c : {StreamRun, BoundaryRun, SurfaceRun}) {
    SCOPED_TRACE(c.runFile);
    Load(c);
    MapRequest request;
    request.mapFile = "map.png";
    testing::ExpectMatchesReference(c.reference, MakeMapOutputs(request, c.heldName).png);
  }
}

TEST_F(PlanMap, LevelsLegendAndTheSurfaceMark) {
  struct Case {
    MapCase run;
    std::vector<double> levels;
    bool surface;
  };
  const Case cases[] = {
      {StreamRun, {0.05, 0.1, 0.15, 0.2}, false},  // at 30 days, after the recharge ended
      {BoundaryRun, {-2, -4, -6, -8, -10}, false},
      {SurfaceRun, {2, 4, 6, 8}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.runFile);
    Load(c.run);
    const RunParameters& p = runParameters;
    const double time = MapTime(std::nullopt);
    const PlanGrid grid = SquarePlanGrid(DefaultPlanHalfExtent(p), DefaultPlanGridNodes);
    const PlanMapPicture picture = DrawPlanMap(p, grid, PlanHeights(p, grid, time), time, c.run.heldName);
    EXPECT_EQ(picture.contours.levels, c.levels);
    EXPECT_EQ(picture.surfaceReached, c.surface);
    bool legendSaysSo = false;
    for (const std::string& entry : picture.legend) {
      if (entry.find("GROUND SURFACE") != std::string::npos) legendSaysSo = true;
    }
    EXPECT_EQ(legendSaysSo, c.surface);
    // Inside the basin, off the profile line, the surface area is striped in white.
    const std::optional<testing::DecodedPng> image = testing::DecodePng(picture.png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, PlanMapWidth);
    ASSERT_EQ(image->height, PlanMapHeight);
    const MapPixel middle = PlanMapPixelOf(grid, -30, -30);
    int stripes = 0;
    int whiteStripes = 0;
    for (int py = static_cast<int>(middle.y) - 6; py <= static_cast<int>(middle.y) + 6; ++py) {
      for (int px = static_cast<int>(middle.x) - 6; px <= static_cast<int>(middle.x) + 6; ++px) {
        if ((px + py) % 9 >= 3) continue;
        const std::size_t at = (static_cast<std::size_t>(py) * PlanMapWidth + static_cast<std::size_t>(px)) * 3;
        ++stripes;
        if (image->rgb[at] == 255 && image->rgb[at + 1] == 255 && image->rgb[at + 2] == 255) ++whiteStripes;
      }
    }
    if (c.surface) {
      EXPECT_GT(whiteStripes, stripes * 8 / 10);
    } else {
      EXPECT_LT(whiteStripes, stripes / 2);
    }
  }
}

TEST_F(PlanMap, TimeMustBeAnOutputTime) {
  Load(StreamRun);  // 15 and 30 days
  EXPECT_EQ(MapTime(std::nullopt), 30);
  EXPECT_EQ(MapTime(15.0), 15);
  EXPECT_EQ(MapTime(30.000000000001), 30);
  for (const double wrong : {17.0, 45.0, 7.5}) {
    SCOPED_TRACE(wrong);
    EXPECT_THROW(MapTime(wrong), ExportRefused);
  }
}

TEST(PlanExtent, TakesInTheProfileTheBasinAndTheLineWithAMargin) {
  struct Case {
    int site;
    double finalDistance, angle, siteDistance, length;
    double extent;
  };
  const Case cases[] = {
      {NoStream, 400, 0, 200, 200, 500},            // 460 rounded up
      {StreamInVicinity, 100, 0, 900, 200, 1200},   // the stream, 1035
      {NoStream, 400, 90, 200, 200, 500},           // across: the sine
      {ImpermeableBoundary, 0, 60, 300, 200, 600},  // to the line 600 ft along: 520 across
      {NoStream, 100, 0, 200, 2000, 1200},          // the basin: 1150
  };
  for (const Case& c : cases) {
    RunParameters p;
    SetDefaults(p);
    p.sourceKind = RechargePit;
    p.siteOption = c.site;
    p.finalDistance = c.finalDistance;
    p.angle = c.angle;
    p.siteDistance = c.siteDistance;
    p.basinLength = c.length;
    EXPECT_EQ(DefaultPlanHalfExtent(p), c.extent) << c.site << " " << c.finalDistance << " " << c.angle;
  }
}

}  // namespace
}  // namespace moundex
