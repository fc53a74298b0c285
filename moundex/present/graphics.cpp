// General drawing on the page: lines through a rasteriser that visits only the
// pixels on the page, points, and text labels anchored at pixel positions.
#include "moundex/present/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"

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
  return (x < -PreClipBox ? 1 : 0) | (x > PreClipBox ? 2 : 0) | (y < -PreClipBox ? 4 : 0) | (y > PreClipBox ? 8 : 0);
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
void StepAlongMajorAxis(long long u1, long long v1, long long u2, long long v2, bool majorIsX, int colour) {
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
    if (majorIsX)
      page.Pixel(static_cast<int>(u), static_cast<int>(v)) = pixelColour;
    else
      page.Pixel(static_cast<int>(v), static_cast<int>(u)) = pixelColour;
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
    if (x1 > x2)
      StepAlongMajorAxis(x2, y2, x1, y1, true, colour);
    else
      StepAlongMajorAxis(x1, y1, x2, y2, true, colour);
  } else {
    if (y1 > y2)
      StepAlongMajorAxis(y2, x2, y1, x1, false, colour);
    else
      StepAlongMajorAxis(y1, x1, y2, x2, false, colour);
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

void ResetGraphicsState() {
  graphicsLabel = GraphicsLabel{};
  lastPointX = 0;
  lastPointY = 0;
}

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
  PrintText(Stream::Screen, text, TextEnd::SameLine);
}

void EraseLabel(const GraphicsLabel& label) {
  MoveCursor(LabelRow(label.y), LabelColumn(label.x));
  PrintText(Stream::Screen, std::string(label.text.size(), ' '), TextEnd::SameLine);
}

void PrintVerticalLabel(const GraphicsLabel& label) {
  double y = label.y;
  for (const char character : label.text) {
    const long long row = std::clamp(RoundedPixel(y + 1) / 11, 1LL, static_cast<long long>(PageRows));
    MoveCursor(static_cast<int>(row), 69);
    PrintText(Stream::Screen, std::string(1, character), TextEnd::EndLine);
    y += 10.96;
  }
}

void Label(const std::string& text, double x, double y) {
  graphicsLabel.text = text;
  graphicsLabel.x = x;
  graphicsLabel.y = y;
  PrintLabel(graphicsLabel);
}

long long DrawnColumn(double x) {
  const float at = static_cast<float>(x);
  if (!(at > -PreClipBox)) return -1;
  if (!(at < PreClipBox)) return PageWidth;
  return RoundedPixel(at);
}

}  // namespace moundex
