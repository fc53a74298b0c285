// Drawing on the graphics page: lines, boxes and points in pixel coordinates, and
// text labels anchored at a pixel position. The profile frame is profile_frame.h.
#pragma once

#include <string>

#include "moundex/console/screen_page.h"

namespace moundex {

inline constexpr float SketchScale = 1.37f;

struct GraphicsLabel {
  std::string text;
  double x = 0;
  double y = 0;
  bool operator==(const GraphicsLabel&) const = default;
};
extern GraphicsLabel graphicsLabel;

// As the program starts: no label written, the last point drawn at (0, 0).
void ResetGraphicsState();

void EnterGraphicsMode();
// Coordinates are single precision and rounded half to even; parts outside the
// page are clipped.
void DrawLine(float x1, float y1, float x2, float y2, int colour = ForegroundColour);
void DrawLineTo(float x, float y, int colour = ForegroundColour);
void DrawBox(float x1, float y1, float x2, float y2, int colour = ForegroundColour);
void PlotPoint(float x, float y);

// The text at the cell of its pixel anchor, a leading blank left out.
void PrintLabel(const GraphicsLabel& label);
// Blanks as many cells as the text has characters, from the same cell.
void EraseLabel(const GraphicsLabel& label);
// One character per row down column 69, from the row of label.y (x is not used).
void PrintVerticalLabel(const GraphicsLabel& label);
// Sets graphicsLabel, the last label written, and prints it.
void Label(const std::string& text, double x, double y);

// The page column DrawLine puts x in, held within reach of the page (-1 or
// PageWidth for anything far off it).
long long DrawnColumn(double x);

}  // namespace moundex
