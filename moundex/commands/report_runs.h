// The runs of a report read back from their files, and what the report and
// `moundex export --plot` draw of them: the profile figure, in feet or metres.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "moundex/commands/map/report_document.h"
#include "moundex/commands/units.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/stream_discharge.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// The units a report writes: the program's own, or metres (units.h's factors).
struct ReportUnits {
  bool metric = false;
  double Length(double feet) const { return metric ? feet * MetresPerFoot : feet; }
  double Area(double squareFeet) const { return metric ? squareFeet * MetresPerFoot * MetresPerFoot : squareFeet; }
  double Volume(double cubicFeet) const {
    return metric ? cubicFeet * MetresPerFoot * MetresPerFoot * MetresPerFoot : cubicFeet;
  }
  double Pumping(double gpm) const {
    return metric ? gpm * MetricPerProgramUnit(Quantity::PumpingRate, PumpingUnit::LitresPerSecond) : gpm;
  }
  const char* pumping() const { return metric ? "L/s" : "gal/min"; }
  const char* length() const { return metric ? "m" : "ft"; }
  const char* rate() const { return metric ? "m/day" : "ft/day"; }
  const char* area() const { return metric ? "m²/day" : "sq ft/day"; }
  const char* volume() const { return metric ? "m³/day" : "cubic ft/day"; }
  const char* name() const { return metric ? "metres (converted from the run's feet)" : "feet (as the program computes)"; }
};

// One stored profile value and the accurate solution's value at its point.
struct ReportPoint {
  long long timeIndex = 0;
  long long distanceIndex = 0;
  PointSide side = PointSide::Near;
  double distance = 0;  // ft along the profile line; the far side negative
  double value = 0;     // as written
  double accurate = 0;
};

struct ReportRun {
  std::string path;
  std::string name;  // as READ FILES names it
  RunParameters run;
  ProfilePlotGeometry geometry;
  std::vector<ReportPoint> profile;         // in stored order
  std::vector<StreamTableRows> streamTable;  // as the printout prints it
  std::optional<double> surfaceDay;          // the output time the mound reached the surface
  double mapTime = 0;
  std::vector<std::uint8_t> mapPng;
};

// The run file at `path` read as READ FILES reads it, with the accurate value of
// each profile point and, when asked, the plan map at its last computed time.
// Throws ExportRefused for a file READ FILES refuses.
ReportRun ReadReportRun(const std::string& path, bool withMap);

// The same of the run file `path` that LoadRunFileForExport has restored, without the map.
ReportRun ReportRunOfLoadedFile(const std::string& path);

// A parameter's value in the report's units, with the unit's name.
struct UnitValue {
  double value;
  std::string unit;
};
UnitValue ParameterInUnits(const ShownParameter& shown, double value, const ReportUnits& units);

// A value in the report's units: as given in feet, or converted to metres
// without the digits the conversion adds.
std::string UnitNumber(double value, const ReportUnits& units);

// A parameter's name as the data display shows it, without its "=".
std::string ParameterName(const ShownParameter& shown);

// The output times of a run's profile, in days.
double PointTime(const ReportRun& run, const ReportPoint& point);

// The legend text of each run: its name and the parameters in which it differs
// from the other runs.
std::vector<std::string> RunDifferences(const std::vector<ReportRun>& runs, const ReportUnits& units);

// The profile figure of one to three runs.
ProfileFigure ProfileFigureOf(const std::vector<ReportRun>& runs, const ReportUnits& units);

// A number as an engineer reads it: plain decimals, never an exponent, with
// `significant` figures (but no more than 6 decimals), trailing zeros dropped.
std::string PlainNumber(double value, int significant = 4);

// The shortest plain decimals that read back as the same number (parameters).
std::string InputNumber(double value);

// A number of days as the report writes it: "1 day", "2.5 days".
std::string DaysText(const std::string& number);
std::string Days(double days);  // its shortest plain decimals

}  // namespace moundex
