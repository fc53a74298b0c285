// The frame of the profile picture: the ground surface or water table, the
// basin or well, the stream or boundary, the scale marks, distance ticks and
// captions, all in pixel positions of the 640 x 350 page.
#include "moundex/present/profile_frame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/present/graphics.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

constexpr float Level(float level) { return SketchScale * level; }

// Rows: the sketch is laid out in levels of SketchScale pixels.
const float TopLine = Level(20);         // 27.4: ground surface (pit) or water table (well)
const float BasinFloor = Level(24);      // 32.88
const float BottomLine = Level(159);     // 217.83: water table (pit) or aquifer base (well)
const float TickTop = Level(154);        // 210.98
const float ChannelBottom = Level(163);  // the stream channel cut below the water table
const float WellWaterLevel = Level(15);  // the stream's water-level mark above a well's aquifer
const float UpperMark = Level(54.75f);   // scale marks at the picture's edges
const float MiddleMark = Level(89.5f);
const float LowerMark = Level(124.25f);
const float CaptionRow = 230.16f;  // distances under the bottom line

// Columns.
constexpr float SiteLineX = 544;      // the stream or boundary line
constexpr float MarkLength = 8;       // the scale marks at the left and right edges
constexpr float WaterMarkLeft = 542;  // the water-level triangle of the stream
constexpr float WaterMarkTip = 550;
constexpr double TickLimitX = 580;  // right-hand distance ticks only left of this
constexpr double CaptionInset = 8;  // the final distance caption at the left

std::string WholeNumberText(double value) { return NumberText(std::floor(value + 0.5)); }

// Whether the stream or boundary line lies inside the picture.
bool SiteLineInPicture(const RunParameters& p, const ProfilePlotGeometry& g) {
  if (p.siteOption == NoStream) return false;
  return !(p.finalDistance > 0 && p.finalDistance * g.cosAngle + SmallOffset < p.siteDistance);
}

void DrawFrameWithoutSiteLine(const ProfilePlotGeometry& g) {
  const auto x0 = static_cast<float>(g.originX);
  DrawLine(1, BottomLine, PictureRight, BottomLine);
  DrawLine(x0, TopLine, x0, BottomLine);
  Label(NumberText(0), 24, 206.7);
  DrawLine(x0 + MarkLength, BottomLine, PictureRight, BottomLine);
  DrawLine(PictureRight - MarkLength, LowerMark, PictureRight, LowerMark);
}

void DrawStreamSketch(const RunParameters& p, const ProfilePlotGeometry& g) {
  const auto x0 = static_cast<float>(g.originX);
  const auto basin = static_cast<float>(g.basinHalfExtentPx);
  const bool pit = p.sourceKind == RechargePit;
  if (pit) {
    DrawLine(PictureRight, BottomLine, PictureRight, ChannelBottom);  // channel cut below the water table
    DrawLineTo(SiteLineX, ChannelBottom);
    DrawLineTo(SiteLineX, BottomLine);
    DrawLine(PictureRight, TickTop, WaterMarkLeft, TickTop);  // water-level triangle
    DrawLineTo(WaterMarkTip, BottomLine);
    DrawLineTo(PictureRight, TickTop);
  }
  DrawLine(x0 + basin, TopLine, PictureRight, TopLine);
  if (!pit) {
    DrawLine(PictureRight, TopLine, PictureRight, BasinFloor);
    DrawLineTo(SiteLineX, BasinFloor);
    DrawLineTo(SiteLineX, TopLine);
    DrawLine(PictureRight, WellWaterLevel, WaterMarkLeft, WellWaterLevel);
    DrawLineTo(WaterMarkTip, TopLine);
    DrawLineTo(PictureRight, WellWaterLevel);
  }
  PrintVerticalLabel({"STREAM", 0, pit ? 146.59 : 49.32});
}

void DrawFrameWithSiteLine(const RunParameters& p, const ProfilePlotGeometry& g) {
  const auto x0 = static_cast<float>(g.originX);
  DrawLine(0, BottomLine, PictureRight, BottomLine);
  Label(NumberText(std::floor(10 * p.finalDistance + 0.5) / 10), CaptionInset, CaptionRow);
  DrawLine(x0, TopLine, x0, BottomLine);
  Label(NumberText(0), 24, 190.8);
  if (p.siteOption == ImpermeableBoundary) {
    PrintVerticalLabel({"BOUNDARY", 0, 135.63});
  } else {
    DrawStreamSketch(p, g);
  }
  Label(WholeNumberText(p.siteDistance / g.cosAngle), PictureRight, CaptionRow);
}

// A tick of the bottom line at x.
void DrawTick(double x) {
  const auto at = static_cast<float>(x);
  DrawLine(at, BottomLine, at, TickTop);
}

// Draws a tick in every page column from the column of x1 to that of x2.
void DrawTickColumns(double x1, double x2) {
  const long long first = std::max(std::min(DrawnColumn(x1), DrawnColumn(x2)), 0LL);
  const long long last = std::min(std::max(DrawnColumn(x1), DrawnColumn(x2)), static_cast<long long>(PageWidth - 1));
  for (long long column = first; column <= last; ++column) DrawTick(static_cast<double>(column));
}

void DrawDistanceTicks(const RunParameters& p, const ProfilePlotGeometry& g) {
  const double x0 = g.originX;
  const double increment = p.distanceIncrement;
  const double scale = g.pixelsPerFootX;
  const long long count = g.lastDistanceIndex;
  const auto offset = [&](long long k) { return static_cast<double>(k) * increment * scale; };
  const double step = offset(1);
  // An infinite or undefined step puts every tick off the page.
  if (count < 1 || !std::isfinite(step)) return;

  // Ticks closer than a quarter of a pixel: on the page they fill every column
  // between the first and the last tick of each side, however many there are, so
  // those columns are drawn instead of each tick.
  constexpr long long DenseTickCount = 4 * PageWidth;
  if (count > DenseTickCount && step > 0 && step < 0.25) {
    if (x0 + step < TickLimitX) {
      // The last right-hand tick left of the limit.
      const double estimate = std::floor((TickLimitX - x0) / step);
      long long last = estimate >= static_cast<double>(count) ? count : std::max(1LL, static_cast<long long>(estimate));
      while (last < count && x0 + offset(last + 1) < TickLimitX) ++last;
      while (last > 1 && !(x0 + offset(last) < TickLimitX)) --last;
      DrawTickColumns(x0 + step, x0 + offset(last));
    }
    DrawTickColumns(x0 - step, x0 - offset(count));
    return;
  }

  for (long long k = 1; k <= count; ++k) {
    const double d = offset(k);
    const bool rightShown = x0 + d < TickLimitX;
    if (rightShown) DrawTick(x0 + d);
    DrawTick(x0 - d);
    // Ticks only move further out from here; once both are off the page the
    // rest would draw nothing.
    if (step > 0 && !rightShown && DrawnColumn(x0 - d) < 0) break;
  }
}

void DrawBasin(const RunParameters& p, const ProfilePlotGeometry& g) {
  const double x0 = g.originX;
  const double basin = g.basinHalfExtentPx;
  const std::string caption = p.sourceKind == RechargePit ? " BASIN" : "  WELL";
  if (x0 - 12 > 14) {
    Label(caption, x0 - 12, 16.8);
    if (p.finalDistance <= g.basinHalfExtent) {
      DrawLine(0, BasinFloor, PictureRight, BasinFloor);  // the whole profile lies inside the basin
      return;
    }
  }
  const auto left = static_cast<float>(x0 - basin);
  const auto right = static_cast<float>(x0 + basin);
  if (p.finalDistance == 0) {
    Label(caption, 36, 16.8);
    DrawLine(0, BasinFloor, right, BasinFloor);
    DrawLineTo(right, TopLine);
  } else if (x0 - basin <= 0) {
    DrawLine(0, BasinFloor, right, BasinFloor);
  } else {
    DrawLine(left, TopLine, left, BasinFloor);
    DrawLineTo(right, BasinFloor);
    DrawLineTo(right, TopLine);
  }
}

}  // namespace

void DrawProfileFrame(const RunParameters& p, const ProfilePlotGeometry& g) {
  const bool pit = p.sourceKind == RechargePit;
  EnterGraphicsMode();

  // The top line starts right of the depth caption.
  const auto captionWidth = static_cast<int>(WholeNumberText(p.depthOrThickness).size()) * 6 + 3;
  DrawLine(static_cast<float>(2 * captionWidth), TopLine, PictureRight, TopLine);

  const bool siteLineShown = SiteLineInPicture(p, g);
  if (siteLineShown)
    DrawFrameWithSiteLine(p, g);
  else
    DrawFrameWithoutSiteLine(g);

  if (pit) {
    Label("GROUND", 492, 12.33);
    Label("SURFACE", 480, 21.92);
  }
  Label("WATER TABLE", 48, pit ? 212.35 : 21.92);

  // The final distance at the right edge only when the profile ends before the
  // stream or boundary; there the site distance stands.
  const std::string finalDistanceText = WholeNumberText(p.finalDistance);
  if (!siteLineShown) Label(finalDistanceText, 554, CaptionRow);
  Label(finalDistanceText, CaptionInset, CaptionRow);

  DrawLine(0, LowerMark, MarkLength, LowerMark);
  DrawLine(0, UpperMark, MarkLength, UpperMark);
  DrawLine(PictureRight - MarkLength, MiddleMark, PictureRight, MiddleMark);
  DrawLine(PictureRight - MarkLength, UpperMark, PictureRight, UpperMark);

  Label(NumberText(0), p.finalDistance == 0 ? 16 : g.originX + 12, CaptionRow);
  DrawDistanceTicks(p, g);

  Label(NumberText(std::floor(5 * p.depthOrThickness + 0.5) / 10), 16, 106.8);
  Label(WholeNumberText(p.depthOrThickness), 16, 24);

  DrawBasin(p, g);

  if (programState.graphicsReplay == 0 && !programState.filesMode) {
    Label("TIME", 18, 260.3);
    Label("(DAYS)", 112, 260.3);
    Label("DISTANCE (FT)", 240, 241.12);
  }
}

}  // namespace moundex
