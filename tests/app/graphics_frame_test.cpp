// The profile frame: captions in their cells, lines at their rows, and the whole
// page of the two default frames against reference pictures.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics_fixture.h"
#include "moundex/present/graphics.h"
#include "golden_page.h"
#include "moundex/present/profile_frame.h"

namespace moundex::testing {
namespace {

bool HorizontalRun(int y, int fromX, int toX) {
  for (int x = fromX; x <= toX; ++x)
    if (PixelAt(x, y) != ForegroundColour) return false;
  return true;
}

bool VerticalRun(int x, int fromY, int toY) {
  for (int y = fromY; y <= toY; ++y)
    if (PixelAt(x, y) != ForegroundColour) return false;
  return true;
}

using FrameTest = PictureTest;

// The layout figures of the default runs, worked by hand, against the geometry
// the fixture derives for them.
TEST_F(FrameTest, DefaultRunGeometryIsTheWorkedOne) {
  struct Case {
    int source, site;
    bool toTheLine;  // final distance 0: the profile ends on the stream line
    long long lastDistanceIndex;
    double originX, pixelsPerFootX, basinHalfExtent;
  };
  const Case cases[] = {
      {RechargePit, NoStream, false, 4, 278, 278.0 / 400, 100},
      {RechargePit, StreamInVicinity, false, 4, 400 * 544.0 / 600, 544.0 / 600, 100},
      {RechargePit, ImpermeableBoundary, false, 4, 400 * 544.0 / 600, 544.0 / 600, 100},
      {DischargeWell, NoStream, false, 4, 278, 278.0 / 400, 0.5},
      {DischargeWell, StreamInVicinity, false, 4, 400 * 544.0 / 600, 544.0 / 600, 0.5},
      {RechargePit, StreamInVicinity, true, 2, 0, 544.0 / 200, 100},
  };
  for (const Case& c : cases) {
    if (c.toTheLine)
      UseStreamRunToTheLine();
    else
      UseDefaultRun(c.source, c.site);
    const ProfilePlotGeometry& g = plotGeometry;
    const std::string name = std::to_string(c.source) + "/" + std::to_string(c.site);
    EXPECT_EQ(g.cosAngle, 1) << name;
    EXPECT_EQ(g.firstTimeIndex, 1) << name;
    EXPECT_EQ(g.lastTimeIndex, 1) << name;
    EXPECT_EQ(g.lastDistanceIndex, c.lastDistanceIndex) << name;
    EXPECT_DOUBLE_EQ(g.originX, c.originX) << name;
    EXPECT_DOUBLE_EQ(g.pixelsPerFootX, c.pixelsPerFootX) << name;
    EXPECT_NEAR(g.pixelsPerFootY, 190.43 / 25, 1e-6) << name;  // 190.43 in single precision
    EXPECT_EQ(g.basinHalfExtent, c.basinHalfExtent) << name;
    EXPECT_DOUBLE_EQ(g.basinHalfExtentPx, c.basinHalfExtent * c.pixelsPerFootX) << name;
  }
}

TEST_F(FrameTest, NoStreamPitCaptions) {
  DrawProfileFrame(runParameters, plotGeometry);
  EXPECT_EQ(TextAt(1, 61, 7), "GROUND ");
  EXPECT_EQ(TextAt(2, 1, 4), " 25 ");
  EXPECT_EQ(TextAt(2, 33, 6), "BASIN ");
  EXPECT_EQ(TextAt(2, 60, 8), "SURFACE ");
  EXPECT_EQ(TextAt(9, 1, 6), " 12.5 ");
  EXPECT_EQ(TextAt(16, 2, 3), " 0 ");
  EXPECT_EQ(TextAt(17, 6, 12), "WATER TABLE ");
  EXPECT_EQ(TextAt(18, 1, 4), "400 ");
  EXPECT_EQ(TextAt(18, 35, 3), " 0 ");  // distance origin under x = 290
  EXPECT_EQ(TextAt(18, 69, 4), "400 ");
  EXPECT_EQ(TextAt(19, 30, 14), "DISTANCE (FT) ");
  EXPECT_EQ(TextAt(21, 2, 5), "TIME ");
  EXPECT_EQ(TextAt(21, 14, 7), "(DAYS) ");
}

TEST_F(FrameTest, NoStreamPitLines) {
  DrawProfileFrame(runParameters, plotGeometry);
  // Top line from x = 2 * (6 * 3 + 3) = 42; the depth caption "25" sits left of it.
  EXPECT_EQ(PixelAt(41, 27), 0);
  EXPECT_TRUE(HorizontalRun(27, 42, 250));
  EXPECT_EQ(PixelAt(559, 27), 0);
  // Bottom line (from x = 1, see below), centre line at x = 278.
  EXPECT_TRUE(HorizontalRun(218, 1, 15));
  EXPECT_TRUE(HorizontalRun(218, 24, 558));
  EXPECT_EQ(PixelAt(559, 218), 0);
  EXPECT_TRUE(VerticalRun(278, 34, 209));
  // Depth ticks: three on the right (1/4, 1/2, 3/4), two on the left (1/4, 3/4).
  for (const int y : {75, 123, 170}) EXPECT_TRUE(HorizontalRun(y, 550, 558)) << y;
  for (const int y : {75, 170}) EXPECT_TRUE(HorizontalRun(y, 0, 7)) << y;
  EXPECT_EQ(PixelAt(4, 123), 0);
  // Distance ticks every 69.5 px each side of the centre, from 211 to 218.
  for (const int x : {348, 417, 486, 556, 208, 139, 70, 0}) EXPECT_TRUE(VerticalRun(x, 211, 218)) << x;
  EXPECT_EQ(PixelAt(100, 214), 0);
  // Basin outline 100 ft each side: walls from 27 to 33, floor at 33.
  EXPECT_TRUE(VerticalRun(208, 28, 33));
  EXPECT_TRUE(VerticalRun(348, 28, 33));
  EXPECT_TRUE(HorizontalRun(33, 208, 348));
  EXPECT_EQ(PixelAt(207, 33), 0);
  EXPECT_EQ(PixelAt(349, 33), 0);
}

TEST_F(FrameTest, ReplayLeavesOutTheLivePlotCaptions) {
  programState.graphicsReplay = 1;
  DrawProfileFrame(runParameters, plotGeometry);
  EXPECT_EQ(TrimmedRow(21), "");
  EXPECT_EQ(TextAt(19, 30, 13), std::string(13, ' '));

  programState.graphicsReplay = 0;
  programState.filesMode = true;
  DrawProfileFrame(runParameters, plotGeometry);
  EXPECT_EQ(TrimmedRow(21), "");
}

TEST_F(FrameTest, StreamPitSketch) {
  UseDefaultRun(RechargePit, StreamInVicinity);
  DrawProfileFrame(runParameters, plotGeometry);
  EXPECT_EQ(TextAt(15, 2, 3), " 0 ");  // foot of the depth axis moves up a row
  EXPECT_EQ(TextAt(16, 1, 60), std::string(60, ' '));
  for (int row = 13; row <= 17; ++row) EXPECT_EQ(TextAt(row, 69, 1), std::string(1, "STREA"[row - 13]));
  EXPECT_EQ(TextAt(18, 1, 4), "400 ");
  EXPECT_EQ(TextAt(18, 69, 4), "200 ");  // site distance along the profile
  EXPECT_EQ(TextAt(18, 45, 3), " 0 ");   // origin at 362.67 + 12
  EXPECT_EQ(TextAt(2, 43, 6), "BASIN ");
  EXPECT_EQ(TextAt(17, 6, 11), "WATER TABLE");

  EXPECT_TRUE(HorizontalRun(218, 0, 15));  // bottom line from x = 0
  EXPECT_EQ(PixelAt(0, 219), 0);
  // Channel below the water table and the water-level triangle at the right edge
  // (left of x = 552 the letter E of the vertical caption covers them).
  EXPECT_TRUE(VerticalRun(558, 218, 223));
  EXPECT_TRUE(HorizontalRun(223, 552, 558));
  EXPECT_TRUE(HorizontalRun(211, 552, 558));
  EXPECT_EQ(PixelAt(555, 214), ForegroundColour);  // the triangle's right side
  EXPECT_EQ(PixelAt(556, 224), 0);
  // Ticks every 90.67 px: 453 on the right, 634.67 (at or past 580) left out.
  for (const int x : {453, 272, 181, 91, 0}) EXPECT_TRUE(VerticalRun(x, 211, 218)) << x;
  EXPECT_EQ(PixelAt(635, 214), 0);
  // Basin outline from 272 to 453.
  EXPECT_TRUE(VerticalRun(272, 28, 33));
  EXPECT_TRUE(HorizontalRun(33, 272, 453));
  EXPECT_TRUE(VerticalRun(453, 28, 33));
}

TEST_F(FrameTest, StreamWellSketch) {
  UseDefaultRun(DischargeWell, StreamInVicinity);
  DrawProfileFrame(runParameters, plotGeometry);
  for (int row = 4; row <= 9; ++row) EXPECT_EQ(TextAt(row, 69, 1), std::string(1, "STREAM"[row - 4]));
  EXPECT_EQ(TextAt(2, 6, 11), "WATER TABLE");
  EXPECT_EQ(TextAt(1, 61, 6), "      ");  // no ground surface caption
  EXPECT_EQ(TextAt(2, 43, 6), " WELL ");  // "  WELL" less one blank, at 350.67
  // Channel below the top line and the triangle above it.
  EXPECT_TRUE(VerticalRun(558, 27, 33));
  EXPECT_TRUE(HorizontalRun(33, 544, 558));
  EXPECT_TRUE(VerticalRun(544, 27, 33));
  EXPECT_TRUE(HorizontalRun(21, 542, 558));
  EXPECT_EQ(PixelAt(551, 223), 0);  // nothing at the pit's channel
}

TEST_F(FrameTest, BoundaryIsOnlyNamed) {
  UseDefaultRun(RechargePit, ImpermeableBoundary);
  DrawProfileFrame(runParameters, plotGeometry);
  for (int row = 12; row <= 17; ++row) EXPECT_EQ(TextAt(row, 69, 1), std::string(1, "BOUNDA"[row - 12]));
  EXPECT_EQ(TextAt(18, 69, 4), "200 ");
  EXPECT_EQ(TextAt(19, 69, 1), "Y");
  EXPECT_EQ(PixelAt(556, 223), 0);  // no channel
  EXPECT_EQ(PixelAt(556, 211), 0);  // no triangle
  EXPECT_EQ(PixelAt(430, 27), ForegroundColour);
}

TEST_F(FrameTest, StreamProfileEndingOnTheLine) {
  UseStreamRunToTheLine();
  DrawProfileFrame(runParameters, plotGeometry);
  EXPECT_EQ(TextAt(2, 4, 6), "BASIN ");
  EXPECT_EQ(TextAt(18, 1, 3), "00 ");    // the left distance 0, then the origin at x = 16
  EXPECT_EQ(TextAt(18, 69, 4), "200 ");  // the stream distance is not overwritten
  // Basin floor from the page edge to 272, then its right wall up to the top line.
  EXPECT_TRUE(HorizontalRun(33, 0, 272));
  EXPECT_EQ(PixelAt(273, 33), 0);
  EXPECT_TRUE(VerticalRun(272, 27, 33));
  EXPECT_TRUE(VerticalRun(0, 34, 209));  // centre line on the left edge
  // Ticks at 272 and 544 (under the vertical caption); nothing left of the origin.
  EXPECT_TRUE(VerticalRun(272, 211, 218));
  EXPECT_EQ(PixelAt(400, 214), 0);
}

TEST_F(FrameTest, TicksBetweenTheFrameAndX580AreDrawn) {
  plotGeometry.pixelsPerFootX = 0.73;  // ticks 73 px apart: the fourth at 570
  DrawProfileFrame(runParameters, plotGeometry);
  EXPECT_TRUE(VerticalRun(570, 211, 218));
  // No tick on the left edge here, which shows the bottom line start at x = 1.
  EXPECT_EQ(PixelAt(0, 218), 0);
  EXPECT_EQ(PixelAt(1, 218), ForegroundColour);
}

// Millions of distance steps put the ticks a small fraction of a pixel apart:
// they fill a band of whole columns, which ends where the last tick of each side
// lies (the right-hand one still left of x = 580).
TEST_F(FrameTest, DenseTicksFillTheBandUpToTheirLastColumns) {
  struct Case {
    int siteOption;
    double finalDistance;
    int lastLit;  // right-most tick column
  };
  for (const Case c : {Case{NoStream, 4e6, 556}, Case{StreamInVicinity, 1e7, 580}}) {
    UseDefaultRun(RechargePit, c.siteOption);
    runParameters.finalDistance = c.finalDistance;
    runParameters.distanceIncrement = 1;
    plotGeometry.lastDistanceIndex = static_cast<long long>(c.finalDistance);
    if (c.siteOption == NoStream) {
      plotGeometry.pixelsPerFootX = 278 / c.finalDistance;
    } else {
      plotGeometry.pixelsPerFootX = 544 / (200 + c.finalDistance);
      plotGeometry.originX = c.finalDistance * plotGeometry.pixelsPerFootX;
    }
    plotGeometry.basinHalfExtentPx = plotGeometry.basinHalfExtent * plotGeometry.pixelsPerFootX;
    DrawProfileFrame(runParameters, plotGeometry);
    for (int x = 0; x <= c.lastLit; ++x) {
      ASSERT_TRUE(VerticalRun(x, 211, 217)) << "site " << c.siteOption << ", x " << x;
    }
    EXPECT_EQ(PixelAt(c.lastLit + 1, 214), 0) << "site " << c.siteOption;
  }
}

TEST_F(FrameTest, DefaultPitFrameMatchesItsPicture) {
  DrawProfileFrame(runParameters, plotGeometry);
  ExpectPageMatchesReference("frame_pit_no_stream");
}

TEST_F(FrameTest, StreamPitFrameMatchesItsPicture) {
  UseDefaultRun(RechargePit, StreamInVicinity);
  DrawProfileFrame(runParameters, plotGeometry);
  ExpectPageMatchesReference("frame_pit_stream");
}

}  // namespace
}  // namespace moundex::testing
