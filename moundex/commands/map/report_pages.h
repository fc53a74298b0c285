// The report's pages and its profile figure drawn with cairo: vector lines and
// text on white in the typefaces of platform/font_files.h, the plan map on a page
// of its own as the one picture.
#pragma once

#include <string>
#include <vector>

#include "moundex/commands/map/report_document.h"

namespace moundex {

// The report as a PDF of A4 pages, the title block on each. Throws
// std::runtime_error when a typeface is missing or cairo fails.
std::string DrawReportPdf(const ReportDocument& document);

// The profile figure alone as an SVG, a PDF or a PNG (1440 x 900).
std::string DrawProfileFigureFile(const ProfileFigure& figure, FigureFormat format);

// The room a label of the profile figure takes, in points on the page, with
// the clear gap it keeps about it.
struct LabelBox {
  double x0, y0, x1, y1;
};

struct FigureLabel {
  std::string text;
  bool atCurve = false;  // a curve's output time; else the ground, basin, well, stream or boundary (or the basin's bar)
  LabelBox box;
};

// The labels in the plot of the report's profile figure as it lays them out,
// in the order they are placed, and the texts of its legend.
struct FigureLabels {
  std::vector<FigureLabel> labels;
  std::vector<std::string> legend;
};
FigureLabels ReportFigureLabels(const ProfileFigure& figure);

}  // namespace moundex
