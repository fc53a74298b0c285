// What a report and its profile figure show, as plain records made by the report
// command (commands/report_command.h) and drawn by the map module with cairo
// (report_pages.h), so that only a report or a map loads cairo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moundex {

struct FigurePoint {
  double x = 0;  // distance along the profile line, in the report's unit
  double y = 0;  // height (a well's drawdown is negative)
};

// One output time of one run.
struct FigureCurve {
  int run = 0;        // 0 to 2
  std::string label;  // its output time, as "10 days"
  std::vector<FigurePoint> points;  // in order along the profile line
};

// The profile figure: the curves of one to three runs over the ground surface,
// the basin or well and the stream or boundary line.
struct ProfileFigure {
  std::string caption;
  std::string xAxis;  // axis titles with their units
  std::string yAxis;
  std::vector<std::string> runLegend;  // one per run when there are two or three
  std::vector<FigureCurve> curves;
  struct Ground {
    double height = 0;  // of the ground surface above the water table
    std::string label;
  };
  std::vector<Ground> grounds;  // one for each depth to water of the runs (pits only)
  double sourceFrom = 0;  // the basin's extent along the profile line, or the well (from == to)
  double sourceTo = 0;
  std::string sourceLabel;
  bool hasLine = false;
  double lineAt = 0;  // the stream or boundary on the profile line
  std::string lineLabel;
  std::vector<std::string> notes;  // written above the plot, in red
};

struct ReportTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // every row as long as the header
};

struct ReportBlock {
  enum class Kind { Heading, Text, Warning, Table, Figure, MapPage };
  Kind kind = Kind::Text;
  std::string text;  // heading, paragraph, warning, or the map page's heading
  ReportTable table;
  ProfileFigure figure;
  std::vector<std::uint8_t> png;  // the plan map
};

struct ReportDocument {
  std::string title;
  std::vector<std::string> titleLines;  // run names, date, program, units
  std::vector<ReportBlock> blocks;
};

enum class FigureFormat { Svg, Pdf, Png };

}  // namespace moundex
