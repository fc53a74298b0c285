#include "moundex/present/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/records/run_parameters.h"
#include "moundex/solutions/result_grid.h"

namespace moundex {

GraphicsLabel graphicsLabel;

namespace {

// The end point of the last line, where DrawLineTo starts.
float lastPointX = 0;
float lastPointY = 0;

// Coordinates further out than this are first cut back in floating point, so
// that the integer stepping below never overflows; nothing that far out can be
// seen, and the part on the page keeps its direction.
constexpr double IntegerReach = 16777216.0;  // 2^24
constexpr double PreClipBox = 1048576.0;     // 2^20

constexpr long long LastColumn = PageWidth - 1;
constexpr long long LastRow = PageHeight - 1;

long long CeilDivide(long long numerator, long long denominator) {
  // denominator > 0
  const long long quotient = numerator / denominator;
  return (numerator % denominator != 0 && numerator > 0) ? quotient + 1 : quotient;
}

int OutsideCode(double x, double y) {
  return (x < -PreClipBox ? 1 : 0) | (x > PreClipBox ? 2 : 0) | (y < -PreClipBox ? 4 : 0) |
         (y > PreClipBox ? 8 : 0);
}

// Cuts the segment to the square |x|, |y| <= PreClipBox, moving an outside end
// along the line onto the side it lies beyond (an axis-parallel line stays
// exact). Returns false when no part of it lies inside.
bool CutToReach(double& x1, double& y1, double& x2, double& y2) {
  for (int cut = 0; cut < 8; ++cut) {
    const int code1 = OutsideCode(x1, y1);
    const int code2 = OutsideCode(x2, y2);
    if ((code1 | code2) == 0) return true;
    if ((code1 & code2) != 0) return false;
    const bool firstOutside = code1 != 0;
    double& x = firstOutside ? x1 : x2;
    double& y = firstOutside ? y1 : y2;
    const double otherX = firstOutside ? x2 : x1;
    const double otherY = firstOutside ? y2 : y1;
    const int code = firstOutside ? code1 : code2;
    if (code & 3) {
      const double side = (code & 1) ? -PreClipBox : PreClipBox;
      y += (otherY - y) * ((side - x) / (otherX - x));
      x = side;
    } else {
      const double side = (code & 4) ? -PreClipBox : PreClipBox;
      x += (otherX - x) * ((side - y) / (otherY - y));
      y = side;
    }
  }
  return false;
}

// The integer line from (u1, v1) to (u2, v2) along its major axis u, with
// |v2 - v1| <= u2 - u1: at step k the minor offset is the nearest whole number to
// k * dv / du, a half rounding away from the start. Only the steps whose pixel
// lies on the page are visited, so an off-page part costs nothing.
void StepAlongMajorAxis(long long u1, long long v1, long long u2, long long v2, bool majorIsX,
                        int colour) {
  const long long du = u2 - u1;
  const long long dv = std::llabs(v2 - v1);
  const long long vStep = v2 >= v1 ? 1 : -1;
  const long long uLimit = majorIsX ? LastColumn : LastRow;
  const long long vLimit = majorIsX ? LastRow : LastColumn;

  long long firstStep = std::max(0LL, -u1);
  long long lastStep = std::min(du, uLimit - u1);
  // Minor offsets m that keep v on the page: v1 + vStep * m in [0, vLimit].
  long long lowOffset = vStep > 0 ? -v1 : v1 - vLimit;
  long long highOffset = vStep > 0 ? vLimit - v1 : v1;
  lowOffset = std::max(lowOffset, 0LL);
  highOffset = std::min(highOffset, dv);
  if (lowOffset > highOffset) return;
  if (dv > 0) {
    // m(k) >= a  <=>  k >= (2a - 1) du / (2 dv);  m(k) <= b  <=>  k < (2b + 1) du / (2 dv).
    if (lowOffset > 0) firstStep = std::max(firstStep, CeilDivide((2 * lowOffset - 1) * du, 2 * dv));
    lastStep = std::min(lastStep, CeilDivide((2 * highOffset + 1) * du, 2 * dv) - 1);
  }
  if (firstStep > lastStep) return;

  ScreenPage& page = Page();
  const long long twiceDu = 2 * du;
  long long numerator = 2 * firstStep * dv + du;  // m(k) = floor(numerator / 2du)
  long long offset = numerator / twiceDu;
  long long remainder = numerator % twiceDu;
  const auto pixelColour = static_cast<std::uint8_t>(colour);
  for (long long k = firstStep; k <= lastStep; ++k) {
    const long long u = u1 + k;
    const long long v = v1 + vStep * offset;
    if (majorIsX) page.Pixel(static_cast<int>(u), static_cast<int>(v)) = pixelColour;
    else page.Pixel(static_cast<int>(v), static_cast<int>(u)) = pixelColour;
    remainder += 2 * dv;
    if (remainder >= twiceDu) {
      ++offset;
      remainder -= twiceDu;
    }
  }
  ++page.version;
}

void RasteriseLine(long long x1, long long y1, long long x2, long long y2, int colour) {
  if (x1 == x2 && y1 == y2) {
    Page().SetPixel(static_cast<int>(x1), static_cast<int>(y1), colour);
    return;
  }
  // Stepping always starts from the end with the smaller major coordinate, so a
  // line covers the same pixels whichever way round it is drawn.
  if (std::llabs(x2 - x1) >= std::llabs(y2 - y1)) {
    if (x1 > x2) StepAlongMajorAxis(x2, y2, x1, y1, true, colour);
    else StepAlongMajorAxis(x1, y1, x2, y2, true, colour);
  } else {
    if (y1 > y2) StepAlongMajorAxis(y2, x2, y1, x1, false, colour);
    else StepAlongMajorAxis(y1, x1, y2, x2, false, colour);
  }
}

long long RoundedPixel(double coordinate) { return static_cast<long long>(std::nearbyint(coordinate)); }

// Text cell of a label anchor: the row divides by 13, not by the cell height,
// and the column has no +1; both are kept on the grid.
int LabelRow(double y) {
  const double row = std::floor(y / 13) + 1;
  if (!(row >= 1)) return 1;
  return row > PageRows ? PageRows : static_cast<int>(row);
}

int LabelColumn(double x) {
  const double column = std::floor(x / 8);
  // An anchor left of x = 8 would give column 0; the text starts in column 1.
  if (!(column >= 1)) return 1;
  return column > PageColumns ? PageColumns : static_cast<int>(column);
}

}  // namespace

void EnterGraphicsMode() {
  ClearScreen();
  SetTextColour(ForegroundColour);
}

void DrawLine(float x1, float y1, float x2, float y2, int colour) {
  lastPointX = x2;
  lastPointY = y2;
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (std::isnan(ax) || std::isnan(ay) || std::isnan(bx) || std::isnan(by)) return;
  const auto farOut = [](double c) { return std::fabs(c) > IntegerReach; };
  if (farOut(ax) || farOut(ay) || farOut(bx) || farOut(by)) {
    const auto finite = [](double c) { return std::clamp(c, -1e300, 1e300); };
    ax = finite(ax), ay = finite(ay), bx = finite(bx), by = finite(by);
    if (!CutToReach(ax, ay, bx, by)) return;
  }
  RasteriseLine(RoundedPixel(ax), RoundedPixel(ay), RoundedPixel(bx), RoundedPixel(by), colour);
}

void DrawLineTo(float x, float y, int colour) { DrawLine(lastPointX, lastPointY, x, y, colour); }

void DrawBox(float x1, float y1, float x2, float y2, int colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y2, x1, y1, colour);
  lastPointX = x2;
  lastPointY = y2;
}

void PlotPoint(float x, float y) {
  lastPointX = x;
  lastPointY = y;
  if (std::isnan(x) || std::isnan(y) || std::fabs(x) > IntegerReach || std::fabs(y) > IntegerReach) return;
  Page().SetPixel(static_cast<int>(RoundedPixel(x)), static_cast<int>(RoundedPixel(y)), ForegroundColour);
}

void PrintLabel(const GraphicsLabel& label) {
  MoveCursor(LabelRow(label.y), LabelColumn(label.x));
  std::string_view text = label.text;
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  PrintText(Stream::Screen, text, false);
}

void EraseLabel(const GraphicsLabel& label) {
  MoveCursor(LabelRow(label.y), LabelColumn(label.x));
  PrintText(Stream::Screen, std::string(label.text.size(), ' '), false);
}

void PrintVerticalLabel(const GraphicsLabel& label) {
  double y = label.y;
  for (const char character : label.text) {
    const long long row = std::clamp(RoundedPixel(y + 1) / 11, 1LL, static_cast<long long>(PageRows));
    MoveCursor(static_cast<int>(row), 69);
    PrintText(Stream::Screen, std::string(1, character), true);
    y += 10.96;
  }
}

void Label(const std::string& text, double x, double y) {
  graphicsLabel.text = text;
  graphicsLabel.x = x;
  graphicsLabel.y = y;
  PrintLabel(graphicsLabel);
}

namespace {

constexpr float Level(float level) { return SketchScale * level; }

const float TopLine = Level(20);          // 27.4
const float BasinFloor = Level(24);       // 32.88
const float BottomLine = Level(159);      // 217.83
const float TickTop = Level(154);         // 210.98
const float CaptionRow = 230.16f;

std::string WholeNumberText(double value) { return NumberText(std::floor(value + 0.5)); }

// Whether the stream or boundary line lies inside the picture.
bool SiteLineInPicture() {
  const RunParameters& p = runParameters;
  if (p.siteOption == NoStream) return false;
  return !(p.finalDistance > 0 && p.finalDistance * plotGeometry.cosAngle + SmallOffset < p.siteDistance);
}

void DrawFrameWithoutSiteLine() {
  const auto x0 = static_cast<float>(plotGeometry.originX);
  DrawLine(1, BottomLine, 558, BottomLine);
  DrawLine(x0, TopLine, x0, BottomLine);
  Label(NumberText(0), 24, 206.7);
  DrawLine(x0 + 8, BottomLine, 558, BottomLine);
  DrawLine(550, Level(124.25f), 558, Level(124.25f));
}

void DrawStreamSketch() {
  const auto x0 = static_cast<float>(plotGeometry.originX);
  const auto basin = static_cast<float>(plotGeometry.basinHalfExtentPx);
  const bool pit = runParameters.sourceKind == RechargePit;
  if (pit) {
    DrawLine(558, BottomLine, 558, Level(163));  // channel cut below the water table
    DrawLineTo(544, Level(163));
    DrawLineTo(544, BottomLine);
    DrawLine(558, TickTop, 542, TickTop);  // water-level triangle
    DrawLineTo(550, BottomLine);
    DrawLineTo(558, TickTop);
  }
  DrawLine(x0 + basin, TopLine, 558, TopLine);
  if (!pit) {
    DrawLine(558, TopLine, 558, BasinFloor);
    DrawLineTo(544, BasinFloor);
    DrawLineTo(544, TopLine);
    DrawLine(558, Level(15), 542, Level(15));
    DrawLineTo(550, TopLine);
    DrawLineTo(558, Level(15));
  }
  PrintVerticalLabel({"STREAM", 0, pit ? 146.59 : 49.32});
}

void DrawFrameWithSiteLine() {
  const RunParameters& p = runParameters;
  const auto x0 = static_cast<float>(plotGeometry.originX);
  DrawLine(0, BottomLine, 558, BottomLine);
  Label(NumberText(std::floor(10 * p.finalDistance + 0.5) / 10), 8, CaptionRow);
  DrawLine(x0, TopLine, x0, BottomLine);
  Label(NumberText(0), 24, 190.8);
  if (p.siteOption == ImpermeableBoundary) {
    PrintVerticalLabel({"BOUNDARY", 0, 135.63});
  } else {
    DrawStreamSketch();
  }
  Label(WholeNumberText(p.siteDistance / plotGeometry.cosAngle), 558, CaptionRow);
}

// A tick of the bottom line at x.
void DrawTick(double x) {
  const auto at = static_cast<float>(x);
  DrawLine(at, BottomLine, at, TickTop);
}

// The pixel column DrawLine gives x, held within reach of the page.
long long TickColumn(double x) {
  const float at = static_cast<float>(x);
  if (!(at > -PreClipBox)) return -1;
  if (!(at < PreClipBox)) return PageWidth;
  return RoundedPixel(at);
}

// Draws a tick in every page column from the column of x1 to that of x2.
void DrawTickColumns(double x1, double x2) {
  const long long first = std::max(std::min(TickColumn(x1), TickColumn(x2)), 0LL);
  const long long last = std::min(std::max(TickColumn(x1), TickColumn(x2)), LastColumn);
  for (long long column = first; column <= last; ++column) DrawTick(static_cast<double>(column));
}

void DrawDistanceTicks() {
  const double x0 = plotGeometry.originX;
  const double increment = runParameters.distanceIncrement;
  const double scale = plotGeometry.pixelsPerFootX;
  const long long count = plotGeometry.lastDistanceIndex;
  const auto offset = [&](long long k) { return static_cast<double>(k) * increment * scale; };
  const double step = offset(1);
  // An infinite or undefined step puts every tick off the page.
  if (count < 1 || !std::isfinite(step)) return;

  // Ticks closer than a quarter of a pixel: on the page they fill every column
  // between the first and the last tick of each side, however many there are, so
  // those columns are drawn instead of each tick.
  constexpr long long DenseTickCount = 4 * PageWidth;
  if (count > DenseTickCount && step > 0 && step < 0.25) {
    if (x0 + step < 580) {
      // The last right-hand tick left of x = 580.
      const double estimate = std::floor((580 - x0) / step);
      long long last =
          estimate >= static_cast<double>(count) ? count : std::max(1LL, static_cast<long long>(estimate));
      while (last < count && x0 + offset(last + 1) < 580) ++last;
      while (last > 1 && !(x0 + offset(last) < 580)) --last;
      DrawTickColumns(x0 + step, x0 + offset(last));
    }
    DrawTickColumns(x0 - step, x0 - offset(count));
    return;
  }

  for (long long k = 1; k <= count; ++k) {
    const double d = offset(k);
    const bool rightShown = x0 + d < 580;
    if (rightShown) DrawTick(x0 + d);
    DrawTick(x0 - d);
    // Ticks only move further out from here; once both are off the page the
    // rest would draw nothing.
    if (step > 0 && !rightShown && TickColumn(x0 - d) < 0) break;
  }
}

void DrawBasin() {
  const RunParameters& p = runParameters;
  const double x0 = plotGeometry.originX;
  const double basin = plotGeometry.basinHalfExtentPx;
  const std::string caption = p.sourceKind == RechargePit ? " BASIN" : "  WELL";
  if (x0 - 12 > 14) {
    Label(caption, x0 - 12, 16.8);
    if (p.finalDistance <= plotGeometry.basinHalfExtent) {
      DrawLine(0, BasinFloor, 558, BasinFloor);  // the whole profile lies inside the basin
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

void DrawProfileFrame() {
  const RunParameters& p = runParameters;
  const bool pit = p.sourceKind == RechargePit;
  EnterGraphicsMode();

  // The top line starts right of the depth caption.
  const auto captionWidth = static_cast<int>(WholeNumberText(p.depthOrThickness).size()) * 6 + 3;
  DrawLine(static_cast<float>(2 * captionWidth), TopLine, 558, TopLine);

  const bool siteLineShown = SiteLineInPicture();
  if (siteLineShown) DrawFrameWithSiteLine();
  else DrawFrameWithoutSiteLine();

  if (pit) {
    Label("GROUND", 492, 12.33);
    Label("SURFACE", 480, 21.92);
  }
  Label("WATER TABLE", 48, pit ? 212.35 : 21.92);

  // The final distance at the right edge only when the profile ends before the
  // stream or boundary; there the site distance stands.
  const std::string finalDistanceText = WholeNumberText(p.finalDistance);
  if (!siteLineShown) Label(finalDistanceText, 554, CaptionRow);
  Label(finalDistanceText, 8, CaptionRow);

  DrawLine(0, Level(124.25f), 8, Level(124.25f));
  DrawLine(0, Level(54.75f), 8, Level(54.75f));
  DrawLine(550, Level(89.5f), 558, Level(89.5f));
  DrawLine(550, Level(54.75f), 558, Level(54.75f));

  Label(NumberText(0), p.finalDistance == 0 ? 16 : plotGeometry.originX + 12, CaptionRow);
  DrawDistanceTicks();

  Label(NumberText(std::floor(5 * p.depthOrThickness + 0.5) / 10), 16, 106.8);
  Label(WholeNumberText(p.depthOrThickness), 16, 24);

  DrawBasin();

  if (programState.graphicsReplay == 0 && !programState.filesMode) {
    Label("TIME", 18, 260.3);
    Label("(DAYS)", 112, 260.3);
    Label("DISTANCE (FT)", 240, 241.12);
  }
}

}  // namespace moundex
