/*
 * Draws a report as a paginated A4 PDF, and a profile figure by itself as SVG, PDF or PNG, with
 * cairo. DrawReportPdf sends the document through LayOut twice, first to count the pages and then
 * to draw them with that total in each title block. Report and figure file share
 * DrawProfileFigure, which fixes the axes, draws the lines while noting their segments and label
 * boxes, and only then looks for free room for the curve labels. ReportFigureLabels runs the same
 * drawing on a recording surface to hand back where the labels went. DrawOn wraps each of these
 * jobs: it sets the font options before any text is measured, since they affect the widths, and
 * turns a cairo error into an exception.
 */
#include "moundex/commands/map/report_pages.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "moundex/commands/map/platform/font_files.h"

namespace moundex {

namespace {

// A4 in points, and the room the title block leaves.
constexpr double PageWidth = 595.28;
constexpr double PageHeight = 841.89;
constexpr double Margin = 48;
constexpr double BodyTop = 118;
constexpr double BodyBottom = PageHeight - 40;
// 595.28 less 48 on each side leaves 499.28 points, the width that paragraphs wrap to and that
// figures and the plan map fill. The body's height is 841.89 - 40 - 118 = 683.89 points.
constexpr double BodyWidth = PageWidth - 2 * Margin;

constexpr double FigureWidth = 720;  // the figure alone, in points
constexpr double FigureHeight = 450;
// Two figures with their gaps of 8 take 676 of the body's 683.89 points; at a height of 334 or
// more no two would share a page.
constexpr double ReportFigureHeight = 330;

struct Colour {
  double r, g, b;
};
constexpr Colour Black{0, 0, 0};
constexpr Colour Grey{0.45, 0.45, 0.45};
constexpr Colour Warn{0.72, 0.05, 0.05};
constexpr Colour Ground{0.45, 0.30, 0.12};
constexpr Colour Water{0.05, 0.23, 0.55};

// Eight colours told apart in print and by most colour vision deficiencies.
constexpr std::array<Colour, 8> CurveColours = {{{0.00, 0.45, 0.70},
                                                {0.84, 0.37, 0.00},
                                                {0.00, 0.62, 0.45},
                                                {0.80, 0.47, 0.65},
                                                {0.34, 0.71, 0.91},
                                                {0.90, 0.62, 0.00},
                                                {0.10, 0.10, 0.10},
                                                {0.55, 0.35, 0.20}}};
// Runs also differ in dash style. With 3 colours and 4 styles, colour and style together repeat
// only after 12 runs.
constexpr std::array<Colour, 3> RunColours = {{{0.00, 0.45, 0.70}, {0.84, 0.37, 0.00}, {0.00, 0.62, 0.45}}};

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void Font(cairo_t* cr, double size, bool bold) {
  const LabelTypefaces& faces = LoadedLabelTypefaces();
  cairo_set_font_face(cr, bold ? faces.bold : faces.regular);
  cairo_set_font_size(cr, size);
}

// The advance, not the inked extent, so trailing spaces count. The font, size and weight stay set
// on the context afterwards, which Text relies on.
double Width(cairo_t* cr, const std::string& text, double size, bool bold) {
  Font(cr, size, bold);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

enum class Align { Left, Centre, Right };

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool Overlap(const LabelBox& a, const LabelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The box of `text` written from (x, y) on its baseline, with `pad` points
// about it.
LabelBox TextBox(cairo_t* cr, const std::string& text, double x, double y, double size, double pad) {
  // Measured in the regular face, so it fits labels written without bold. Page y grows downwards:
  // the top of the box is the baseline less the ascent. The font's ascent and descent are used,
  // not the text's own, so boxes of one size are equally high.
  Font(cr, size, false);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  return {x - pad, y - font.ascent - pad, x + Width(cr, text, size, false) + pad, y + font.descent + pad};
}

void Text(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold = false,
          Align align = Align::Left, Colour colour = Black) {
  // Measuring comes first even for left-aligned text, because Width is what selects the font that
  // cairo_show_text then uses.
  const double width = Width(cr, text, size, bold);
  if (align == Align::Centre) x -= width / 2;
  if (align == Align::Right) x -= width;
  SetColour(cr, colour);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// The words of `text` in lines no wider than `room`.
std::vector<std::string> Wrapped(cairo_t* cr, const std::string& text, double size, bool bold, double room) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    const std::string longer = line.empty() ? word : line + " " + word;
    // The width is tested only when the line already holds something, so a word wider than the
    // room gets a line to itself and sticks out instead of being split.
    if (!line.empty() && Width(cr, longer, size, bold) > room) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  // Empty text still gives one empty line, so callers can count on at least one; the line label's
  // `lines.size() - 1` depends on it.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// Round ticks: steps of 1, 2 or 5 times a power of ten, about `count` of them.
std::vector<double> RoundTicks(double low, double high, int count) {
  // The span must be positive, or the logarithm has no finite value. For 0 to 10 with a count of
  // 6, raw is 1.67 and power is 1; the factor 1 is too small and 2 is enough, so the step is 2 and
  // the ticks are 0, 2, ... 10.
  const double span = high - low;
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= raw) break;
  }
  std::vector<double> ticks;
  // Each tick is a whole multiple of the step, not a running sum, so rounding errors do not build
  // up. The small tolerances keep a tick that falls on either end of the range.
  for (double k = std::ceil(low / step - 1e-9); k * step <= high + step * 1e-9; k += 1) ticks.push_back(k * step);
  return ticks;
}

// Shows just the decimals the step needs: none for a step of 1 or more, one for 0.5, two for 0.01.
// The 1e-9 keeps a logarithm a hair above a whole number from adding a decimal, and values that
// are zero but for rounding print as 0 without a minus sign.
std::string TickText(double value, double step) {
  const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < step * 1e-6 ? 0.0 : value);
  return text;
}

// The range an axis shows: the data with a margin, widened to round ticks.
std::pair<double, double> AxisRange(double low, double high) {
  // Equal ends, or unordered ones such as NaN, would give RoundTicks no span; equal ends are
  // widened by 1 each way, so 0 to 0 becomes -1 to 1.
  if (!(high > low)) {
    low -= 1;
    high += 1;
  }
  const std::vector<double> ticks = RoundTicks(low, high, 6);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  // A low end that lies on a tick moves one step further down, while a high end on a tick stays: 0
  // to 10 has a step of 2 and gives -2 to 10. This keeps a zero line off the lower frame and
  // leaves room below it.
  return {std::floor(low / step - 1e-9) * step, std::ceil(high / step - 1e-9) * step};
}

// Style 0 is a solid line and the pattern repeats every four styles. The dash stays on the
// context, so callers clear it before drawing other lines.
void Dashes(cairo_t* cr, int style) {
  static const double dashed[] = {6, 3};
  static const double dotted[] = {1.5, 2.5};
  static const double dashDot[] = {7, 2.5, 1.5, 2.5};
  switch (style % 4) {
    case 1:
      cairo_set_dash(cr, dashed, 2, 0);
      break;
    case 2:
      cairo_set_dash(cr, dotted, 2, 0);
      break;
    case 3:
      cairo_set_dash(cr, dashDot, 4, 0);
      break;
    default:
      cairo_set_dash(cr, nullptr, 0, 0);
  }
}

constexpr double CurveLabelSize = 7;
// The clear room kept about a label.
constexpr double LabelGap = 1;

// A straight piece of a line drawn in the plot, in page points.
struct PageSegment {
  double x0, y0, x1, y1;
};

// Whether the segment passes through the box (Liang and Barsky's clipping).
bool Crosses(const PageSegment& s, const LabelBox& box) {
  // Each pair (p, q) stands for one side of the box, and the part of the segment inside that side
  // is where p * t <= q, with t running from 0 to 1 along the segment. For (0, 5) to (10, 5) and a
  // box from 4 to 6 both ways, the left side gives from = 0.4 and the right to = 0.6, and the
  // level line passes the other two, so it crosses.
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  double from = 0, to = 1;
  for (const auto& [p, q] : {std::pair{-dx, s.x0 - box.x0}, {dx, box.x1 - s.x0}, {-dy, s.y0 - box.y0},
                             {dy, box.y1 - s.y0}}) {
    // The segment runs parallel to this side: it is either wholly outside it or not limited by it,
    // and the division below must be avoided.
    if (p == 0) {
      if (q < 0) return false;
      continue;
    }
    const double r = q / p;
    if (p < 0) {
      from = std::max(from, r);
    } else {
      to = std::min(to, r);
    }
    // Only an empty range is a miss, so a segment that just touches the box counts as crossing it.
    if (from > to) return false;
  }
  return true;
}

// Where a curve's label is written (its left end on its baseline): beside a
// place along the curve (`points`, in page points), the preferred point first,
// then the places nearest it, above or below, right or left of it; inside the
// plot, clear of every label in `taken` (to which its box is added) and, where
// any place allows, clear of every line. None where no place has room.
std::optional<std::pair<double, double>> CurveLabelPlace(cairo_t* cr, const std::string& label,
                                                         const std::vector<std::pair<double, double>>& points,
                                                         std::size_t preferred, const LabelBox& plot,
                                                         std::vector<FigureLabel>& taken,
                                                         const std::vector<PageSegment>& lines) {
  constexpr int PlacesPerSegment = 4;
  Font(cr, CurveLabelSize, false);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double width = Width(cr, label, CurveLabelSize, false);
  // Baseline offsets that put the text 2 points clear of the curve's point: above, the descent is
  // lifted over it; below, the ascent is dropped under it. With LabelGap taken off, the box still
  // ends 1 point short of the point, so the label does not collide with its own place.
  const double above = -font.descent - 2, below = font.ascent + 2;
  // Places are numbered along the curve, four to a segment, with the last point as the final
  // place. `points` must not be empty, or the size less one wraps round; the caller skips empty
  // curves. A single point gives one place, number 0.
  const int last = static_cast<int>(points.size() - 1) * PlacesPerSegment;
  const int first = static_cast<int>(preferred) * PlacesPerSegment;
  // The first pass accepts only positions clear of lines and labels alike; the second lets a label
  // lie over a line, but still never over another label.
  for (const bool clearOfLines : {true, false}) {
    // Steps up to 2 * last reach `last` places either way, so the whole curve is covered even when
    // the preferred place is at one end. Numbers off the curve are skipped.
    for (int step = 0; step <= 2 * last; ++step) {
      // The preferred place, then one after it, one before, two after, ...
      const int place = first + (step % 2 == 1 ? (step + 1) / 2 : -(step / 2));
      if (place < 0 || place > last) continue;
      const std::size_t segment = static_cast<std::size_t>(place / PlacesPerSegment);
      // Place 6 is in segment 1 with a share of 0.5, halfway from point 1 to point 2. The last
      // place has a share of 0, which is why `to` falls back to `from` there: no next point exists
      // to read.
      const double share = static_cast<double>(place % PlacesPerSegment) / PlacesPerSegment;
      const auto& from = points[segment];
      const auto& to = share > 0 ? points[segment + 1] : from;
      const double x = from.first + (to.first - from.first) * share;
      const double y = from.second + (to.second - from.second) * share;
      for (const auto& [dx, dy] : {std::pair{2.0, above}, {2.0, below}, {-2.0 - width, above}, {-2.0 - width, below}}) {
        const LabelBox box = TextBox(cr, label, x + dx, y + dy, CurveLabelSize, LabelGap);
        if (box.x0 < plot.x0 || box.x1 > plot.x1 || box.y0 < plot.y0 || box.y1 > plot.y1) continue;
        if (std::any_of(taken.begin(), taken.end(),
                        [&](const FigureLabel& other) { return Overlap(box, other.box); })) {
          continue;
        }
        if (clearOfLines &&
            std::any_of(lines.begin(), lines.end(), [&](const PageSegment& line) { return Crosses(line, box); })) {
          continue;
        }
        // The box is recorded at once, so the labels of later curves keep clear of this one. The
        // true marks a curve's label; the other labels put in `taken` carry false.
        taken.push_back({label, true, box});
        return std::pair{x + dx, y + dy};
      }
    }
  }
  return std::nullopt;
}

// A curve's colour: its run's where there are several, else its own.
Colour CurveColour(const ProfileFigure& f, std::size_t curve) {
  return f.runLegend.size() > 1 ? RunColours[static_cast<std::size_t>(f.curves[curve].run) % RunColours.size()]
                                : CurveColours[curve % CurveColours.size()];
}

// The figure in the box (x, y, w, h) of points.
// `laidOut`, when given, receives the labels placed in the plot and the legend.
void DrawProfileFigure(cairo_t* cr, const ProfileFigure& f, double x, double y, double w, double h,
                       FigureLabels* laidOut = nullptr) {
  const bool severalRuns = f.runLegend.size() > 1;
  // Both ranges start out holding zero, so the origin and the zero line are in view whatever the
  // data. The source, the vertical line and the ground heights then widen them.
  double xLow = std::min(0.0, f.sourceFrom), xHigh = std::max(0.0, f.sourceTo);
  double yLow = 0, yHigh = 0;
  for (const FigureCurve& curve : f.curves) {
    for (const FigurePoint& p : curve.points) {
      xLow = std::min(xLow, p.x);
      xHigh = std::max(xHigh, p.x);
      yLow = std::min(yLow, p.y);
      yHigh = std::max(yHigh, p.y);
    }
  }
  if (f.hasLine) {
    xLow = std::min(xLow, f.lineAt);
    xHigh = std::max(xHigh, f.lineAt);
  }
  for (const ProfileFigure::Ground& ground : f.grounds) yHigh = std::max(yHigh, ground.height);
  // A margin, so that no line lies on the frame.
  const double xMargin = (xHigh - xLow) * 0.04;
  // The left margin is added only where there is something below zero; otherwise AxisRange alone
  // makes the room.
  xLow -= xLow < 0 ? xMargin : 0;
  xHigh += xMargin;
  const auto [x0, x1] = AxisRange(xLow, xHigh);
  auto [y0, y1] = AxisRange(yLow, yHigh);

  // The legend takes a column at the right.
  double legendWidth = 0;
  std::vector<std::pair<std::string, int>> legend;  // text, curve or run index
  if (severalRuns) {
    for (std::size_t r = 0; r < f.runLegend.size(); ++r) legend.emplace_back(f.runLegend[r], static_cast<int>(r));
  } else {
    for (std::size_t c = 0; c < f.curves.size(); ++c) legend.emplace_back(f.curves[c].label, static_cast<int>(c));
  }
  for (const auto& entry : legend) legendWidth = std::max(legendWidth, Width(cr, entry.first, 8, false));
  // Beside the text go 27 points for the line sample and its gap and a few to spare. The 30 per
  // cent cap keeps long run names from squeezing the plot; they wrap instead.
  legendWidth = std::min(legendWidth + 34, w * 0.3);

  // The order matters here: the legend's width fixes the plot's sides, those fix how the notes
  // wrap, and the number of note lines, at 11 points each, fixes the plot's top.
  const double left = x + 52, right = x + w - legendWidth - 12;
  std::vector<std::string> noteLines;
  for (const std::string& note : f.notes) {
    for (const std::string& line : Wrapped(cr, note, 8, true, right - left)) noteLines.push_back(line);
  }
  const double top = y + 24 + 11 * static_cast<double>(noteLines.size()), bottom = y + h - 38;
  // Room above the highest line for the labels written at the top.
  const double headroom = 18;
  const double share = std::min(0.5, headroom / (bottom - top));
  // Raises the axis until the wanted share of its height lies above yHigh, by solving y1 - yHigh =
  // share * (y1 - y0) for y1. With y0 = -2, y1 = 10, yHigh = 10 and a share of 0.1, y1 becomes
  // 10.2 / 0.9 = 11.33. The cap of 0.5 on the share keeps the divisor well away from zero in a low
  // plot.
  if (yHigh + (y1 - y0) * share > y1) y1 = (yHigh - y0 * share) / (1 - share);
  const auto px = [&](double v) { return left + (v - x0) / (x1 - x0) * (right - left); };
  // Turned over, because page y grows downwards while data values grow upwards. Both mappings read
  // the axis ends by reference, so y1 has to be final before the first use.
  const auto py = [&](double v) { return bottom - (v - y0) / (y1 - y0) * (bottom - top); };

  // A caption wider than the figure is set smaller in proportion: one 1000 points wide in a box of
  // 500 is set at 5. The floor of 1 avoids dividing by zero for an empty caption.
  const double captionSize = std::min(10.0, 10 * w / std::max(1.0, Width(cr, f.caption, 10, true)));
  Text(cr, f.caption, x + w / 2, y + 11, captionSize, true, Align::Centre);
  // Grid and ticks.
  cairo_set_line_width(cr, 0.4);
  const std::vector<double> xt = RoundTicks(x0, x1, 8);
  const std::vector<double> yt = RoundTicks(y0, y1, 6);
  const double xs = xt.size() > 1 ? xt[1] - xt[0] : 1, ys = yt.size() > 1 ? yt[1] - yt[0] : 1;
  for (const double t : xt) {
    SetColour(cr, {0.85, 0.85, 0.85});
    cairo_move_to(cr, px(t), top);
    cairo_line_to(cr, px(t), bottom);
    cairo_stroke(cr);
    Text(cr, TickText(t, xs), px(t), bottom + 11, 8, false, Align::Centre);
  }
  for (const double t : yt) {
    SetColour(cr, {0.85, 0.85, 0.85});
    cairo_move_to(cr, left, py(t));
    cairo_line_to(cr, right, py(t));
    cairo_stroke(cr);
    Text(cr, TickText(t, ys), left - 4, py(t) + 3, 8, false, Align::Right);
  }
  SetColour(cr, Black);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_stroke(cr);
  Text(cr, f.xAxis, (left + right) / 2, bottom + 26, 9, false, Align::Centre);
  cairo_save(cr);
  cairo_move_to(cr, x + 12, (top + bottom) / 2);
  cairo_rotate(cr, -M_PI / 2);
  Font(cr, 9, false);
  // After the quarter turn the text runs up the page, so stepping back by half its width goes down
  // the page and centres it on the plot's height.
  cairo_rel_move_to(cr, -Width(cr, f.yAxis, 9, false) / 2, 0);
  cairo_show_text(cr, f.yAxis.c_str());
  cairo_restore(cr);

  // From here to the matching restore all drawing is clipped to the plot. The notes and the legend
  // lie outside it and so have to wait until after the restore.
  cairo_save(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  // The water table, the ground, the source and the line; the room their labels
  // take is kept from the curves' labels.
  std::vector<FigureLabel> taken;
  // Collects the lines that curve labels try to avoid; the zero line is the first of them.
  std::vector<PageSegment> drawn{{left, py(0), right, py(0)}};
  SetColour(cr, Grey);
  cairo_set_line_width(cr, 0.6);
  cairo_move_to(cr, left, py(0));
  cairo_line_to(cr, right, py(0));
  cairo_stroke(cr);
  for (const ProfileFigure::Ground& ground : f.grounds) {
    SetColour(cr, Ground);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, left, py(ground.height));
    cairo_line_to(cr, right, py(ground.height));
    cairo_stroke(cr);
    drawn.push_back({left, py(ground.height), right, py(ground.height)});
    Text(cr, ground.label, left + 4, py(ground.height) - 3, 7.5, false, Align::Left, Ground);
    taken.push_back({ground.label, false, TextBox(cr, ground.label, left + 4, py(ground.height) - 3, 7.5, LabelGap)});
  }
  SetColour(cr, Grey);
  // A source with a width is drawn as a bar 5 points deep, hanging from the first ground's height
  // or from just under the frame where there is no ground. One without a width is a vertical
  // stroke from the frame down to the zero line.
  if (f.sourceTo > f.sourceFrom) {
    const double base = f.grounds.empty() ? top + 2 : py(f.grounds.front().height);
    cairo_rectangle(cr, px(f.sourceFrom), base, px(f.sourceTo) - px(f.sourceFrom), 5);
    cairo_fill(cr);
    // The bar itself takes room too. It goes in with an empty text, so the labels handed back
    // through `laidOut` can include an entry without words.
    taken.push_back({"", false, {px(f.sourceFrom), base, px(f.sourceTo), base + 5}});
    const double labelX = (px(f.sourceFrom) + px(f.sourceTo)) / 2 - Width(cr, f.sourceLabel, 7.5, false) / 2;
    Text(cr, f.sourceLabel, labelX, base + 14, 7.5, false, Align::Left, Grey);
    taken.push_back({f.sourceLabel, false, TextBox(cr, f.sourceLabel, labelX, base + 14, 7.5, LabelGap)});
  } else {
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, px(f.sourceFrom), top);
    cairo_line_to(cr, px(f.sourceFrom), py(0));
    cairo_stroke(cr);
    drawn.push_back({px(f.sourceFrom), top, px(f.sourceFrom), py(0)});
    Text(cr, f.sourceLabel, px(f.sourceFrom) + 4, py(0) + 11, 7.5, false, Align::Left, Grey);
    taken.push_back(
        {f.sourceLabel, false, TextBox(cr, f.sourceLabel, px(f.sourceFrom) + 4, py(0) + 11, 7.5, LabelGap)});
  }
  if (f.hasLine) {
    SetColour(cr, Water);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, px(f.lineAt), top);
    cairo_line_to(cr, px(f.lineAt), bottom);
    cairo_stroke(cr);
    drawn.push_back({px(f.lineAt), top, px(f.lineAt), bottom});
    // Left of the line, or right of it where there is not room on the left;
    // in lines as wide as the plot.
    const std::vector<std::string> lines = Wrapped(cr, f.lineLabel, 7.5, false, right - left - 4);
    // Starts high enough for the last line's baseline to stand 4 points above the frame: three
    // lines begin 22 points above it.
    double lineY = bottom - 4 - 9 * static_cast<double>(lines.size() - 1);
    for (const std::string& line : lines) {
      const double width = Width(cr, line, 7.5, false);
      // Where neither side has room the line starts at the plot's left edge and runs across the
      // vertical line; it was wrapped narrow enough to fit there. Each line of the label picks its
      // side by its own width.
      const double labelX = px(f.lineAt) - 3 - width >= left + 2 ? px(f.lineAt) - 3 - width
                            : px(f.lineAt) + 3 + width <= right - 2 ? px(f.lineAt) + 3
                                                                     : left + 2;
      Text(cr, line, labelX, lineY, 7.5, false, Align::Left, Water);
      taken.push_back({line, false, TextBox(cr, line, labelX, lineY, 7.5, LabelGap)});
      lineY += 9;
    }
  }
  // The curves, each labelled with its time at a place of its own along it
  // where the label is clear of every other; a label with no such place is
  // named in its run's legend entry instead.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  std::vector<std::vector<std::pair<double, double>>> onPage(f.curves.size());
  // Every curve is drawn, and its segments noted, before any label is placed, so that a label also
  // keeps clear of the curves that come after its own.
  for (std::size_t c = 0; c < f.curves.size(); ++c) {
    const FigureCurve& curve = f.curves[c];
    if (curve.points.empty()) continue;
    SetColour(cr, CurveColour(f, c));
    cairo_set_line_width(cr, 1.2);
    // With a single run the colours repeat after eight curves and the dash tells them apart: curve
    // 9 has the colour of curve 1, but dashed.
    Dashes(cr, severalRuns ? curve.run : static_cast<int>(c / CurveColours.size()));
    for (const FigurePoint& p : curve.points) onPage[c].emplace_back(px(p.x), py(p.y));
    cairo_move_to(cr, onPage[c][0].first, onPage[c][0].second);
    for (const auto& [pageX, pageY] : onPage[c]) cairo_line_to(cr, pageX, pageY);
    cairo_stroke(cr);
    for (std::size_t n = 1; n < onPage[c].size(); ++n) {
      drawn.push_back({onPage[c][n - 1].first, onPage[c][n - 1].second, onPage[c][n].first, onPage[c][n].second});
    }
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  std::vector<std::string> unlabelled(f.runLegend.size());
  // Only figures with several runs label their curves in the plot; with one run, the legend
  // already names each output time.
  for (std::size_t c = 0; severalRuns && c < f.curves.size(); ++c) {
    const FigureCurve& curve = f.curves[c];
    if (curve.points.empty()) continue;
    // Spreads the first choices along the curves so that neighbouring labels do not compete for
    // one spot: for curves of 70 points, the first five start at points 10, 20, 30, 40 and 50.
    const std::size_t preferred = std::min(curve.points.size() - 1, curve.points.size() * (c % 5 + 1) / 7);
    const std::optional<std::pair<double, double>> place =
        CurveLabelPlace(cr, curve.label, onPage[c], preferred, {left, top, right, bottom}, taken, drawn);
    const std::size_t run = static_cast<std::size_t>(curve.run);
    if (place) {
      Text(cr, curve.label, place->first, place->second, CurveLabelSize, false, Align::Left, CurveColour(f, c));
    } else if (run < unlabelled.size()) {
      unlabelled[run] += (unlabelled[run].empty() ? "" : ", ") + curve.label;
    }
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_restore(cr);
  double noteY = y + 24;
  for (const std::string& line : noteLines) {
    Text(cr, line, left, noteY, 8, true, Align::Left, Warn);
    noteY += 11;
  }

  // Must come before the legend's size is chosen, since the added words can take more lines. The
  // column's width is already fixed, so they wrap. Only several runs can fill `unlabelled`, and
  // then legend entry r is run r.
  for (std::size_t r = 0; r < unlabelled.size() && r < legend.size(); ++r) {
    if (!unlabelled[r].empty()) legend[r].first += "; not labelled in the plot: " + unlabelled[r];
  }
  // The legend: the runs, or the output times of the one run, in the largest
  // size at which it fits beside the plot.
  const double room = legendWidth - 30;
  double size = 8;
  // Adds up the same steps as the drawing loop below: 13 for the heading, then for each entry its
  // lines at size + 2 and a gap of 2. Twelve entries of one line at size 8 need 13 + 12 * 12 = 157
  // points. A change to the spacing has to be made in both places.
  const auto legendHeight = [&](double at) {
    double height = 13;
    for (const auto& entry : legend) height += 2 + (at + 2) * static_cast<double>(Wrapped(cr, entry.first, at, false, room).size());
    return height;
  };
  while (size > 5 && legendHeight(size) > bottom - top) size -= 0.5;
  double ly = top + 6;
  const double lx = right + 12;
  Text(cr, severalRuns ? "Runs" : "Output times", lx, ly, 8.5, true);
  ly += 13;
  if (laidOut != nullptr) {
    // The labels are replaced but the legend is appended to, so the caller passes an empty
    // FigureLabels. The entries already include the words about unlabelled curves.
    laidOut->labels = taken;
    for (const auto& entry : legend) laidOut->legend.push_back(entry.first);
  }
  for (const auto& [text, index] : legend) {
    const Colour colour = severalRuns ? RunColours[static_cast<std::size_t>(index) % RunColours.size()]
                                      : CurveColours[static_cast<std::size_t>(index) % CurveColours.size()];
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.4);
    Dashes(cr, severalRuns ? index : index / static_cast<int>(CurveColours.size()));
    cairo_move_to(cr, lx, ly - 3);
    cairo_line_to(cr, lx + 22, ly - 3);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (const std::string& line : Wrapped(cr, text, size, false, room)) {
      Text(cr, line, lx + 27, ly, size);
      ly += size + 2;
    }
    ly += 2;
  }
}

// A cairo context keeps its first error and ignores later drawing, so one check after all the
// drawing is enough.
void Check(cairo_t* cr, const char* what) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw ") + what + ": " + cairo_status_to_string(cairo_status(cr)));
  }
}

// The closure is the std::string given when the stream was set up; it has to live until the
// surface is finished.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct PngReading {
  const std::vector<std::uint8_t>* png;
  std::size_t at;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reading = static_cast<PngReading*>(closure);
  // Cairo expects exactly `length` bytes or an error, so a PNG that ends early fails as a whole
  // instead of yielding a partial read.
  if (reading->at + length > reading->png->size()) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(reading->png->data() + reading->at, length, data);
  reading->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// The pages of a report laid out once to count them, then again to draw them.
class Pages {
 public:
  // `total` is printed only in the title blocks, which the counting pass does not draw, so 0 will
  // do there. The document is held by reference and must outlive the object.
  Pages(cairo_t* cr, const ReportDocument& document, bool drawing, int total)
      : cr_(cr), document_(document), drawing_(drawing), total_(total) {}

  int Count() const { return page_; }

  void NewPage() {
    // A page is shown only when the next one begins; the last is put out when the PDF surface is
    // finished.
    if (page_ > 0 && drawing_) cairo_show_page(cr_);
    ++page_;
    y_ = BodyTop;
    if (drawing_) TitleBlock();
  }

  // Room for `height` points on this page, or a new page.
  void Room(double height) {
    // Only checks, and does not move y_. It starts at most one page, so something taller than the
    // body runs past the bottom instead of looping.
    if (page_ == 0 || y_ + height > BodyBottom) NewPage();
  }

  // A heading stays on the page of what follows it: `following` points of it.
  void Heading(const std::string& text, double following) {
    const std::vector<std::string> lines = Wrapped(cr_, text, 12, true, BodyWidth);
    // Reserves 15 points more than the heading uses. One line before a figure asks for 26 + 15 +
    // 338 = 379 points and uses 26, leaving at least the 338 that Figure then asks for, so the
    // figure cannot move to the next page alone.
    Room(26 + 15 * static_cast<double>(lines.size()) + following);
    y_ += 8;
    for (const std::string& line : lines) {
      if (drawing_) Text(cr_, line, Margin, y_ + 10, 12, true);
      y_ += 15;
    }
    y_ += 3;
  }

  void Paragraph(const std::string& text, Colour colour) {
    for (const std::string& line : Wrapped(cr_, text, 9, false, BodyWidth)) {
      // Room is asked for line by line, so a long paragraph may continue on the next page. y_
      // moves even when nothing is drawn; the page count depends on that.
      Room(12);
      if (drawing_) Text(cr_, line, Margin, y_ + 9, 9, false, Align::Left, colour);
      y_ += 12;
    }
    y_ += 4;
  }

  void Table(const ReportTable& table) {
    constexpr double Size = 7.5;
    constexpr double RowHeight = 10.5;
    // Each column is as wide as its widest cell, with the header measured in bold. Rows must have
    // exactly as many cells as the header: fewer would be read past their end here, more would run
    // past `widths` in Row.
    std::vector<double> widths(table.header.size(), 0);
    for (std::size_t c = 0; c < table.header.size(); ++c) {
      widths[c] = Width(cr_, table.header[c], Size, true);
      for (const auto& row : table.rows) widths[c] = std::max(widths[c], Width(cr_, row[c], Size, false));
    }
    const auto header = [&] {
      // Asks for two rows, so a header is not left at the foot of a page without a row under it.
      // When called from the loop below there is not even room for one row, so it always begins a
      // new page and repeats the header there.
      Room(2 * RowHeight);
      Row(table.header, widths, true);
    };
    header();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      if (y_ + RowHeight > BodyBottom) header();
      Row(table.rows[r], widths, false);
    }
    y_ += 8;
  }

  void Figure(const ProfileFigure& figure) {
    Room(ReportFigureHeight + 8);
    if (drawing_) {
      // Saved and restored so that the figure's line widths, colours and font do not carry over
      // into the text after it.
      cairo_save(cr_);
      DrawProfileFigure(cr_, figure, Margin, y_, BodyWidth, ReportFigureHeight);
      cairo_restore(cr_);
    }
    y_ += ReportFigureHeight + 8;
  }

  void MapPage(const std::string& heading, const std::vector<std::uint8_t>& png) {
    NewPage();
    Heading(heading, 0);
    if (!drawing_) return;
    PngReading reading{&png, 0};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadBytes, &reading);
    // On failure cairo returns a surface in an error state, not null, and that too has to be
    // destroyed before throwing.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(image);
      throw std::runtime_error("cannot place the plan map in the report: its PNG cannot be read");
    }
    // Scales the image to the body's width, keeping its proportions: one 1000 pixels wide is drawn
    // at 0.49928 points a pixel.
    const double scale = BodyWidth / cairo_image_surface_get_width(image);
    cairo_save(cr_);
    cairo_translate(cr_, Margin, y_);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    y_ += cairo_image_surface_get_height(image) * scale;
    // Gives up only this function's reference; cairo holds its own for as long as it needs the
    // image.
    cairo_surface_destroy(image);
  }

 private:
  void Row(const std::vector<std::string>& cells, const std::vector<double>& widths, bool bold) {
    constexpr double Size = 7.5;
    constexpr double Gap = 9;
    if (drawing_) {
      double x = Margin;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        // Moves x to the column's right edge, where numbers are aligned; the first column steps
        // back by its width to start at the left. `bold` also marks the header row, which gets a
        // rule beneath it.
        x += widths[c];
        // The first column is read as words, the others as numbers.
        if (c == 0) {
          Text(cr_, cells[c], x - widths[c], y_ + 8, Size, bold);
        } else {
          Text(cr_, cells[c], x, y_ + 8, Size, bold, Align::Right);
        }
        x += Gap;
      }
      if (bold) {
        SetColour(cr_, Grey);
        cairo_set_line_width(cr_, 0.5);
        cairo_move_to(cr_, Margin, y_ + 10.5);
        cairo_line_to(cr_, x - Gap, y_ + 10.5);
        cairo_stroke(cr_);
      }
    }
    // Must equal Table's RowHeight, by which the page breaks are decided.
    y_ += 10.5;
  }

  void TitleBlock() {
    const std::string pageText = "Page " + std::to_string(page_) + " of " + std::to_string(total_);
    // A long title is set smaller, to keep clear of the page number.
    const double room = BodyWidth - Width(cr_, pageText, 9, false) - 16;
    // Shrinks the title from 15 points in proportion to the room left of the page number, and
    // never enlarges it.
    const double size = std::min(15.0, 15 * room / std::max(1.0, Width(cr_, document_.title, 15, true)));
    Text(cr_, document_.title, Margin, 52, size, true);
    // Lines stand at 68, 79, 90 and 101, so four fit above the rule at 110; a fifth would be
    // written at 112, across it.
    double line = 68;
    for (const std::string& text : document_.titleLines) {
      Text(cr_, text, Margin, line, 8.5, false);
      line += 11;
    }
    Text(cr_, pageText, PageWidth - Margin, 52, 9, false, Align::Right);
    SetColour(cr_, Black);
    cairo_set_line_width(cr_, 0.8);
    cairo_move_to(cr_, Margin, BodyTop - 8);
    cairo_line_to(cr_, PageWidth - Margin, BodyTop - 8);
    cairo_stroke(cr_);
  }

  cairo_t* cr_;
  const ReportDocument& document_;
  bool drawing_;
  int total_;
  int page_ = 0;
  double y_ = BodyTop;
};

int LayOut(cairo_t* cr, const ReportDocument& document, bool drawing, int total) {
  Pages pages(cr, document, drawing, total);
  // Started here so that a document without blocks still gives one page with its title.
  pages.NewPage();
  for (std::size_t b = 0; b < document.blocks.size(); ++b) {
    const ReportBlock& block = document.blocks[b];
    switch (block.kind) {
      case ReportBlock::Kind::Heading: {
        const bool figureNext =
            b + 1 < document.blocks.size() && document.blocks[b + 1].kind == ReportBlock::Kind::Figure;
        // Where no figure follows, 60 points are kept, enough for five lines of a paragraph at 12
        // points each.
        pages.Heading(block.text, figureNext ? ReportFigureHeight + 8 : 60);
        break;
      }
      case ReportBlock::Kind::Text:
        pages.Paragraph(block.text, Black);
        break;
      case ReportBlock::Kind::Warning:
        pages.Paragraph(block.text, Warn);
        break;
      case ReportBlock::Kind::Table:
        pages.Table(block.table);
        break;
      case ReportBlock::Kind::Figure:
        pages.Figure(block.figure);
        break;
      case ReportBlock::Kind::MapPage:
        pages.MapPage(block.text, block.png);
        break;
    }
  }
  return pages.Count();
}

// Glyphs placed without hinting, as the map places them, so that a page is the
// same whatever the resolution it is rendered at.
void PlainFontOptions(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// `draw` on a context of the surface with plain glyphs, checked as `what`; the
// surface is destroyed where drawing fails.
template <typename Draw>
void DrawOn(cairo_surface_t* surface, const char* what, const Draw& draw) {
  // The context is released on both paths, but after success the surface stays with the caller,
  // who still has to finish or read it.
  cairo_t* cr = cairo_create(surface);
  PlainFontOptions(cr);
  try {
    draw(cr);
    Check(cr, what);
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
}

}  // namespace

std::string DrawReportPdf(const ReportDocument& document) {
  // Declared before the surface because cairo writes into it through AppendBytes until the surface
  // is finished.
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &pdf, PageWidth, PageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "moundex");
  DrawOn(surface, "the report", [&](cairo_t* cr) {
    // Nothing is drawn in this pass; the context serves only to measure text, with the same font
    // options as the pass that draws.
    const int total = LayOut(cr, document, false, 0);
    LayOut(cr, document, true, total);
  });
  // Finishing writes the rest of the PDF, so it has to come before both the status check and the
  // use of `pdf`. Errors that arise only while writing show up in the surface's status.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw the report: ") + cairo_status_to_string(status));
  }
  return pdf;
}

FigureLabels ReportFigureLabels(const ProfileFigure& figure) {
  FigureLabels laidOut;
  // A recording surface without bounds needs no output and clips nothing.
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  DrawOn(surface, "the profile figure", [&](cairo_t* cr) {
    // The same width and height as Pages::Figure uses, so the labels find the same places as in
    // the report. The boxes are in page points for a figure at the top of the body.
    DrawProfileFigure(cr, figure, Margin, BodyTop, BodyWidth, ReportFigureHeight, &laidOut);
  });
  cairo_surface_destroy(surface);
  return laidOut;
}

std::string DrawProfileFigureFile(const ProfileFigure& figure, FigureFormat format) {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  double scale = 1;
  switch (format) {
    case FigureFormat::Svg:
      surface = cairo_svg_surface_create_for_stream(AppendBytes, &bytes, FigureWidth, FigureHeight);
      break;
    case FigureFormat::Pdf:
      surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, FigureWidth, FigureHeight);
      break;
    case FigureFormat::Png:
      // Two pixels to a point, so the image is 1440 by 900 pixels; the drawing code goes on
      // working in points through the scale set below.
      scale = 2;
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(FigureWidth * scale),
                                           static_cast<int>(FigureHeight * scale));
      break;
  }
  DrawOn(surface, "the profile figure", [&](cairo_t* cr) {
    // A new RGB24 image is black, so the ground is painted white before anything else.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    DrawProfileFigure(cr, figure, 10, 10, FigureWidth - 20, FigureHeight - 20);
  });
  // The PNG is encoded from the finished drawing and has to be written before
  // cairo_surface_finish, after which the image can no longer be used. SVG and PDF reach `bytes`
  // through their stream instead.
  if (format == FigureFormat::Png) cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw the profile figure: ") + cairo_status_to_string(status));
  }
  return bytes;
}

}  // namespace moundex
