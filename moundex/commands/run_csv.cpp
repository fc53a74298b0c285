#include "moundex/commands/run_csv.h"

#include <initializer_list>

#include "moundex/commands/csv_text.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_accurate_values.h"
#include "moundex/solutions/stream_discharge.h"

namespace moundex {

namespace {

class CsvWriter {
 public:
  CsvWriter() { text += CsvLine(RunCsvColumns()); }

  void Parameter(const std::string& name, double value) { Line({"parameter", name, "", "", ExactNumber(value), ""}); }
  void Parameter(const std::string& name, const std::string& value) { Line({"parameter", name, "", "", value, ""}); }
  void Value(const char* section, const std::string& quantity, double time, const std::string& distance, double value,
             double accurate) {
    Line({section, quantity, ExactNumber(time), distance, ExactNumber(value), ExactNumber(accurate)});
  }

  std::string text;

 private:
  void Line(std::initializer_list<std::string> fields) { text += CsvLine(fields); }
};

// The parameters in the order and with the names of the data display.
void ParameterRows(CsvWriter& csv, const RunParameters& p) {
  const bool well = p.sourceKind == DischargeWell;
  csv.Parameter("SOURCE", well ? "DISCHARGE WELL" : "RECHARGE PIT");
  csv.Parameter("SITE", SiteOptionName(p.siteOption));
  for (const ShownParameter& shown : ParametersShown(p)) {
    if (shown.flag != nullptr) {
      csv.Parameter(shown.csvName, p.*shown.flag);
    } else {
      csv.Parameter(shown.csvName, p.*shown.number);
    }
  }
}

std::string HeightQuantity(const RunParameters& p, const ProfilePoint& point) {
  if (ValueReachesSurface(p, point.value)) return "HEIGHT AT THE SURFACE (FT)";
  switch (point.side) {
    case PointSide::Crossing:
      return p.siteOption == StreamInVicinity ? "HEIGHT AT THE STREAM (FT)" : "HEIGHT AT THE BOUNDARY (FT)";
    case PointSide::Far:
      return "HEIGHT ON THE FAR SIDE (FT)";
    default:
      return "HEIGHT (FT)";
  }
}

// The rows of the results table; returns the index after the last profile value,
// where a stream run stored its spacing factor.
int ProfileValueRows(CsvWriter& csv, const RunParameters& p, const ProfilePlotGeometry& geometry,
                     const ResultGrid& store, int firstValue, int storedEnd, const std::vector<double>& accurate) {
  ProfileWalk walk = StartProfileWalk(p, geometry, &store, firstValue, storedEnd);
  ProfilePoint point;
  ProfilePoint previous;
  std::size_t row = 0;
  while (NextProfilePoint(walk, point, previous)) {
    const double time = static_cast<double>(point.timeIndex) * p.timeIncrement;
    const double distance = PointDistance(p, geometry, point);
    csv.Value("profile", HeightQuantity(p, point), time, ExactNumber(distance), point.value, accurate.at(row++));
    if (ValueReachesSurface(p, point.value)) break;
  }
  return walk.nextIndex;
}

void StreamTableRowsOf(CsvWriter& csv, const RunParameters& p, const ProfilePlotGeometry& geometry,
                       const ResultGrid& store, int position, int storedEnd) {
  // A run that found no room for the spacing factor stored no table.
  if (position >= storedEnd) return;
  const double spacingFactor = store.values[static_cast<std::size_t>(position)];
  const double transmissivity = p.transmissivity;
  for (const StreamTableRows& rows : StoredStreamTable(p, geometry, store, position + 1, spacingFactor, storedEnd)) {
    for (std::size_t n = 0; n < rows.heads.size(); ++n) {
      const double y = rows.distances[n];
      const std::string distance = ExactNumber(y);
      csv.Value("stream", "HEAD AT 1 FOOT (FT)", rows.time, distance, rows.heads[n],
                AccurateStreamHead(p, y, rows.time));
      csv.Value("stream", "DISCHARGE PER UNIT LENGTH (SQ.FT./DAY)", rows.time, distance,
                rows.heads[n] * transmissivity, AccurateDischargePerFoot(p, y, rows.time));
    }
    csv.Value("stream", "TOTAL DISCHARGE (CUBIC FT./DAY)", rows.time, "", rows.total,
              AccurateTotalStreamDischarge(p, rows.time));
  }
}

}  // namespace

std::vector<std::string> RunCsvColumns() {
  return {"section", "quantity", "time (days)", "distance (ft)", "value", "accurate value"};
}

std::string RunCsv(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                   int firstValue, int valueCount) {
  return RunCsv(run, geometry, store, firstValue, valueCount,
                AccurateProfileValues(run, geometry, store, firstValue, valueCount));
}

std::string RunCsv(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                   int firstValue, int valueCount, const std::vector<double>& accurateProfile) {
  CsvWriter csv;
  ParameterRows(csv, run);
  const int storedEnd = StoredRunEnd(run, valueCount, firstValue);
  int position = firstValue;
  if (ProfileAsked(run)) {
    position = ProfileValueRows(csv, run, geometry, store, firstValue, storedEnd, accurateProfile);
  }
  if (StreamTableAsked(run)) StreamTableRowsOf(csv, run, geometry, store, position, storedEnd);
  return csv.text;
}

}  // namespace moundex
