/*
 * Turns run files into the data a report shows. A file is loaded into shared program state, its
 * stored results are walked into profile points and stream rows, and these are kept in a
 * ReportRun, so several runs can be held side by side. The loading order matters: the state must
 * be reset and filled before programState, runParameters, plotGeometry or resultGrid is read, and
 * reading the next run replaces it. The legend and figure builders then work from the ReportRun
 * values passed to them, converting to the report's units as they write. The number helpers in
 * between decide how a value becomes plain text.
 */
#include "moundex/commands/report_runs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "moundex/commands/export_command.h"
#include "moundex/commands/map_export.h"
#include "moundex/files/held_runs.h"
#include "moundex/present/program_reset.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/run_accurate_values.h"

namespace moundex {

namespace {

// Rebuilds the profile from the stored result grid, in the order the walk yields it, and pairs
// each stored value with an accurate one for the same point. Empty when the run asked for no
// profile. It reads resultGrid and programState, so the run must already be loaded.
std::vector<ReportPoint> ProfileOf(const RunParameters& p, const ProfilePlotGeometry& geometry) {
  std::vector<ReportPoint> profile;
  if (!ProfileAsked(p)) return profile;
  const int first = FirstProfileValue();
  ProfileWalk walk =
      StartProfileWalk(p, geometry, &resultGrid, first, StoredRunEnd(p, programState.valueCount, first));
  const double sinAngle = std::sin(geometry.angleRadians);
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    ReportPoint kept;
    kept.timeIndex = point.timeIndex;
    kept.distanceIndex = point.distanceIndex;
    kept.side = point.side;
    // The sign carries the side: a point 50 out on the far side is kept as -50, so both sides
    // share one axis in the figure.
    const double distance = PointDistance(p, geometry, point);
    kept.distance = point.side == PointSide::Far ? -distance : distance;
    kept.value = point.value;
    kept.accurate = AccurateProfileValue(p, geometry, point, sinAngle);
    profile.push_back(kept);
    // The point that reaches the surface is kept before the walk stops, so it is the last one in
    // the profile.
    if (ValueReachesSurface(p, point.value)) break;
  }
  return profile;
}

// The stream table is stored behind the profile block, so its start depends on whether a profile
// was asked for. The value at that position is the spacing factor, and the rows begin one place
// later.
std::vector<StreamTableRows> StreamTableOf(const RunParameters& p, const ProfilePlotGeometry& geometry) {
  if (!StreamTableAsked(p)) return {};
  const int first = FirstProfileValue();
  const int storedEnd = StoredRunEnd(p, programState.valueCount, first);
  const int position = ProfileAsked(p) ? ProfileBlockEnd(p, geometry, resultGrid, programState.valueCount, first)
                                       : first;
  // A run whose stored values end before the table has no spacing factor to read, so it yields no
  // rows.
  if (position >= storedEnd) return {};
  const double spacingFactor = resultGrid.values[static_cast<std::size_t>(position)];
  return StoredStreamTable(p, geometry, resultGrid, position + 1, spacingFactor, storedEnd);
}

}  // namespace

// The unit is matched on its exact text, leading space included. Days and degrees pass through
// unconverted, and an unknown unit gives the value as it is with an empty unit, which callers take
// to mean that no unit is written.
UnitValue ParameterInUnits(const ShownParameter& shown, double value, const ReportUnits& units) {
  const std::string unit = shown.unit;
  if (unit == " FT/DAY") return {units.Length(value), units.rate()};
  if (unit == " SQ.FT/DAY") return {units.Area(value), units.area()};
  if (unit == " FT" || unit == " FEET") return {units.Length(value), units.length()};
  if (unit == " GPM") return {units.Pumping(value), units.pumping()};
  if (unit == " DAYS") return {value, "days"};
  if (unit == " DEGREES") return {value, "degrees"};
  return {value, ""};
}

// Strips the padding and equals sign of an on-screen label, so " DEPTH = " becomes "DEPTH".
std::string ParameterName(const ShownParameter& shown) {
  std::string name = shown.label;
  while (!name.empty() && (name.back() == ' ' || name.back() == '=')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  return name;
}

// Writes a value without an exponent. `significant` limits the decimals but never rounds whole
// digits away: 123456789 at 7 keeps all nine. Non-finite values are answered first, since the
// logarithm below needs a finite, non-zero number.
std::string PlainNumber(double value, int significant) {
  if (!std::isfinite(value)) return value > 0 ? "infinite" : (value < 0 ? "-infinite" : "not a number");
  if (value == 0) return "0";
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // For 1234.5678 at 6 significant digits the magnitude is 3, leaving 6 - 1 - 3 = 2 decimals and
  // "1234.57". Small values stop at 6 decimals, so they can show fewer significant digits than
  // asked.
  const int decimals = std::clamp(significant - 1 - magnitude, 0, 6);
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string written = text;
  // Zeros are stripped only behind a decimal point; without this test "1200" would become "12".
  if (written.find('.') != std::string::npos) {
    while (written.back() == '0') written.pop_back();
    if (written.back() == '.') written.pop_back();
  }
  // A tiny negative such as -0.0000001 rounds to "-0.000000" and is stripped to "-0".
  if (written == "-0") return "0";
  return written;
}

// Gives the shortest fixed-point text that reads back as the same double, so 0.1 is written "0.1"
// with no stray digits.
std::string InputNumber(double value) {
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (written.ec != std::errc()) return PlainNumber(value, 6);
  return std::string(text, written.ptr);
}

std::string DaysText(const std::string& number) { return number + (number == "1" ? " day" : " days"); }

std::string Days(double days) { return DaysText(InputNumber(days)); }

// Conversion to metric can leave a long tail of digits, so those values are cut to 7 significant
// digits; values in feet keep their exact text.
std::string UnitNumber(double value, const ReportUnits& units) {
  return units.metric ? PlainNumber(value, 7) : InputNumber(value);
}

// Gathers a ReportRun from the state left by the last load. It loads nothing itself, so calling it
// before a load would describe whatever run was there.
ReportRun ReportRunOfLoadedFile(const std::string& path) {
  ReportRun report;
  report.path = path;
  report.name = programState.heldRuns[1].name;
  report.run = runParameters;
  report.geometry = plotGeometry;
  report.profile = ProfileOf(runParameters, plotGeometry);
  report.streamTable = StreamTableOf(runParameters, plotGeometry);
  report.surfaceDay = SurfaceReachedDay();
  return report;
}

// The reset comes first so that nothing of an earlier run remains when this one is loaded. The map
// is made while the run is still loaded, and its picture bytes are kept in the ReportRun.
ReportRun ReadReportRun(const std::string& path, bool withMap) {
  ResetProgramState();
  LoadRunFileForExport(path);
  ReportRun report = ReportRunOfLoadedFile(path);
  if (withMap) {
    MapRequest request;
    request.mapFile = path;  // any name: the picture is asked for
    report.mapTime = MapTime(std::nullopt);
    const MapOutputs map = MakeMapOutputs(request, report.name);
    report.mapPng.assign(map.png.begin(), map.png.end());
  }
  return report;
}

double PointTime(const ReportRun& run, const ReportPoint& point) {
  return static_cast<double>(point.timeIndex) * run.run.timeIncrement;
}

// Returns one legend line per run, in the order given: its name, then the settings that are not
// the same in all runs. A run with nothing to tell it apart gets its name alone.
std::vector<std::string> RunDifferences(const std::vector<ReportRun>& runs, const ReportUnits& units) {
  std::vector<std::string> legend;
  for (const ReportRun& run : runs) {
    std::string text = run.name;
    std::vector<std::string> differences;
    const auto differs = [&](auto field) {
      return std::any_of(runs.begin(), runs.end(), [&](const ReportRun& other) { return field(other) != field(run); });
    };
    if (differs([](const ReportRun& r) { return r.run.sourceKind; })) {
      differences.push_back(run.run.sourceKind == DischargeWell ? "discharge well" : "recharge pit");
    }
    if (differs([](const ReportRun& r) { return r.run.siteOption; })) {
      differences.push_back(SiteOptionName(run.run.siteOption));
    }
    for (const ShownParameter& shown : ParametersShown(run.run)) {
      if (shown.number == nullptr) continue;
      const double mine = run.run.*shown.number;
      // Parameters are matched by the member they point to, not by label, and compared exactly.
      // One that another run does not show counts as different, so it is still listed here.
      const bool same = std::all_of(runs.begin(), runs.end(), [&](const ReportRun& other) {
        for (const ShownParameter& theirs : ParametersShown(other.run)) {
          if (theirs.number == shown.number) return other.run.*theirs.number == mine;
        }
        return false;
      });
      if (same) continue;
      const UnitValue v = ParameterInUnits(shown, mine, units);
      const std::string number = UnitNumber(v.value, units);
      differences.push_back(ParameterName(shown) + " " +
                            (v.unit == "days" ? DaysText(number) : number + (v.unit.empty() ? "" : " " + v.unit)));
    }
    for (std::size_t i = 0; i < differences.size(); ++i) text += (i == 0 ? ": " : ", ") + differences[i];
    legend.push_back(text);
  }
  return legend;
}

// Needs at least one run, because the first decides the caption, the axis wording and the kind of
// source drawn.
ProfileFigure ProfileFigureOf(const std::vector<ReportRun>& runs, const ReportUnits& units) {
  ProfileFigure figure;
  const RunParameters& first = runs.front().run;
  const bool well = first.sourceKind == DischargeWell;
  std::string names;
  for (const ReportRun& run : runs) names += (names.empty() ? "" : ", ") + run.name;
  figure.caption = (well ? "Drawdown along the profile line: " : "Mound height along the profile line: ") + names;
  figure.xAxis = std::string("distance along the profile line from the centre of the source (") + units.length() +
                 "; the far side negative)";
  figure.yAxis = std::string(well ? "drawdown" : "height above the water table") + " (" + units.length() + ")";
  if (runs.size() > 1) figure.runLegend = RunDifferences(runs, units);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const ReportRun& run = runs[r];
    // One curve per output time: the far side from the farthest point in, then the near side out.
    std::vector<FigureCurve> curves;
    // No curve is open yet; -1 keeps the first call of close from adding an empty one.
    long long lastTime = -1;
    std::vector<FigurePoint> far;
    std::vector<FigurePoint> near;
    // Ends the curve of lastTime, so it must run before lastTime moves on. Far distances are
    // negative, so sorting -10, -20 gives -20, -10, and the near points then continue the line
    // outwards. Points of one time must be adjacent in the profile, or they would split into
    // several curves.
    const auto close = [&] {
      if (lastTime < 0) return;
      FigureCurve curve;
      curve.run = static_cast<int>(r);
      curve.label = Days(static_cast<double>(lastTime) * run.run.timeIncrement);
      std::sort(far.begin(), far.end(), [](const FigurePoint& a, const FigurePoint& b) { return a.x < b.x; });
      curve.points = far;
      curve.points.insert(curve.points.end(), near.begin(), near.end());
      curves.push_back(curve);
      far.clear();
      near.clear();
    };
    for (const ReportPoint& point : run.profile) {
      if (point.timeIndex != lastTime) {
        close();
        lastTime = point.timeIndex;
      }
      const FigurePoint at{units.Length(point.distance), units.Length(point.value)};
      (point.side == PointSide::Far ? far : near).push_back(at);
    }
    // The loop closes a curve only when the time changes, so the last one is closed here.
    close();
    figure.curves.insert(figure.curves.end(), curves.begin(), curves.end());
    if (run.surfaceDay) {
      figure.notes.push_back((runs.size() > 1 ? run.name + ": the" : "The") +
                             std::string(" mound reached the ground surface by day ") + InputNumber(*run.surfaceDay) +
                             "; the run stopped there");
    }
  }
  const ReportRun& shown = runs.front();
  if (!well) {
    // One ground line for each depth to water, naming its runs when they differ.
    for (const ReportRun& run : runs) {
      if (run.run.sourceKind == DischargeWell) continue;
      const double height = units.Length(run.run.depthOrThickness);
      const auto same = std::find_if(figure.grounds.begin(), figure.grounds.end(),
                                     [&](const ProfileFigure::Ground& g) { return g.height == height; });
      if (same != figure.grounds.end()) {
        // The label ends in ")", so the name goes in just before it: "...: A)" becomes "...: A,
        // B)".
        same->label.insert(same->label.size() - 1, ", " + run.name);
        continue;
      }
      figure.grounds.push_back({height, "ground surface (depth to water " + UnitNumber(height, units) + " " +
                                            units.length() + (runs.size() > 1 ? ": " + run.name : "") + ")"});
    }
    figure.sourceFrom = -units.Length(shown.geometry.basinHalfExtent);
    figure.sourceTo = units.Length(shown.geometry.basinHalfExtent);
    figure.sourceLabel = "recharge basin";
  } else {
    figure.sourceLabel = "well";
  }
  // The stream or boundary of the first run that has one, named by its run
  // when the runs do not all share it.
  const auto lined = std::find_if(runs.begin(), runs.end(), [](const ReportRun& run) {
    return run.run.siteOption == StreamInVicinity || run.run.siteOption == ImpermeableBoundary;
  });
  if (lined != runs.end()) {
    const RunParameters& site = lined->run;
    for (const ReportPoint& point : lined->profile) {
      if (point.side != PointSide::Crossing) continue;
      figure.hasLine = true;
      figure.lineAt = units.Length(point.distance);
      break;
    }
    if (!figure.hasLine && std::fabs(lined->geometry.cosAngle) > 0) {
      figure.hasLine = true;
      figure.lineAt = units.Length(site.siteDistance / lined->geometry.cosAngle);
    }
    const bool shared = std::all_of(runs.begin(), runs.end(), [&](const ReportRun& run) {
      return run.run.siteOption == site.siteOption && run.run.siteDistance == site.siteDistance;
    });
    const std::string what = site.siteOption == StreamInVicinity ? "stream" : "impermeable boundary";
    figure.lineLabel = what + " " + UnitNumber(units.Length(site.siteDistance), units) + " " + units.length() +
                       " from the source" + (shared ? "" : " (" + lined->name + ")");
  }
  return figure;
}

}  // namespace moundex
