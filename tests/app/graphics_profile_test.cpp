// Drawing stored profile values: one value at a time, and the replay of a whole
// run in the single graphic display.
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "run_setup.h"
#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/single_graphic.h"
#include "moundex/present/live_run.h"
#include "moundex/present/profile_plot.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_computation.h"

namespace moundex::testing {
namespace {

void StoreValues(int first, const std::vector<double>& values) {
  for (std::size_t n = 0; n < values.size(); ++n) resultGrid.values[static_cast<std::size_t>(first) + n] = values[n];
}

// The stored value at j as a point of distance index i, and the point at jp as
// the previous point of its curve (jp = -1: none).
ProfilePoint StoredPoint(int j, long long i, PointSide side) {
  ProfilePoint point;
  point.index = j;
  point.distanceIndex = i;
  point.side = side;
  point.value = resultGrid.values[static_cast<std::size_t>(j)];
  return point;
}

void PlotStored(int j, long long i, PointSide side, int jp = -1) {
  const ProfilePoint previous = jp < 0 ? ProfilePoint{} : StoredPoint(jp, i - 1, side);
  PlotProfilePoint(runParameters, plotGeometry, StoredPoint(j, i, side), previous);
}

class ProfilePointTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    programState.plotColour = 3;
  }
  // Pixel row of a pit height with a depth of 25 ft.
  static int Row(double value) { return static_cast<int>(std::nearbyint(217.83 - value * 190.43 / 25)); }
};

TEST_F(ProfilePointTest, NoStreamValuesAreDrawnOnBothSides) {
  StoreValues(0, {11.749, 10.176});
  PlotStored(0, 0, PointSide::Near);
  EXPECT_EQ(PixelAt(278, 128), ForegroundColour);  // (278, 128.33): a dot in colour 2
  EXPECT_EQ(CountPixels(ForegroundColour), 1);

  PlotStored(1, 1, PointSide::Near, 0);  // lines to (347.5, 140.32) and (208.5, 140.32)
  for (const int x : {278, 348, 208}) EXPECT_EQ(PixelAt(x, x == 278 ? 128 : 140), 3) << x;
  EXPECT_EQ(PixelAt(313, 134), 3);
  EXPECT_EQ(PixelAt(243, 134), 3);
  EXPECT_EQ(CountPixels(3), 2 * 71 - 1);  // two 71-pixel lines sharing the centre
}

TEST_F(ProfilePointTest, CentreValueAboveThePictureIsNotDotted) {
  // 25.17 ft is 191.72 px above the water table, 25.2 ft 191.95 px (beyond 191.8).
  StoreValues(0, {25.17, 25.2});
  PlotStored(0, 0, PointSide::Near);
  EXPECT_EQ(PixelAt(278, 26), ForegroundColour);
  PlotStored(1, 0, PointSide::Near);
  EXPECT_EQ(CountPixels(ForegroundColour), 1);
}

TEST_F(ProfilePointTest, WellDrawdownIsDrawnBelowTheTopLine) {
  UseDefaultRun(DischargeWell, NoStream);
  runParameters.depthOrThickness = 50;
  plotGeometry.pixelsPerFootY = static_cast<double>(190.43f) / 50;
  StoreValues(0, {-10});
  PlotStored(0, 0, PointSide::Near);
  EXPECT_EQ(PixelAt(278, 65), ForegroundColour);  // 27.40 + 10 * 190.43 / 50 = 65.49
}

TEST_F(ProfilePointTest, LinesEndingOffThePictureAreLeftOutWhole) {
  plotGeometry.pixelsPerFootX = 1.5;  // 100 ft = 150 px
  StoreValues(0, {10, 9, 8});
  PlotStored(1, 1, PointSide::Near, 0);  // to 428 and 128: drawn
  const int drawn = CountPixels(3);
  EXPECT_GT(drawn, 0);
  PlotStored(2, 2, PointSide::Near, 1);  // to 578 (> 558) and -22 (< 0)
  EXPECT_EQ(CountPixels(3), drawn);
}

// The default stream run stores 0 ft, near 100, far 100, the crossing, far 200,
// far 300 and far 400; origin 362.67, 90.67 px per 100 ft.
class StreamProfileTest : public ProfilePointTest {
 protected:
  void SetUp() override {
    ProfilePointTest::SetUp();
    UseDefaultRun(RechargePit, StreamInVicinity);
    programState.plotColour = 3;
    StoreValues(0, {6.625, 3.989, 5.861, 0, 4.032, 3.052, 2.436});
  }
};

TEST_F(StreamProfileTest, EachValueJoinsThePreviousValueOfItsSide) {
  struct Case {
    int j;
    long long i;
    PointSide side;
    int previous;          // store index of the previous value of the same curve
    int startX, startRow;  // where that value is drawn
    int endX, endRow;
    int wrongStartRow;  // where the neighbour in the store would have started it
  };
  const Case cases[] = {
      {1, 1, PointSide::Near, 0, 363, Row(6.625), 453, Row(3.989), Row(6.625)},
      {2, 1, PointSide::Far, 0, 363, Row(6.625), 272, Row(5.861), Row(3.989)},
      {3, 2, PointSide::Crossing, 1, 453, Row(3.989), 544, 218, Row(5.861)},  // on the line
      {4, 2, PointSide::Far, 2, 272, Row(5.861), 181, Row(4.032), Row(0)},
      {5, 3, PointSide::Far, 4, 181, Row(4.032), 91, Row(3.052), Row(0)},
      {6, 4, PointSide::Far, 5, 91, Row(3.052), 0, Row(2.436), Row(4.032)},
  };
  ProfileWalk walk = StartProfileWalk(runParameters, plotGeometry, &resultGrid, 0, 7);
  ProfilePoint point;
  ProfilePoint previous;
  ASSERT_TRUE(NextProfilePoint(walk, point, previous));  // the centre starts both curves
  EXPECT_EQ(point.distanceIndex, 0);
  EXPECT_EQ(previous.index, -1);
  for (const Case& c : cases) {
    ASSERT_TRUE(NextProfilePoint(walk, point, previous)) << "value " << c.j;
    EXPECT_EQ(point.index, c.j);
    EXPECT_EQ(point.distanceIndex, c.i) << "value " << c.j;
    EXPECT_EQ(point.side, c.side) << "value " << c.j;
    EXPECT_EQ(previous.index, c.previous) << "value " << c.j;
    Page().Clear();
    PlotProfilePoint(runParameters, plotGeometry, point, previous);
    EXPECT_EQ(PixelAt(c.startX, c.startRow), 3) << "value " << c.j;
    EXPECT_EQ(PixelAt(c.endX, c.endRow), 3) << "value " << c.j;
    if (c.wrongStartRow != c.startRow) {
      EXPECT_EQ(PixelAt(c.startX, c.wrongStartRow), 0) << "value " << c.j;
    }
    // A near value draws nothing left of the origin, a far value nothing right of it.
    for (int y = 0; y < PageHeight; ++y) {
      for (int x = 0; x < PageWidth; ++x) {
        if (PixelAt(x, y) == 0) continue;
        if (c.side != PointSide::Far) {
          EXPECT_GE(x, 362) << "value " << c.j;
        } else {
          EXPECT_LE(x, 363) << "value " << c.j;
        }
      }
    }
  }
}

TEST_F(StreamProfileTest, ProfileToTheLineHasNoFarSide) {
  UseStreamRunToTheLine();
  programState.plotColour = 3;
  StoreValues(0, {6.0, 4.0, 0});
  PlotStored(1, 1, PointSide::Near, 0);
  PlotStored(2, 2, PointSide::Crossing, 1);  // joined to the value just before it
  EXPECT_EQ(PixelAt(0, Row(6.0)), 3);
  EXPECT_EQ(PixelAt(272, Row(4.0)), 3);
  EXPECT_EQ(PixelAt(544, 218), 3);
}

// The replay of whole runs through the single graphic display.
class SingleGraphicTest : public ProfilePointTest {
 protected:
  static std::vector<std::pair<int, int>> CurvePixels() {
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < PageHeight; ++y)
      for (int x = 0; x < PageWidth; ++x)
        if (PixelAt(x, y) == 3) pixels.emplace_back(x, y);
    return pixels;
  }
  // Three output times (15, 30, 45 days), distances 0 and 100 ft, no stream.
  static void UseThreeTimes() {
    runParameters.timeIncrement = 15;
    runParameters.finalTime = 45;
    plotGeometry.lastTimeIndex = 3;
    plotGeometry.lastDistanceIndex = 1;
  }
};

TEST_F(SingleGraphicTest, StreamRunWithoutProfileDrawsNothing) {
  UseDefaultRun(RechargePit, StreamInVicinity);
  runParameters.calculateMoundProfile = "NO";
  Label("OLD", 80, 200);
  EXPECT_FALSE(ShowSingleGraphic(PictureRequest::FromResultsMenu));
  EXPECT_EQ(TrimmedRow(1), "NO GRAPHICS POINTS, PLEASE REENTER");
  EXPECT_EQ(TrimmedRow(2), "");
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(TrimmedRow(16), "");
  for (int y = CellHeight; y < PageHeight; ++y)  // below the message the page is blank
    for (int x = 0; x < PageWidth; ++x) ASSERT_EQ(PixelAt(x, y), 0) << x << "," << y;
}

TEST_F(SingleGraphicTest, StreamRunWithoutProfileFromTheComparisonDrawsNoCurve) {
  UseDefaultRun(RechargePit, StreamInVicinity);
  runParameters.calculateMoundProfile = "NO";
  StoreValues(0, {2, 5.5, 4.0, 3.0});  // spacing factor and stream-table heads
  programState.valueCount = 3;
  EXPECT_TRUE(ShowSingleGraphic(PictureRequest::ForComparison));
  EXPECT_EQ(CountPixels(3), 0);
  EXPECT_EQ(TextAt(19, 32, 8), "MOUND AT");
}

TEST_F(SingleGraphicTest, DefaultRunIsRedrawnWithItsCaption) {
  programState.valueCount = 5;
  StoreValues(0, {11.749, 10.176, 7.700, 6.187, 5.124});
  EXPECT_TRUE(ShowSingleGraphic(PictureRequest::FromResultsMenu));
  EXPECT_EQ(programState.graphicsReplay, 1);
  EXPECT_EQ(TextAt(21, 2, 4), "    ");  // no live-plot captions
  EXPECT_EQ(PixelAt(348, 140), 3);
  EXPECT_EQ(PixelAt(208, 140), 3);
  EXPECT_EQ(PixelAt(556, 179), 3);  // 5.124 ft at 400 ft: row 178.8
  EXPECT_EQ(PixelAt(0, 179), 3);
  EXPECT_EQ(TextAt(19, 32, 8), "MOUND AT");
  EXPECT_EQ(TextAt(20, 35, 4), "15  ");  // x = 304 - 8 * 3
  EXPECT_EQ(TextAt(21, 34, 4), "DAYS");
  EXPECT_EQ(TrimmedRow(3), "");
}

TEST_F(SingleGraphicTest, StreamRunIsReplayedInItsStoredOrder) {
  UseDefaultRun(RechargePit, StreamInVicinity);
  // Profile block, spacing factor at 7, then stream-table heads.
  StoreValues(0, {6.625, 3.989, 5.861, 0, 4.032, 3.052, 2.436, 2, 1.5, 1.0, 0.5});
  programState.valueCount = 10;
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  const auto replayed = CurvePixels();

  EnterGraphicsMode();
  for (const auto& [j, i, side, jp] : {std::tuple{1, 1, PointSide::Near, 0}, std::tuple{2, 1, PointSide::Far, 0},
                                       std::tuple{3, 2, PointSide::Crossing, 1}, std::tuple{4, 2, PointSide::Far, 2},
                                       std::tuple{5, 3, PointSide::Far, 4}, std::tuple{6, 4, PointSide::Far, 5}}) {
    PlotStored(j, i, side, jp);
  }
  EXPECT_EQ(replayed, CurvePixels());
  EXPECT_EQ(ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, 0), 7);
}

TEST_F(SingleGraphicTest, SurfaceReachedAtTheStartOfALaterTime) {
  UseThreeTimes();
  // The third time's first value equals the depth: the run stored it and ended.
  // What follows it was never stored by this run.
  StoreValues(0, {5, 4, 10, 8, 25, 3, 3});
  programState.valueCount = 5;
  EXPECT_EQ(ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, 0), 5);
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_EQ(TrimmedRow(3), "THE MOUND HAS REACHED THE SURFACE BY 45 DAYS");
  const auto replayed = CurvePixels();

  // The same picture as the first two times alone.
  plotGeometry.lastTimeIndex = 2;
  programState.valueCount = 4;
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_FALSE(replayed.empty());
  EXPECT_EQ(replayed, CurvePixels());
  EXPECT_EQ(TrimmedRow(3), "");
}

TEST_F(SingleGraphicTest, SurfaceReachedInTheMiddleOfATime) {
  UseThreeTimes();
  StoreValues(0, {5, 4, 10, 25.5, 3, 3});
  programState.valueCount = 4;
  EXPECT_EQ(ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, 0), 4);
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_EQ(TrimmedRow(3), "THE MOUND HAS REACHED THE SURFACE BY 30 DAYS");
  EXPECT_EQ(TextAt(20, 35, 4), "45  ");  // the caption still names the last time
  const auto replayed = CurvePixels();

  plotGeometry.lastTimeIndex = 1;
  programState.valueCount = 2;
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_EQ(replayed, CurvePixels());
}

TEST_F(SingleGraphicTest, ComparedRunsDoNotShowTheSurfaceMessage) {
  UseThreeTimes();
  StoreValues(0, {5, 4, 25, 3});
  programState.valueCount = 3;
  programState.titleLine = 1;
  PlotStoredRun(runParameters, plotGeometry, 0, StoredRunEnd(runParameters, programState.valueCount, 0),
                StoredRunPicture::Comparison, 1);
  EXPECT_EQ(TrimmedRow(3), "");
  EXPECT_EQ(PixelAt(348, Row(4)), 3);
  EXPECT_EQ(PixelAt(348, Row(3)), 0);
}

TEST_F(SingleGraphicTest, ReplayNeverReadsPastTheProfileBlock) {
  UseThreeTimes();
  StoreValues(0, {5, 4, 10, 8, 7, 6});
  programState.valueCount = 3;  // a run cut short: only three values belong to it
  EXPECT_EQ(ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, 0), 3);
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  const auto replayed = CurvePixels();
  plotGeometry.lastTimeIndex = 1;
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_EQ(replayed, CurvePixels());
}

TEST_F(SingleGraphicTest, HeldRunFileIsReadFromItsRecordAndTitled) {
  programState.filesMode = true;
  programState.selectedFile = 2;
  programState.heldRuns[2].start = 100;
  programState.heldRuns[2].name = "RUNA";
  programState.valueCount = 5;
  StoreValues(120, {11.749, 10.176, 7.700, 6.187, 5.124});
  EXPECT_EQ(FirstProfileValue(), 120);
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_EQ(PixelAt(348, 140), 3);
  // "RUNA AT 15 TO 15 BY 15 DAYS" (27 characters) centred: x = 278 - 162 = 116.
  EXPECT_EQ(TextAt(18, 13, 29), " RUNA AT 15 TO 15 BY 15 DAYS ");
  EXPECT_EQ(TrimmedRow(19), "");
  EXPECT_EQ(graphicsLabel.x, 116);
}

TEST_F(SingleGraphicTest, TimeCaptionClearsWhatALongerTimeLeft) {
  runParameters.timeIncrement = 0.5;
  plotGeometry.firstTimeIndex = 19;  // 9.5 then 10 days
  plotGeometry.lastTimeIndex = 20;
  programState.valueCount = 10;
  StoreValues(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  EXPECT_EQ(TextAt(20, 34, 6), " 10   ");  // x = 304 - 8 * 3: column 35
}

}  // namespace
}  // namespace moundex::testing

namespace moundex::testing {
namespace {

TEST_F(SingleGraphicTest, ProfileToTheLineIsReplayedTimeAfterTime) {
  UseStreamRunToTheLine();
  runParameters.finalTime = 30;
  plotGeometry.lastTimeIndex = 2;
  StoreValues(0, {6, 4, 0, 7, 5, 0});
  programState.valueCount = 6;
  EXPECT_EQ(ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, 0), 6);
  ShowSingleGraphic(PictureRequest::FromResultsMenu);
  const auto replayed = CurvePixels();
  EnterGraphicsMode();
  for (const auto& [j, i, side] : {std::tuple{1, 1, PointSide::Near}, std::tuple{2, 2, PointSide::Crossing},
                                   std::tuple{4, 1, PointSide::Near}, std::tuple{5, 2, PointSide::Crossing}}) {
    PlotStored(j, i, side, j - 1);
  }
  EXPECT_EQ(replayed, CurvePixels());
}

// The replay draws the curves of the live run again, from the stored values only.
TEST_F(SingleGraphicTest, ReplayRedrawsTheLivePicture) {
  struct Case {
    int siteOption;
    double depth;
    double finalTime;
    const char* surfaceMessage;
  };
  const Case cases[] = {
      {NoStream, 25, 15, ""},
      {StreamInVicinity, 25, 30, ""},
      {ImpermeableBoundary, 25, 15, ""},
      {NoStream, 12, 30, "THE MOUND HAS REACHED THE SURFACE BY 30 DAYS"},  // at the second time
  };
  for (const Case& c : cases) {
    UseDefaultRun(RechargePit, c.siteOption);
    runParameters.calculateStreamDischarge = "NO";
    runParameters.depthOrThickness = c.depth;
    runParameters.finalTime = c.finalTime;
    runParameters.periodEnd = c.finalTime;  // recharge throughout
    programState.plotColour = 3;
    DrawProfileFrame(runParameters, DeriveRunQuantities(runParameters));
    ComputeCurrentRun();
    // The surface message replaces the pixels of its row; live and replayed
    // messages differ in length, so that row is left out of the comparison.
    const bool messageRow = c.surfaceMessage[0] != '\0';
    const auto curveBelowMessage = [messageRow] {
      auto pixels = CurvePixels();
      if (messageRow) std::erase_if(pixels, [](const auto& pixel) { return pixel.second < 3 * CellHeight; });
      return pixels;
    };
    const auto live = curveBelowMessage();
    ASSERT_TRUE(ShowSingleGraphic(PictureRequest::FromResultsMenu));
    EXPECT_FALSE(live.empty()) << "site " << c.siteOption;
    EXPECT_EQ(curveBelowMessage(), live) << "site " << c.siteOption;
    EXPECT_EQ(TrimmedRow(3), c.surfaceMessage) << "site " << c.siteOption;
  }
}

}  // namespace
}  // namespace moundex::testing
