// The plan map drawn with cairo (anti-aliased lines, text in the typefaces of
// platform/font_files.h) and encoded with libpng.
#include "moundex/commands/map/plan_map.h"

#include "moundex/commands/map/platform/font_files.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace moundex {

namespace {

// The plot square and the panel of the colour bar and legend beside it.
constexpr double PlotLeft = 120;
constexpr double PlotTop = 110;
// The plot covers 120 to 880 across and 110 to 870 down. DrawField turns these edges into int loop
// bounds, so they have to stay whole numbers or the coloured field shifts against the frame that
// cairo strokes.
constexpr double PlotSize = 760;
constexpr double PlotRight = PlotLeft + PlotSize;
constexpr double PlotBottom = PlotTop + PlotSize;
constexpr double PanelLeft = 935;
constexpr double BarLeft = PanelLeft + 5;
constexpr double BarWidth = 36;
constexpr double BarTop = 160;
constexpr double BarHeight = 400;
// First baseline of the legend, 65 pixels below the foot of the colour bar at 560.
constexpr double LegendTop = 625;

constexpr double TitleSize = 25;
constexpr double TextSize = 16;
constexpr double SmallTextSize = 14;

// Channels run from 0 to 1, as cairo takes them. The colours of RampColour are bytes and are
// divided by 255 before they reach cairo.
struct Colour {
  double r, g, b;
};
constexpr Colour Black{0, 0, 0};
constexpr Colour White{1, 1, 1};
// DrawField takes the red channel alone as the shade of its hatching, so the three channels have
// to stay equal: 0.55 becomes the byte 140.
constexpr Colour OutsideGrey{0.55, 0.55, 0.55};
constexpr Colour StreamBlue{0.05, 0.23, 0.55};

// The viridis ramp at 0, 0.1, ..., 1 (its published eleven-step values): its
// lightness grows evenly, so it reads the same in grey and to readers with any
// common colour vision deficiency.
constexpr std::array<std::array<int, 3>, 11> RampStops = {{{68, 1, 84},
                                                           {72, 36, 117},
                                                           {65, 68, 135},
                                                           {53, 95, 141},
                                                           {42, 120, 142},
                                                           {33, 145, 140},
                                                           {34, 168, 132},
                                                           {68, 191, 112},
                                                           {122, 209, 81},
                                                           {189, 223, 38},
                                                           {253, 231, 37}}};

// Colour of a share 0 (undisturbed) to 1 (the top of the scale): light for
// little change, dark for much, so that a grey print keeps the order.
std::array<std::uint8_t, 3> RampColour(double share) {
  // The ramp is read backwards: share 0 lands on the last, light stop and share 1 on the first,
  // dark one. Shares outside 0 to 1 take the end colours.
  const double t = 1 - std::clamp(share, 0.0, 1.0);
  const double position = t * 10;
  // Capped at 9 so that low + 1 is still a stop: share 0 gives position 10, hence low 9 and f 1,
  // the last stop exactly. Share 0.25 gives position 7.5, halfway between stops 7 and 8, which is
  // (95, 200, 97).
  const int low = std::min(9, static_cast<int>(position));
  const double f = position - low;
  std::array<std::uint8_t, 3> rgb{};
  for (int c = 0; c < 3; ++c) {
    const double value = RampStops[static_cast<std::size_t>(low)][static_cast<std::size_t>(c)] * (1 - f) +
                         RampStops[static_cast<std::size_t>(low + 1)][static_cast<std::size_t>(c)] * f;
    rgb[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround(value));
  }
  return rgb;
}

enum class Align { Left, Centre, Right };

// Owns the surface and its cairo context. The methods are const although they draw, because what
// changes is behind the pointers. Colour, font, line width and the current path live in the one
// context that cr() hands out, so what one drawing function sets remains for the next until it is
// set again or restored.
class Canvas {
 public:
  Canvas()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, PlanMapWidth, PlanMapHeight)),
        cr_(cairo_create(surface_)) {
    // cairo reports a failed surface through the context made on it, so this one test covers both
    // creations in the initializer list. surface_ is declared before cr_ and is therefore ready
    // when the context needs it.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot draw the map: no memory");
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph advances are not rounded to whole pixels and text width grows in
    // proportion to its size. DrawTitle counts on this when it shrinks a long title by a ratio.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
  }
  ~Canvas() {
    // The context holds a reference of its own on the surface, given up here; the next call gives
    // up the one held since creation.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // A copy would release the same two cairo objects a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  void SetColour(Colour c) const { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

  void Font(double size, bool bold) const {
    const LabelTypefaces& faces = LoadedLabelTypefaces();
    cairo_set_font_face(cr_, bold ? faces.bold : faces.regular);
    cairo_set_font_size(cr_, size);
  }

  // Measures in the face and size set last, so Font has to be called first. The result is the
  // advance, not the inked extent, so spaces at the end count.
  double Width(const std::string& text) const {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text.c_str(), &extents);
    return extents.x_advance;
  }

  // Text with its baseline at y.
  void Text(const std::string& text, double x, double y, double size, bool bold = false, Align align = Align::Left,
            Colour colour = Black) const {
    Font(size, bold);
    const double width = Width(text);
    if (align == Align::Centre) x -= width / 2;
    if (align == Align::Right) x -= width;
    SetColour(colour);
    // Writing text strokes nothing and adds no line to the current path, which is why DrawAxes and
    // DrawColourBar can collect tick marks across calls of Text. It does leave a current point
    // behind, and a cairo_arc that follows without a new sub-path would be joined to it by a line.
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
  }

  // Text on a white box, centred on (x, y); returns the box.
  std::array<double, 4> BoxedText(const std::string& text, double x, double y, double size) const {
    Font(size, false);
    const double width = Width(text);
    // DrawContours computes this same box to test for overlaps before any label is drawn, so the
    // two formulas have to change together. For size 14 it reaches from 8.68 pixels above y to
    // 8.12 below, with the baseline at y + 5.04.
    const double left = x - width / 2 - 3;
    const double top = y - size * 0.62;
    const std::array<double, 4> box = {left, top, width + 6, size * 1.2};
    SetColour(White);
    cairo_rectangle(cr_, box[0], box[1], box[2], box[3]);
    cairo_fill(cr_);
    Text(text, x, y + size * 0.36, size, false, Align::Centre);
    return box;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The plan's frame in pixels.
struct Frame {
  // One span serves both directions, so a foot is equally long across and up. With a span of 1000
  // ft, 100 ft are 76 pixels.
  double xMin, yMin, span;
  double Px(double x) const { return PlotLeft + (x - xMin) / span * PlotSize; }
  // Pixel rows count downwards while y grows upwards: yMin lies at 870 and yMin + span at 110. X
  // and Y below undo Px and Py.
  double Py(double y) const { return PlotBottom - (y - yMin) / span * PlotSize; }
  double X(double px) const { return xMin + (px - PlotLeft) / PlotSize * span; }
  double Y(double py) const { return yMin + (PlotBottom - py) / PlotSize * span; }
  double Pixels(double feet) const { return feet / span * PlotSize; }
};

Frame FrameOf(const PlanGrid& grid) {
  // The span comes from the columns alone and is used for y as well. The lower limit of 1 keeps a
  // grid of one column from a span of 0 by its node count; PlanMapPixelOf comes here without the
  // grid test of DrawPlanMap.
  return {grid.xMin, grid.yMin, grid.step * static_cast<double>(std::max(1, grid.columns - 1))};
}

// The height between the nodes, bilinear; nodes outside the aquifer are left out
// of the weights, so that the field runs up to the line.
double HeightBetweenNodes(const PlanGrid& grid, const std::vector<double>& heights, double x, double y) {
  // Position in units of grid steps from the first node, held inside the grid so that the cell
  // chosen below exists.
  const double gx = std::clamp((x - grid.xMin) / grid.step, 0.0, static_cast<double>(grid.columns - 1));
  const double gy = std::clamp((y - grid.yMin) / grid.step, 0.0, static_cast<double>(grid.rows - 1));
  // The last node belongs to the cell before it: with 5 columns, gx = 4 gives i = 3 and fx = 1,
  // and i + 1 stays a valid column. This needs at least two nodes each way, which DrawPlanMap
  // checks first.
  const int i = std::min(grid.columns - 2, static_cast<int>(gx));
  const int j = std::min(grid.rows - 2, static_cast<int>(gy));
  const double fx = gx - i;
  const double fy = gy - j;
  const auto at = [&](int column, int row) {
    return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns) +
                   static_cast<std::size_t>(column)];
  };
  const double values[4] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
  // In the order of values: lower left, lower right, upper left, upper right. For fx 0.25 and fy
  // 0.5 they are 0.375, 0.125, 0.375 and 0.125; if the right pair is NaN, the sum is divided by
  // the remaining 0.75.
  const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  double sum = 0;
  double weight = 0;
  for (int n = 0; n < 4; ++n) {
    if (std::isnan(values[n])) continue;
    sum += values[n] * weights[n];
    weight += weights[n];
  }
  // The weight is 0 when the nodes that have a height do not count at this position, for instance
  // exactly on a NaN node. The first corner with a height is then taken, and NaN is returned just
  // when all four lack one.
  if (weight > 0) return sum / weight;
  for (const double value : values) {
    if (!std::isnan(value)) return value;
  }
  return std::nan("");
}

// Every pixel of the plot: its colour from the scale, grey beyond the line, and
// the ground-surface area striped in white.
void DrawField(const Canvas& canvas, const RunParameters& p, const PlanGrid& grid, const std::vector<double>& heights,
               const Frame& frame, double scaleTop, bool markSurface) {
  // The pixels are written past cairo, so its pending drawing has to be flushed before, and the
  // surface marked dirty afterwards, or cairo could work from stale contents.
  cairo_surface_flush(canvas.surface());
  unsigned char* data = cairo_image_surface_get_data(canvas.surface());
  const int stride = cairo_image_surface_get_stride(canvas.surface());
  const auto put = [&](int px, int py, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // An RGB24 pixel is one 32-bit number in the machine's own byte order, with red in bits 16 to
    // 23 and an unused top byte. Copying it whole keeps this right on either byte order.
    const std::uint32_t pixel =
        (0xFFu << 24) | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
    std::memcpy(data + static_cast<std::ptrdiff_t>(py) * stride + static_cast<std::ptrdiff_t>(px) * 4, &pixel, 4);
  };
  const auto grey = [](double shade) { return static_cast<std::uint8_t>(std::lround(shade * 255)); };
  for (int py = static_cast<int>(PlotTop); py < static_cast<int>(PlotBottom); ++py) {
    // Pixels are sampled at their centres, hence the half.
    const double y = frame.Y(py + 0.5);
    for (int px = static_cast<int>(PlotLeft); px < static_cast<int>(PlotRight); ++px) {
      const double x = frame.X(px + 0.5);
      // The line is tested for each pixel and not left to the NaN nodes, so the edge of the field
      // follows the line itself and not the steps of the grid cells.
      const double h = InModelledAquifer(p, x) ? HeightBetweenNodes(grid, heights, x, y) : std::nan("");
      if (std::isnan(h)) {
        // Thin grey hatching on white: told apart from the light end of the
        // scale in colour and in grey alike.
        const bool line = (px - py + PlanMapHeight) % 10 == 0;
        const std::uint8_t shade = line ? grey(OutsideGrey.r) : 255;
        put(px, py, shade, shade, shade);
        continue;
      }
      // Where px + py is constant the stripe rises to the right, against the hatching above, which
      // falls to the right. Three pixels in nine are white and the rest fall through to the ramp,
      // so the height can still be read. The legend swatch repeats the direction and the spacing.
      if (markSurface && h >= p.depthOrThickness && (px + py) % 9 < 3) {
        put(px, py, 255, 255, 255);
        continue;
      }
      // Drawdowns are negative, so the size of the height is what is coloured. DrawPlanMap makes
      // sure that scaleTop is not 0.
      const std::array<std::uint8_t, 3> rgb = RampColour(std::fabs(h) / scaleTop);
      put(px, py, rgb[0], rgb[1], rgb[2]);
    }
  }
  cairo_surface_mark_dirty(canvas.surface());
}

// A line drawn twice, wide in white and then narrow in black, so that it shows on
// every colour of the scale.
void StrokeWithHalo(const Canvas& canvas, double width, Colour colour = Black) {
  cairo_t* cr = canvas.cr();
  // Works on the path the caller has built, with the dashes, caps and joins in force. The extra
  // 1.8 leaves 0.9 pixels of white on either side.
  cairo_set_line_width(cr, width + 1.8);
  canvas.SetColour(White);
  // The path has to survive for the second pass; the plain stroke at the end then clears it, so
  // callers start their next shape from an empty path.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  canvas.SetColour(colour);
  cairo_stroke(cr);
}

// Boxes are left, top, width and height. Boxes that merely touch do not overlap, because the
// comparisons are strict.
bool Overlaps(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// Held back until the lines are drawn; x and y are the centre of the box, as BoxedText takes them.
struct ContourLabel {
  std::string text;
  double x, y;  // pixels
};

// Each level's lines, and where its label goes: where a line comes nearest to
// the direction `labelAngle` from the source (away from the profile line), on no
// other label. The labels are drawn last, over everything in the plot.
std::vector<ContourLabel> DrawContours(const Canvas& canvas, const PlanGrid& grid, const std::vector<double>& heights,
                                       const Frame& frame, const std::vector<double>& levels, double surfaceLevel,
                                       double labelAngle) {
  cairo_t* cr = canvas.cr();
  // The segments of a level come cell by cell and each is a sub-path of its own, so nothing joins
  // them. Round caps close the small gaps where two of them meet at an angle.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  std::vector<std::array<double, 4>> labelBoxes;
  std::vector<ContourLabel> labels;
  for (const double level : levels) {
    const std::vector<ContourSegment> segments = ContourSegments(grid, heights, level);
    if (segments.empty()) continue;
    for (const ContourSegment& s : segments) {
      cairo_move_to(cr, frame.Px(s.x1), frame.Py(s.y1));
      cairo_line_to(cr, frame.Px(s.x2), frame.Py(s.y2));
    }
    // An exact comparison is enough here, because DrawPlanMap puts the surface level itself in the
    // list unless an equal one is there. Without a surface it passes NaN, which equals no level.
    StrokeWithHalo(canvas, level == surfaceLevel ? 2.6 : 1.3);
    // A small ring round the source has no room for a label.
    double length = 0;
    for (const ContourSegment& s : segments) {
      length += std::hypot(frame.Pixels(s.x2 - s.x1), frame.Pixels(s.y2 - s.y1));
    }
    // The length is the sum over the whole level in pixels; a single circle reaches 100 at a
    // radius of about 16.
    if (length < 100) continue;
    // The label: of the segments well inside the plot, the one nearest the
    // chosen direction.
    const ContourSegment* best = nullptr;
    double bestScore = 0;
    for (const ContourSegment& s : segments) {
      const double mx = (s.x1 + s.x2) / 2;
      const double my = (s.y1 + s.y2) / 2;
      const double px = frame.Px(mx);
      const double py = frame.Py(my);
      // The plot is clipped, so a label centred close to the frame would be cut.
      if (px < PlotLeft + 25 || px > PlotRight - 25 || py < PlotTop + 15 || py > PlotBottom - 15) continue;
      // The angle is taken about the origin, where the basin is centred. The remainder folds the
      // difference into half a turn either way: a midpoint at -170 degrees and a label angle of
      // 190 differ by 0, not by 360.
      const double score = std::fabs(std::remainder(std::atan2(my, mx) - labelAngle, 2 * Pi));
      if (best == nullptr || score < bestScore) {
        best = &s;
        bestScore = score;
      }
    }
    if (best == nullptr) continue;
    const double lx = frame.Px((best->x1 + best->x2) / 2);
    const double ly = frame.Py((best->y1 + best->y2) / 2);
    const std::string text = LevelText(level);
    canvas.Font(SmallTextSize, false);
    const double width = canvas.Width(text) + 6;
    const std::array<double, 4> box = {lx - width / 2, ly - SmallTextSize * 0.62, width, SmallTextSize * 1.2};
    // The level that comes earlier in the list keeps its label and the later one goes without; no
    // other place is tried. A surface level added by DrawPlanMap stands last and so gives way to
    // the others.
    if (std::any_of(labelBoxes.begin(), labelBoxes.end(), [&](const auto& other) { return Overlaps(box, other); })) {
      continue;
    }
    labelBoxes.push_back(box);
    labels.push_back({text, lx, ly});
  }
  return labels;
}

// How far the profile runs from the source: towards the line up to the final
// distance or the line, whichever comes first; away from it to the final
// distance, or as far as towards it when the final distance is 0.
struct ProfileReach {
  // Both in feet from the source: near in the direction of the profile angle, far in the opposite
  // one.
  double near, far;
};

ProfileReach ReachOf(const RunParameters& p) {
  const double cosine = std::cos(p.angle * DegreesToRadians);
  if (p.siteOption == NoStream) return {p.finalDistance, p.finalDistance};
  // The distance along the slanted profile to the vertical line: 300 ft at 60 degrees is 600 ft.
  // SmallOffset puts a floor under the divisor, as the cosine vanishes towards 90 degrees.
  const double toLine = p.siteDistance / std::max(cosine, SmallOffset);
  if (p.finalDistance <= 0) return {toLine, toLine};
  return {std::min(p.finalDistance, toLine), p.finalDistance};
}

void DrawProfileLine(const Canvas& canvas, const RunParameters& p, const Frame& frame) {
  cairo_t* cr = canvas.cr();
  const double angle = p.angle * DegreesToRadians;
  const ProfileReach reach = ReachOf(p);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dashes[] = {12, 7};
  cairo_set_dash(cr, dashes, 2, 0);
  // One stroke from the far end through the source to the near end; the far side is the negative
  // direction.
  cairo_move_to(cr, frame.Px(-reach.far * c), frame.Py(-reach.far * s));
  cairo_line_to(cr, frame.Px(reach.near * c), frame.Py(reach.near * s));
  StrokeWithHalo(canvas, 2);
  // Dashes stay in the context until cleared, and the rings of the dots and the outline of the
  // source would otherwise come out broken.
  cairo_set_dash(cr, nullptr, 0, 0);
  // The output distances on both sides, while they are few enough to tell apart.
  const double nearCount = std::floor(reach.near / p.distanceIncrement + 1e-9);
  // The small addition saves the last dot when a quotient falls just short of a whole number: 0.3
  // / 0.1 is 2.9999999999999996 in doubles and would be floored to 2.
  const double farCount = std::floor(reach.far / p.distanceIncrement + 1e-9);
  // At most 121 dots, the one on the source included. An increment of 0 makes the counts infinite
  // or NaN, which fails this test before the casts to int below.
  if (nearCount + farCount <= 120 && frame.Pixels(p.distanceIncrement) >= 6) {
    for (int n = -static_cast<int>(farCount); n <= static_cast<int>(nearCount); ++n) {
      const double d = n * p.distanceIncrement;
      // Keeps cairo from drawing a line from one dot to the next, as the dots form a single path
      // that is filled and stroked once.
      cairo_new_sub_path(cr);
      cairo_arc(cr, frame.Px(d * c), frame.Py(d * s), 3.2, 0, 2 * Pi);
    }
    canvas.SetColour(White);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    canvas.SetColour(Black);
    cairo_stroke(cr);
  }
}

void DrawSource(const Canvas& canvas, const RunParameters& p, const Frame& frame) {
  cairo_t* cr = canvas.cr();
  if (p.sourceKind == DischargeWell) {
    const double x = frame.Px(p.basinLength / 2);
    const double y = frame.Py(p.basinWidth / 2);
    cairo_arc(cr, x, y, 6, 0, 2 * Pi);
    canvas.SetColour(White);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    canvas.SetColour(Black);
    cairo_stroke(cr);
    cairo_arc(cr, x, y, 1.8, 0, 2 * Pi);
    cairo_fill(cr);
    return;
  }
  const double left = frame.Px(-p.basinLength / 2);
  // cairo takes the upper left corner, which is at plus half the width because Py turns y over.
  const double top = frame.Py(p.basinWidth / 2);
  cairo_rectangle(cr, left, top, frame.Pixels(p.basinLength), frame.Pixels(p.basinWidth));
  // Sharp corners for the basin, in place of the round joins left by DrawContours.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  StrokeWithHalo(canvas, 2.4);
}

// The stream as a wide blue line; the boundary as a black line with short ticks
// on its impermeable side.
void DrawSiteLine(const Canvas& canvas, const RunParameters& p, const Frame& frame) {
  if (p.siteOption == NoStream) return;
  cairo_t* cr = canvas.cr();
  // The line stands at right angles to the x axis over the full height of the plot. Should it lie
  // outside the plot, the clip set by DrawPlanMap hides it.
  const double x = frame.Px(p.siteDistance);
  cairo_move_to(cr, x, PlotTop);
  cairo_line_to(cr, x, PlotBottom);
  if (p.siteOption == StreamInVicinity) {
    StrokeWithHalo(canvas, 4.5, StreamBlue);
  } else {
    StrokeWithHalo(canvas, 3);
    // The ticks start to the right of the line, on the side away from the source, one for each 14
    // pixels.
    for (double y = PlotTop + 6; y < PlotBottom; y += 14) {
      cairo_move_to(cr, x + 1.5, y);
      cairo_line_to(cr, x + 11.5, y - 10);
    }
    cairo_set_line_width(cr, 1.6);
    canvas.SetColour(Black);
    cairo_stroke(cr);
  }
}

// Tick positions: multiples of a round step across [from, to].
std::vector<double> TickValues(double from, double to) {
  // Used for its step alone: a range of 1000 ft gives 1000 / 8 = 125 and so a step of 200. From
  // -500 to 500 the ticks then run from -400 to 400.
  const ContourLevels steps = RoundContourLevels(to - from, 8);
  std::vector<double> ticks;
  // The step is 0 for a range that is 0 or not finite; going on would divide by it.
  if (steps.step <= 0) return ticks;
  // The tolerance of a billionth of a step on both ends keeps a tick that falls on the frame
  // itself when rounding puts it slightly outside.
  for (double k = std::ceil(from / steps.step - 1e-9); k * steps.step <= to + 1e-9 * steps.step; ++k) {
    // The multiple is rounded once from its decimal value, so that a label reads 0.3 and not
    // 0.30000000000000004.
    ticks.push_back(RoundMultiple(steps.step, static_cast<long long>(k)));
  }
  return ticks;
}

void DrawAxes(const Canvas& canvas, const Frame& frame) {
  cairo_t* cr = canvas.cr();
  cairo_rectangle(cr, PlotLeft, PlotTop, PlotSize, PlotSize);
  cairo_set_line_width(cr, 1.5);
  canvas.SetColour(Black);
  cairo_stroke(cr);
  const double high = frame.xMin + frame.span;
  for (const double v : TickValues(frame.xMin, high)) {
    const double px = frame.Px(v);
    cairo_move_to(cr, px, PlotBottom);
    cairo_line_to(cr, px, PlotBottom + 7);
    canvas.Text(LevelText(v), px, PlotBottom + 25, SmallTextSize, false, Align::Centre);
  }
  for (const double v : TickValues(frame.yMin, frame.yMin + frame.span)) {
    const double py = frame.Py(v);
    cairo_move_to(cr, PlotLeft, py);
    cairo_line_to(cr, PlotLeft - 7, py);
    // Lowering the baseline by 5 pixels puts the middle of the figures level with the tick.
    canvas.Text(LevelText(v), PlotLeft - 11, py + 5, SmallTextSize, false, Align::Right);
  }
  cairo_set_line_width(cr, 1.2);
  canvas.SetColour(Black);
  cairo_stroke(cr);
  canvas.Text("X, ALONG THE BASIN LENGTH AXIS (FT)", PlotLeft + PlotSize / 2, PlotBottom + 52, TextSize, false,
              Align::Centre);
  // The turn must not outlast the axis title, or what is drawn next would be placed sideways. A
  // negative angle is anticlockwise here, so the text reads upwards.
  cairo_save(cr);
  cairo_translate(cr, PlotLeft - 72, PlotTop + PlotSize / 2);
  cairo_rotate(cr, -Pi / 2);
  canvas.Text("Y, ACROSS IT (FT)", 0, 0, TextSize, false, Align::Centre);
  cairo_restore(cr);
}

// A bar of a round length in the lower left corner of the plot.
void DrawDistanceScale(const Canvas& canvas, const Frame& frame) {
  cairo_t* cr = canvas.cr();
  // A round length from a quarter of the plot up; the span is a sum of steps
  // and may lie a rounding above a round number.
  const double feet = RoundContourLevels(frame.span / 4 * (1 - 1e-9), 1).step;
  // With one level wanted, the step is the smallest round length not below the quarter: a span of
  // 1000 ft gives a bar of 250 ft, or 190 pixels. If the span came out slightly above 1000, the
  // unreduced quarter would jump to 500.
  const double length = frame.Pixels(feet);
  const double left = PlotLeft + 18;
  const double baseline = PlotBottom - 20;
  canvas.SetColour(White);
  // The box extends 10 pixels beyond the bar on each side, and 40 more on the right for the last
  // label, which starts at the end of the bar.
  cairo_rectangle(cr, left - 10, baseline - 34, length + 20 + 40, 44);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.2);
  canvas.SetColour(Black);
  cairo_rectangle(cr, left - 10, baseline - 34, length + 20 + 40, 44);
  cairo_stroke(cr);
  // Two halves, black and white.
  cairo_rectangle(cr, left, baseline - 6, length / 2, 6);
  cairo_fill(cr);
  cairo_rectangle(cr, left, baseline - 6, length, 6);
  cairo_stroke(cr);
  canvas.Text("0", left, baseline - 12, SmallTextSize, false, Align::Centre);
  canvas.Text(LevelText(feet / 2), left + length / 2, baseline - 12, SmallTextSize, false, Align::Centre);
  canvas.Text(LevelText(feet) + " FT", left + length, baseline - 12, SmallTextSize, false, Align::Left);
}

void DrawColourBar(const Canvas& canvas, const RunParameters& p, const ContourLevels& contours, double scaleTop) {
  cairo_t* cr = canvas.cr();
  const bool well = p.sourceKind == DischargeWell;
  canvas.Text(well ? "DRAWDOWN (FT)" : "MOUND HEIGHT (FT)", PanelLeft, BarTop - 40, TextSize + 1, true);
  canvas.Text(well ? "negative: the water table falls" : "rise of the water table", PanelLeft, BarTop - 18,
              SmallTextSize);
  for (int row = 0; row < static_cast<int>(BarHeight); ++row) {
    // Each pixel row takes the share at its middle, from 0.99875 in the top row downwards. Going
    // through RampColour gives the bar the same rounded bytes as the field.
    const std::array<std::uint8_t, 3> rgb = RampColour(1 - (row + 0.5) / BarHeight);
    cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
    cairo_rectangle(cr, BarLeft, BarTop + row, BarWidth, 1);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, 1.2);
  canvas.SetColour(Black);
  cairo_rectangle(cr, BarLeft, BarTop, BarWidth, BarHeight);
  cairo_stroke(cr);
  // The levels carry the sign of the heights, while scaleTop is a size, so it is negated for a
  // well. With 0 and the top there are at least two ticks, and the spacing below never divides by
  // 0.
  std::vector<double> ticks = {0};
  ticks.insert(ticks.end(), contours.levels.begin(), contours.levels.end());
  ticks.push_back(well ? -scaleTop : scaleTop);
  // Every label when they fit, else every other one.
  const double spacing = BarHeight / static_cast<double>(ticks.size() - 1);
  // For an extreme of 7.3 the ticks are 0 to 8, 50 pixels apart, and each is labelled. When labels
  // are thinned out, the top of the scale still gets its own.
  const std::size_t every = spacing < 18 ? 2 : 1;
  for (std::size_t n = 0; n < ticks.size(); ++n) {
    // Placed by size, so the deepest drawdown is at the top, where the bar is darkest.
    const double y = BarTop + BarHeight - std::fabs(ticks[n]) / scaleTop * BarHeight;
    cairo_move_to(cr, BarLeft + BarWidth, y);
    cairo_line_to(cr, BarLeft + BarWidth + 7, y);
    if (n % every == 0 || n + 1 == ticks.size()) {
      canvas.Text(LevelText(ticks[n]), BarLeft + BarWidth + 12, y + 5, SmallTextSize);
    }
  }
  canvas.SetColour(Black);
  cairo_stroke(cr);
}

enum class Swatch { Basin, Well, Stream, Boundary, Profile, Contour, Surface, Outside };

void DrawSwatch(const Canvas& canvas, Swatch swatch, double x, double y) {
  cairo_t* cr = canvas.cr();
  // A swatch is centred 5 pixels above the baseline, level with the text beside it, and keeps to
  // the 34 pixels from x. The line widths and dashes repeat those used in the plot, so a change
  // there has to be made here too.
  const double mid = y - 5;
  switch (swatch) {
    case Swatch::Basin:
      cairo_rectangle(cr, x + 4, mid - 8, 26, 16);
      StrokeWithHalo(canvas, 2.4);
      break;
    case Swatch::Well:
      // An arc is joined by a line to any current point. The path is empty here because the well
      // is the first legend entry and DrawColourBar ended with a stroke; an entry placed before it
      // would leave the end of its text as that point.
      cairo_arc(cr, x + 17, mid, 6, 0, 2 * Pi);
      canvas.SetColour(White);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 2.5);
      canvas.SetColour(Black);
      cairo_stroke(cr);
      break;
    case Swatch::Stream:
    case Swatch::Boundary:
      cairo_move_to(cr, x + 17, mid - 10);
      cairo_line_to(cr, x + 17, mid + 10);
      if (swatch == Swatch::Stream) {
        StrokeWithHalo(canvas, 4.5, StreamBlue);
      } else {
        StrokeWithHalo(canvas, 3);
        cairo_move_to(cr, x + 18.5, mid);
        cairo_line_to(cr, x + 28.5, mid - 10);
        cairo_move_to(cr, x + 18.5, mid + 10);
        cairo_line_to(cr, x + 28.5, mid);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
      }
      break;
    case Swatch::Profile: {
      const double dashes[] = {12, 7};
      cairo_set_dash(cr, dashes, 2, 0);
      cairo_move_to(cr, x, mid);
      cairo_line_to(cr, x + 34, mid);
      StrokeWithHalo(canvas, 2);
      // Cleared before the dot, whose ring would otherwise be dashed.
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_arc(cr, x + 17, mid, 3.2, 0, 2 * Pi);
      canvas.SetColour(White);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1.2);
      canvas.SetColour(Black);
      cairo_stroke(cr);
      break;
    }
    case Swatch::Contour:
      cairo_move_to(cr, x, mid + 4);
      cairo_curve_to(cr, x + 10, mid - 8, x + 24, mid + 8, x + 34, mid - 4);
      StrokeWithHalo(canvas, 1.3);
      break;
    case Swatch::Surface:
    case Swatch::Outside: {
      if (swatch == Swatch::Outside) {
        // The hatching lines run past the swatch on both sides and are cut by the clip. The
        // restore lifts the clip again before the outline, which would lose its outer half to it.
        cairo_save(cr);
        cairo_rectangle(cr, x, mid - 9, 34, 18);
        cairo_clip(cr);
        // Each line covers 18 pixels across, so starting 18 to the left fills the lower left
        // corner as well. Slope and spacing match the hatching of DrawField.
        for (double d = -18; d < 34; d += 10) {
          cairo_move_to(cr, x + d, mid - 9);
          cairo_line_to(cr, x + d + 18, mid + 9);
        }
        cairo_set_line_width(cr, 1);
        canvas.SetColour(OutsideGrey);
        cairo_stroke(cr);
        cairo_restore(cr);
      } else {
        const std::array<std::uint8_t, 3> dark = RampColour(1);
        cairo_set_source_rgb(cr, dark[0] / 255.0, dark[1] / 255.0, dark[2] / 255.0);
        cairo_rectangle(cr, x, mid - 9, 34, 18);
        cairo_fill(cr);
        cairo_save(cr);
        // The fill has used up the rectangle, so it is given again for the clip.
        cairo_rectangle(cr, x, mid - 9, 34, 18);
        cairo_clip(cr);
        for (double d = -18; d < 34; d += 9) {
          cairo_move_to(cr, x + d, mid + 9);
          cairo_line_to(cr, x + d + 18, mid - 9);
        }
        cairo_set_line_width(cr, 2.2);
        canvas.SetColour(White);
        cairo_stroke(cr);
        cairo_restore(cr);
      }
      cairo_set_line_width(cr, 1);
      canvas.SetColour(Black);
      cairo_rectangle(cr, x, mid - 9, 34, 18);
      cairo_stroke(cr);
      break;
    }
  }
}

struct LegendEntry {
  Swatch swatch;
  std::string first;
  std::string second;  // a second line, or empty
};

std::string FeetText(double feet) { return LevelText(feet) + " FT"; }

// The entries appear in the order they are pushed. The source comes first, and the well swatch in
// DrawSwatch depends on that.
std::vector<LegendEntry> LegendEntries(const RunParameters& p, const ContourLevels& contours, bool surface) {
  std::vector<LegendEntry> entries;
  if (p.sourceKind == DischargeWell) {
    entries.push_back({Swatch::Well, "WELL", LevelText(p.dischargeRate) + " GPM"});
  } else {
    entries.push_back({Swatch::Basin, "BASIN " + LevelText(p.basinLength) + " X " + FeetText(p.basinWidth),
                       LevelText(p.rechargeRate) + " FT/DAY"});
  }
  if (p.siteOption == StreamInVicinity) {
    entries.push_back({Swatch::Stream, "STREAM", FeetText(p.siteDistance) + " FROM THE CENTRE"});
  } else if (p.siteOption == ImpermeableBoundary) {
    entries.push_back({Swatch::Boundary, "IMPERMEABLE BOUNDARY", FeetText(p.siteDistance) + " FROM THE CENTRE"});
  }
  entries.push_back({Swatch::Profile, "PROFILE LINE AT " + LevelText(p.angle) + " DEG", "dots: output distances"});
  // The step is 0 when the field has no extreme to contour, and the entry is then left out.
  if (contours.step > 0) entries.push_back({Swatch::Contour, "CONTOURS EVERY " + FeetText(contours.step), ""});
  if (surface) {
    entries.push_back(
        {Swatch::Surface, "THE MOUND REACHES THE", "GROUND SURFACE (" + FeetText(p.depthOrThickness) + ")"});
  }
  if (p.siteOption != NoStream) {
    entries.push_back(
        {Swatch::Outside,
         p.siteOption == StreamInVicinity ? "BEYOND THE STREAM:" : "BEYOND THE BOUNDARY:", "not part of the solution"});
  }
  return entries;
}

std::vector<std::string> DrawLegend(const Canvas& canvas, const std::vector<LegendEntry>& entries) {
  std::vector<std::string> written;
  double y = LegendTop;
  for (const LegendEntry& entry : entries) {
    DrawSwatch(canvas, entry.swatch, PanelLeft, y);
    canvas.Text(entry.first, PanelLeft + 46, y, SmallTextSize);
    // Collects the wording of each entry on one line, so that the returned list holds the same
    // text as the picture.
    std::string text = entry.first;
    if (!entry.second.empty()) {
      canvas.Text(entry.second, PanelLeft + 46, y + 18, SmallTextSize);
      text += " " + entry.second;
    }
    written.push_back(text);
    // The six entries of a basin with a line, contours and the surface put the last baseline at
    // 869, level with the lower edge of the plot at 870.
    y += entry.second.empty() ? 34 : 48;
  }
  return written;
}

std::string DrawTitle(const Canvas& canvas, const RunParameters& p, double time, std::optional<double> surfaceDay,
                      const std::string& runName) {
  const bool well = p.sourceKind == DischargeWell;
  const std::string what = well ? "DRAWDOWN" : "MOUND HEIGHT";
  std::string title = what + " AFTER " + LevelText(time) + " DAYS";
  if (!runName.empty()) title = runName + ": " + title;
  double size = TitleSize;
  if (surfaceDay) {
    title += "; THE MOUND REACHED THE SURFACE BY DAY " + LevelText(*surfaceDay);
    // The longer title is kept inside the picture.
    canvas.Font(size, true);
    const double room = PlanMapWidth - PlotLeft - 20;
    const double width = canvas.Width(title);
    // Width is proportional to size, so one scaling makes the title fit exactly; a shorter one
    // keeps its size.
    if (width > room) size *= room / width;
  }
  canvas.Text(title, PlotLeft, 48, size, true);
  const std::string source = well ? "DISCHARGE WELL" : "RECHARGE PIT";
  const std::string period = well ? "PUMPING UNTIL DAY " : "RECHARGE UNTIL DAY ";
  const std::string line = source + ", " + SiteOptionName(p.siteOption) + "   T " + LevelText(p.transmissivity) +
                           " SQ.FT/DAY   SY " + LevelText(p.specificYield) + "   " + period + LevelText(p.periodEnd) +
                           "   " + (well ? "THICKNESS " : "DEPTH TO WATER ") + FeetText(p.depthOrThickness);
  canvas.Text(line, PlotLeft, 80, SmallTextSize);
  return title;
}

std::vector<std::uint8_t> EncodePng(cairo_surface_t* surface) {
  // Makes sure that what cairo has drawn is in memory before it is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(PlanMapWidth) * PlanMapHeight * 3);
  for (int y = 0; y < PlanMapHeight; ++y) {
    for (int x = 0; x < PlanMapWidth; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4, 4);
      // Surface rows are stride bytes apart and may be padded, while the rows of the copy follow
      // each other with three bytes a pixel. That packing is what the row stride of 0 tells libpng
      // below.
      const std::size_t at = (static_cast<std::size_t>(y) * PlanMapWidth + static_cast<std::size_t>(x)) * 3;
      rgb[at] = static_cast<std::uint8_t>(pixel >> 16);
      rgb[at + 1] = static_cast<std::uint8_t>(pixel >> 8);
      rgb[at + 2] = static_cast<std::uint8_t>(pixel);
    }
  }
  // Starts zeroed, as libpng's simplified interface expects, with the version set before the
  // structure is used.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = PlanMapWidth;
  image.height = PlanMapHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // A first pass that measures and stores nothing. It is a macro that takes the addresses of image
  // and size itself, hence no ampersands here.
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) == 0) {
    throw std::runtime_error(std::string("cannot encode the map as PNG: ") + image.message);
  }
  std::vector<std::uint8_t> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
    throw std::runtime_error(std::string("cannot encode the map as PNG: ") + image.message);
  }
  // The second pass sets size to the bytes it really wrote; anything beyond them is cut off.
  png.resize(size);
  return png;
}

}  // namespace

// Shares FrameOf with DrawPlanMap, so a plan point is reported where the map shows it. The result
// is fractional and may lie outside the plot, since nothing is clamped.
MapPixel PlanMapPixelOf(const PlanGrid& grid, double x, double y) {
  const Frame frame = FrameOf(grid);
  return {frame.Px(x), frame.Py(y)};
}

// Draws from back to front, as later shapes cover earlier ones: field, site line, contours,
// profile, source and contour labels inside the plot, then the parts around it. The members of the
// picture are filled on the way, and the PNG is encoded last from the finished surface.
PlanMapPicture DrawPlanMap(const RunParameters& p, const PlanGrid& grid, const std::vector<double>& heights,
                           double time, std::optional<double> surfaceDay, const std::string& runName) {
  // Nodes that are not apart would put a pixel between them nowhere.
  if (!PlanGridSeparatesNodes(grid) || heights.size() != static_cast<std::size_t>(grid.columns) * grid.rows) {
    throw std::invalid_argument("a plan map needs a grid of at least 2 x 2 nodes apart and a height for each");
  }
  PlanMapPicture picture;
  const bool well = p.sourceKind == DischargeWell;
  double extreme = 0;
  for (const double h : heights) {
    if (std::isnan(h)) continue;
    // Starting from 0, heights on the other side of it do not count: a mound map ignores falls and
    // a well map ignores rises. If nothing else is left, the extreme stays 0 and there are no
    // levels.
    extreme = well ? std::min(extreme, h) : std::max(extreme, h);
    // For a well, depthOrThickness is the aquifer's thickness and not the depth to water, so the
    // surface test is for mounds alone. A height equal to the depth counts as reaching it, as in
    // DrawField.
    if (!well && h >= p.depthOrThickness) picture.surfaceReached = true;
  }
  picture.contours = RoundContourLevels(extreme, 8);
  // The scale ends at the first round level beyond the extreme.
  const double step = picture.contours.step;
  // An extreme of 7.3 gives a step of 1 and a scale up to 8. A flat field has step 0, and the
  // scale of 1 then keeps the divisions in DrawField and DrawColourBar from a zero divisor.
  const double scaleTop = step > 0 ? picture.contours.scaleTop : 1;

  const Canvas canvas;
  cairo_t* cr = canvas.cr();
  canvas.SetColour(White);
  cairo_paint(cr);
  const Frame frame = FrameOf(grid);
  // Writes straight into the pixels, past any clip and over whatever is there, so it has to come
  // before the cairo drawing of the plot.
  DrawField(canvas, p, grid, heights, frame, scaleTop, picture.surfaceReached);

  // The matching restore ends the clip and also undoes the caps and joins set inside the plot, so
  // the axes start from cairo's defaults.
  cairo_save(cr);
  cairo_rectangle(cr, PlotLeft, PlotTop, PlotSize, PlotSize);
  cairo_clip(cr);
  // A copy, so that the surface level added below gets a line on the map but no tick on the colour
  // bar, which reads picture.contours.
  std::vector<double> levels = picture.contours.levels;
  // The ground surface is outlined as a level of its own.
  if (picture.surfaceReached && std::find(levels.begin(), levels.end(), p.depthOrThickness) == levels.end()) {
    levels.push_back(p.depthOrThickness);
  }
  // Labels go perpendicular to the profile line, on the side away from the stream.
  const double labelAngle = p.angle * DegreesToRadians + Pi / 2;
  DrawSiteLine(canvas, p, frame);
  const std::vector<ContourLabel> labels = DrawContours(
      canvas, grid, heights, frame, levels, picture.surfaceReached ? p.depthOrThickness : std::nan(""), labelAngle);
  DrawProfileLine(canvas, p, frame);
  DrawSource(canvas, p, frame);
  // Drawn after the profile and the source, so that no line runs through a number.
  for (const ContourLabel& label : labels) canvas.BoxedText(label.text, label.x, label.y, SmallTextSize);
  cairo_restore(cr);

  DrawAxes(canvas, frame);
  DrawDistanceScale(canvas, frame);
  picture.title = DrawTitle(canvas, p, time, surfaceDay, runName);
  DrawColourBar(canvas, p, picture.contours, scaleTop);
  picture.legend = DrawLegend(canvas, LegendEntries(p, picture.contours, picture.surfaceReached));
  // An error stays in the context and turns later calls into no-ops, so this one test at the end
  // speaks for the drawing before it.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw the map: ") + cairo_status_to_string(cairo_status(cr)));
  }
  picture.png = EncodePng(canvas.surface());
  return picture;
}

}  // namespace moundex
