// Lines, boxes, points and text labels on the graphics page.
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "graphics_fixture.h"
#include "moundex/console/text_console.h"
#include "moundex/present/graphics.h"

namespace moundex::testing {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet LitPixels() {
  PixelSet lit;
  for (int y = 0; y < PageHeight; ++y)
    for (int x = 0; x < PageWidth; ++x)
      if (PixelAt(x, y) != 0) lit.insert({x, y});
  return lit;
}

PixelSet LineOnCleanPage(float x1, float y1, float x2, float y2) {
  Page().Clear();
  DrawLine(x1, y1, x2, y2);
  return LitPixels();
}

using DrawingTest = PictureTest;

TEST_F(DrawingTest, LineIncludesBothEndsInTheForegroundColour) {
  DrawLine(10, 5, 20, 5);
  EXPECT_EQ(CountPixels(ForegroundColour), 11);
  EXPECT_EQ(PixelAt(10, 5), 2);
  EXPECT_EQ(PixelAt(20, 5), 2);
  EXPECT_EQ(PixelAt(9, 5), 0);
  EXPECT_EQ(PixelAt(21, 5), 0);

  Page().Clear();
  DrawLine(100, 100, 103, 110, 3);  // steep: one pixel per row
  EXPECT_EQ(CountPixels(3), 11);
  EXPECT_EQ(PixelAt(100, 100), 3);
  EXPECT_EQ(PixelAt(103, 110), 3);
}

TEST_F(DrawingTest, CoordinatesRoundToTheNearestPixelWithHalvesToEven) {
  struct Case {
    float coordinate;
    int pixel;
  };
  for (const Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{3.49f, 3}, Case{3.51f, 4}, Case{-0.5f, 0},
                       Case{217.83f, 218}, Case{347.5f, 348}, Case{208.5f, 208}}) {
    const PixelSet lit = LineOnCleanPage(c.coordinate, 40, c.coordinate, 40);
    EXPECT_EQ(lit, (PixelSet{{c.pixel, 40}})) << "x = " << c.coordinate;
  }
}

TEST_F(DrawingTest, APointLineSetsOnePixel) { EXPECT_EQ(LineOnCleanPage(5, 7, 5, 7), (PixelSet{{5, 7}})); }

TEST_F(DrawingTest, LineCoversTheSamePixelsWhicheverWayRoundItIsDrawn) {
  for (const auto& [x1, y1, x2, y2] : {std::tuple{3.f, 4.f, 13.f, 9.f}, std::tuple{50.f, 10.f, 10.f, 30.f},
                                       std::tuple{7.f, 7.f, 9.f, 40.f}, std::tuple{0.f, 0.f, 639.f, 349.f}}) {
    const PixelSet forward = LineOnCleanPage(x1, y1, x2, y2);
    EXPECT_EQ(LineOnCleanPage(x2, y2, x1, y1), forward);
    // One pixel per step of the major axis, ends included, connected.
    const auto steps = static_cast<std::size_t>(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1))) + 1;
    EXPECT_EQ(forward.size(), steps);
  }
}

// A line cut at the page edge shows exactly the pixels that the same line, drawn
// whole on the page and shifted back, has on the page: the cut does not bend it.
TEST_F(DrawingTest, ClippingAtEachEdgeKeepsThePixelsOfTheWholeLine) {
  struct Case {
    float x1, y1, x2, y2;  // a line that lies wholly on the page
    int shiftX, shiftY;    // moved by this much it crosses one or two edges
  };
  const Case cases[] = {
      {20, 20, 620, 320, -320, -120},  // shallow, left and top edges
      {20, 300, 600, 40, 300, 0},      // shallow falling, right edge
      {100, 10, 160, 340, 0, 200},     // steep, bottom edge
      {400, 340, 300, 5, 0, -150},     // steep, drawn upwards, top edge
      {10, 10, 630, 340, 250, 150},    // diagonal, right and bottom edges
      {30, 200, 600, 201, -400, 0},    // nearly horizontal, left edge
  };
  for (const Case& c : cases) {
    const PixelSet whole = LineOnCleanPage(c.x1, c.y1, c.x2, c.y2);
    PixelSet expected;
    for (const auto& [x, y] : whole) {
      const int sx = x + c.shiftX, sy = y + c.shiftY;
      if (sx >= 0 && sx < PageWidth && sy >= 0 && sy < PageHeight) expected.insert({sx, sy});
    }
    ASSERT_FALSE(expected.empty());
    const auto dx = static_cast<float>(c.shiftX), dy = static_cast<float>(c.shiftY);
    EXPECT_EQ(LineOnCleanPage(c.x1 + dx, c.y1 + dy, c.x2 + dx, c.y2 + dy), expected)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(DrawingTest, LinesOffThePageDrawNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float cases[][4] = {
      {-50, -50, -10, -500},        {700, 10, 900, 300}, {10, 351, 600, 400}, {-10, 5, 5, -10},
      {1e30f, 1e30f, 2e30f, 2e30f}, {-inf, -5, inf, -5}, {nan, 10, 20, 10},   {-0.51f, 3, -0.51f, 300},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(LineOnCleanPage(c[0], c[1], c[2], c[3]).empty()) << c[0] << "," << c[1] << " - " << c[2];
  }
}

TEST_F(DrawingTest, LinesFromFarOutsideAreCutToThePage) {
  const PixelSet row = LineOnCleanPage(-1e30f, 175, 1e30f, 175);
  EXPECT_EQ(row.size(), static_cast<std::size_t>(PageWidth));
  EXPECT_EQ(row.begin()->second, 175);

  const PixelSet column = LineOnCleanPage(320, std::numeric_limits<float>::infinity(), 320, -3e7f);
  EXPECT_EQ(column.size(), static_cast<std::size_t>(PageHeight));
}

TEST_F(DrawingTest, LineToStartsAtTheEndOfTheLastLine) {
  DrawLine(10, 10, 20, 10);
  DrawLineTo(20, 30);
  DrawLineTo(10.4f, 30, 3);
  EXPECT_EQ(PixelAt(20, 20), 2);
  EXPECT_EQ(PixelAt(20, 31), 0);
  EXPECT_EQ(PixelAt(15, 30), 3);
  EXPECT_EQ(PixelAt(10, 30), 3);
  EXPECT_EQ(CountPixels(2) + CountPixels(3), 11 + 20 + 10);
}

TEST_F(DrawingTest, BoxIsAnOutlineAndPointUsesTheForegroundColour) {
  DrawBox(100, 50, 110, 55, 1);
  EXPECT_EQ(CountPixels(1), 2 * 11 + 2 * 4);
  EXPECT_EQ(PixelAt(100, 50), 1);
  EXPECT_EQ(PixelAt(110, 55), 1);
  EXPECT_EQ(PixelAt(105, 52), 0);

  PlotPoint(300.5f, 2.5f);
  EXPECT_EQ(PixelAt(300, 2), ForegroundColour);
  PlotPoint(-3, 1000);  // off the page: nothing, and no fault
  EXPECT_EQ(CountPixels(ForegroundColour), 1);
}

TEST_F(DrawingTest, EnterGraphicsModeClearsTextAndDrawing) {
  DrawLine(0, 0, 639, 349);
  Label("TEXT", 80, 100);
  EnterGraphicsMode();
  EXPECT_EQ(CountPixels(0), PageWidth * PageHeight);
  EXPECT_EQ(TrimmedRow(8), "");
  SetTextColour(5);
  EnterGraphicsMode();
  Label("A", 80, 100);
  EXPECT_GT(CountPixels(ForegroundColour), 0);  // text is written in colour 2 again
  EXPECT_EQ(CountPixels(5), 0);
}

TEST_F(DrawingTest, LabelCellFromThePixelAnchor) {
  struct Case {
    double x, y;
    const char* text;
    int row, column;
    const char* shown;
  };
  const Case cases[] = {
      {58, 260.3, " 15", 21, 7, "15"},       // time caption of a run
      {8, 230.16, " 400", 18, 1, "400"},     // left distance caption
      {558, 230.16, " 200", 18, 69, "200"},  // right distance caption
      {16, 24, " 25", 2, 2, "25"},
      {16, 106.8, " 12.5", 9, 2, "12.5"},
      {8, 28, "THE MOUND", 3, 1, "THE MOUND"},  // no leading blank: written whole
      {7.9, 12.99, "-3", 1, 1, "-3"},           // left of x = 8: column 1
      {0, -20, "X", 1, 1, "X"},
      {639, 349, "Z", 25, 79, "Z"},  // below the grid: the last row
  };
  for (const Case& c : cases) {
    Page().Clear();
    Label(c.text, c.x, c.y);
    const std::string shown = c.shown;
    EXPECT_EQ(TextAt(c.row, c.column, static_cast<int>(shown.size()) + 1), shown + " ")
        << c.text << " at " << c.x << "," << c.y;
    if (c.column > 1) {
      EXPECT_EQ(TextAt(c.row, c.column - 1, 1), " ");
    }
  }
}

TEST_F(DrawingTest, EraseBlanksTheFullTextLength) {
  Label("ABCDEFGH", 48, 260.3);  // cells 6 to 13 of row 21
  Label(" 15", 58, 260.3);       // "15" in cells 7 and 8
  EXPECT_EQ(TextAt(21, 6, 8), "A15DEFGH");
  EraseLabel(graphicsLabel);
  EXPECT_EQ(TextAt(21, 6, 8), "A   EFGH");  // three cells, one more than written
}

TEST_F(DrawingTest, VerticalLabelsRunDownColumn69) {
  struct Case {
    const char* text;
    double y;
    int firstRow;
  };
  for (const Case& c : {Case{"BOUNDARY", 135.63, 12}, Case{"STREAM", 146.59, 13}, Case{"STREAM", 49.32, 4}}) {
    Page().Clear();
    PrintVerticalLabel({c.text, 0, c.y});
    const std::string text = c.text;
    EXPECT_EQ(TextAt(c.firstRow - 1, 69, 1), " ") << c.text << " from " << c.y;
    for (std::size_t n = 0; n < text.size(); ++n) {
      EXPECT_EQ(TextAt(c.firstRow + static_cast<int>(n), 68, 3), std::string(" ") + text[n] + " ")
          << c.text << " from " << c.y << ", letter " << n;
    }
    EXPECT_EQ(TrimmedRow(c.firstRow + static_cast<int>(text.size())), "");
  }
}

}  // namespace
}  // namespace moundex::testing
