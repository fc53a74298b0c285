// The plan view of a run: the heights of its grid against the values the run
// stored along its profile, the contour levels and lines, and the picture
// against its references, with the ground-surface area marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "files_fixture.h"
#include "image_readers.h"
#include "moundex/files/held_runs.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/map_export.h"
#include "moundex/commands/map/contours.h"
#include "moundex/commands/map/plan_map.h"
#include "moundex/solutions/plan_heights.h"
#include "moundex/solutions/run_accurate_values.h"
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
  // Below 1E-22 the powers of ten are not numbers of their own: each level is
  // still the number nearest its decimal value.
  const ContourLevels tiny = RoundContourLevels(-1.9e-47, 8);
  EXPECT_EQ(tiny.step, 2.5e-48);
  EXPECT_EQ(tiny.levels, (std::vector<double>{-2.5e-48, -5e-48, -7.5e-48, -1e-47, -1.25e-47, -1.5e-47, -1.75e-47}));
  EXPECT_EQ(tiny.scaleTop, 2e-47);
  EXPECT_EQ(RoundContourLevels(0.25, 8).scaleTop, 0.3) << "6 x 0.05 as the decimal 0.3";
  // Heights below the smallest normal number: levels between 0 and the extreme.
  const ContourLevels subnormal = RoundContourLevels(-2.27e-322, 8);
  EXPECT_GT(subnormal.step, 0);
  ASSERT_FALSE(subnormal.levels.empty());
  for (std::size_t n = 0; n < subnormal.levels.size(); ++n) {
    EXPECT_LT(subnormal.levels[n], n == 0 ? 0 : subnormal.levels[n - 1]);
    EXPECT_GT(subnormal.levels[n], -2.27e-322);
  }
  EXPECT_EQ(RoundMultiple(0.1, 3), 0.3);
  EXPECT_EQ(RoundMultiple(2.5e-48, -3), -7.5e-48);
  EXPECT_EQ(RoundMultiple(200, 7), 1400);
  EXPECT_FALSE(std::signbit(RoundMultiple(0.05, 0)));
}

// A number from its text, subnormal ones too (std::stod refuses those).
double NumberOf(const std::string& text) {
  double value = std::nan("");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(ContourLabels, AreShortValidTextThatReadsBackAsTheNumber) {
  const std::pair<double, const char*> cases[] = {
      {0.15, "0.15"},
      {-2.5, "-2.5"},
      {100000, "100000"},
      {0, "0"},
      {1e-9, "0.000000001"},
      {999999999999999, "999999999999999"},
      {9.99e-10, "9.99E-10"},
      {-2.5e-48, "-2.5E-48"},
      {1e-45, "1E-45"},
      {1e15, "1E+15"},
      {1e63, "1E+63"},
      {5e-324, "5E-324"},
      {-1.7976931348623157e308, "-1.7976931348623157E+308"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(LevelText(value), text);
  // Every power of ten and its neighbours, either sign: printable text that
  // reads back as the number.
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const double power = NumberOf("1e" + std::to_string(exponent));
    for (const double value : {power, -power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)}) {
      if (value == 0 || std::isinf(value)) continue;
      const std::string label = LevelText(value);
      SCOPED_TRACE(label);
      ASSERT_FALSE(label.empty());
      EXPECT_LE(label.size(), 28u);  // 17 digits after -0.00000000
      EXPECT_TRUE(std::all_of(label.begin(), label.end(), [](char c) { return c > ' ' && c < 127; }));
      EXPECT_EQ(NumberOf(label), value);
    }
  }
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
      const std::vector<std::string> rows = testing::Lines(PlanGridCsv(grid, PlanHeights(p, grid, time, PlanMethod::Written)));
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
      // The accurate grid holds the accurate value of the same point, as the
      // export's accurate value column does.
      const std::size_t node = static_cast<std::size_t>(4 * 9 + column);
      const double accurate = PlanHeights(p, grid, time, PlanMethod::Accurate)[node];
      EXPECT_NEAR(accurate, AccurateProfileValue(p, plotGeometry, point, 0), tolerance * std::fabs(accurate)) << row;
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
    const PlanMapPicture picture =
        DrawPlanMap(p, grid, PlanHeights(p, grid, time, PlanMethod::Accurate), time, SurfaceReachedDay(), c.run.heldName);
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

// A run that stopped where its mound reached the surface is mapped at the last
// output time it computed, says so in its title, and no later time is shown.
TEST_F(PlanMap, ARunStoppedAtTheSurfaceIsMappedAtTheLastTimeItComputed) {
  Load(SurfaceRun);  // output times 1 to 5 days; the value at the centre on day 3 reached the surface
  const RunParameters& p = runParameters;
  EXPECT_EQ(SurfaceReachedDay(), std::optional<double>(3));
  EXPECT_EQ(MapTime(std::nullopt), 3);
  EXPECT_EQ(MapTime(2.0), 2);
  const std::string stopped = "the mound reached the ground surface by day 3 and the run stopped there";
  const std::pair<double, std::string> refused[] = {
      {4, "--time 4 is later than the run computed: " + stopped},
      {5, "--time 5 is later than the run computed: " + stopped},
      {2.5, "--time 2.5 is not an output time of the run (1 to 3 days by 1; " + stopped + ")"},
  };
  for (const auto& [time, message] : refused) {
    try {
      MapTime(time);
      ADD_FAILURE() << time << " was accepted";
    } catch (const ExportRefused& refusal) {
      EXPECT_EQ(refusal.what(), message);
    }
  }
  MapRequest request;
  request.gridFile = "grid.csv";
  const PlanGrid grid = SquarePlanGrid(DefaultPlanHalfExtent(p), DefaultPlanGridNodes);
  EXPECT_EQ(MakeMapOutputs(request, "SURFACE").gridCsv, PlanGridCsv(grid, PlanHeights(p, grid, 3, PlanMethod::Accurate)));
  const PlanMapPicture picture = DrawPlanMap(p, grid, PlanHeights(p, grid, 2, PlanMethod::Accurate), 2, SurfaceReachedDay(), "SURFACE");
  EXPECT_EQ(picture.title, "SURFACE: MOUND HEIGHT AFTER 2 DAYS; THE MOUND REACHED THE SURFACE BY DAY 3");

  Load(StreamRun);
  EXPECT_EQ(SurfaceReachedDay(), std::nullopt);
  const PlanGrid streamGrid = SquarePlanGrid(DefaultPlanHalfExtent(runParameters), 20);
  EXPECT_EQ(
      DrawPlanMap(runParameters, streamGrid, PlanHeights(runParameters, streamGrid, 30, PlanMethod::Accurate), 30, std::nullopt, "PITSTRM")
          .title,
      "PITSTRM: MOUND HEIGHT AFTER 30 DAYS");
}

// The grid keeps its nodes apart from the smallest to the largest extent and at
// no other; a run that reaches farther is mapped to the largest.
TEST(PlanExtent, TheGridSeparatesItsNodesBetweenTwoBounds) {
  const PlanExtentRange range = SeparatingPlanExtents(DefaultPlanGridNodes);
  const auto apart = [](double halfExtent) {
    return PlanGridSeparatesNodes(SquarePlanGrid(halfExtent, DefaultPlanGridNodes));
  };
  EXPECT_TRUE(apart(range.smallest));
  EXPECT_FALSE(apart(std::nextafter(range.smallest, 0.0)));
  EXPECT_TRUE(apart(range.largest));
  EXPECT_FALSE(apart(std::nextafter(range.largest, HUGE_VAL)));
  for (const double inside : {1e-320, 1e-300, 1.0, 300.0, 1e300, 8e307}) EXPECT_TRUE(apart(inside)) << inside;
  for (const double outside : {4.9e-324, 1e-323, 1e-322, 9e307, 1e308, HUGE_VAL, std::nan(""), 0.0, -1.0}) {
    EXPECT_FALSE(apart(outside)) << outside;
  }
  // A step that is a number, on nodes so far out that they round together.
  PlanGrid far;
  far.xMin = 1e20;
  far.step = 1;
  far.columns = 3;
  far.rows = 3;
  EXPECT_FALSE(PlanGridSeparatesNodes(far));

  RunParameters p;
  SetDefaults(p);
  p.sourceKind = DischargeWell;
  p.siteOption = NoStream;
  EXPECT_EQ(DefaultMapHalfExtent(p), DefaultPlanHalfExtent(p));
  for (const double reach : {8e307, 1.5e308, 1.7e308}) {
    p.finalDistance = reach;
    p.distanceIncrement = reach;
    EXPECT_EQ(DefaultMapHalfExtent(p), range.largest) << reach;
  }
  // The picture itself refuses such a grid instead of placing pixels nowhere.
  const std::vector<double> flat(static_cast<std::size_t>(DefaultPlanGridNodes) * DefaultPlanGridNodes, 0.0);
  for (const double outside : {1e308, 1e-323}) {
    EXPECT_THROW(DrawPlanMap(p, SquarePlanGrid(outside, DefaultPlanGridNodes), flat, 15, std::nullopt, "WIDE"),
                 std::invalid_argument);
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
