// The report's pages and its profile figure drawn with cairo: vector lines and
// text on white in the typefaces of platform/font_files.h, the plan map on a page
// of its own as the one picture.
#pragma once

#include <string>

#include "moundex/commands/map/report_document.h"

namespace moundex {

// The report as a PDF of A4 pages, the title block on each. Throws
// std::runtime_error when a typeface is missing or cairo fails.
std::string DrawReportPdf(const ReportDocument& document);

// The profile figure alone as an SVG, a PDF or a PNG (1440 x 900).
std::string DrawProfileFigureFile(const ProfileFigure& figure, FigureFormat format);

}  // namespace moundex
