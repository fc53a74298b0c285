/*
 * Turns one run into CSV text, row by row: a header, the parameters, the profile heights and then
 * the stream table. The text builds up in one CsvWriter, which converts names and numbers to the
 * units asked for and keeps the rows as wide as the header. The profile and the stream table lie
 * one after the other in the value store, so the profile is walked first and the index it ends at
 * tells where the stream values begin. Written values come from the store; accurate ones are
 * computed beside them or handed in by the caller.
 */
#include "moundex/commands/run_csv.h"

#include <optional>

#include "moundex/commands/csv_text.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_accurate_values.h"
#include "moundex/solutions/stream_discharge.h"

namespace moundex {

namespace {

// The rows in the units asked for; with corrected values, each row has one
// more cell, filled on the rows of a profile the correction gave.
class CsvWriter {
 public:
  // The header is written on construction, so it precedes any row. The corrected cells are kept by
  // pointer, not copied, and must outlive the writer.
  CsvWriter(Units units, const std::vector<std::string>* corrected) : units_(units), corrected_(corrected) {
    text += CsvLine(RunCsvColumns(units, corrected != nullptr));
  }

  void Parameter(const std::string& name, double value) {
    // The unit ending of the name picks the conversion: in metres, 100 under a name ending in
    // "(FT)" becomes 30.48 under "(M)". Time, distance and accurate value stay empty.
    Line({"parameter", NameInUnits(name, units_), "", "", NumberInUnits(QuantityOfName(name), units_, value), ""});
  }
  void Parameter(const std::string& name, const std::string& value) { Line({"parameter", name, "", "", value, ""}); }
  // A row of the stream table; its distance along the stream, none for a total.
  void Value(const char* section, const std::string& quantity, double time, const std::optional<double>& distance,
             double value, double accurate) {
    // Taken from the program's own name, because QuantityOfName does not know the metric endings
    // and would give Plain for a converted one.
    const Quantity measured = QuantityOfName(quantity);
    Line({section, NameInUnits(quantity, units_), ExactNumber(time),
          distance ? NumberInUnits(Quantity::Length, units_, *distance) : std::string(),
          NumberInUnits(measured, units_, value), NumberInUnits(measured, units_, accurate)});
  }
  // A row of the profile, with the corrected value of its place in the profile.
  void ProfileValue(const std::string& quantity, double time, double distance, double value, double accurate) {
    const Quantity measured = QuantityOfName(quantity);
    // Built here and not through Line, which would add an empty corrected cell of its own.
    std::vector<std::string> fields = {"profile",
                                       NameInUnits(quantity, units_),
                                       ExactNumber(time),
                                       NumberInUnits(Quantity::Length, units_, distance),
                                       NumberInUnits(measured, units_, value),
                                       NumberInUnits(measured, units_, accurate)};
    if (corrected_ != nullptr) {
      // A list shorter than the profile leaves the remaining cells empty, so the row keeps its
      // width.
      fields.push_back(profileRow_ < corrected_->size() ? (*corrected_)[profileRow_] : std::string());
    }
    ++profileRow_;
    text += CsvLine(fields);
  }

  std::string text;

 private:
  void Line(std::vector<std::string> fields) {
    // Rows outside the profile have nothing corrected, but still need the seventh cell the header
    // announces.
    if (corrected_ != nullptr) fields.emplace_back();
    text += CsvLine(fields);
  }

  Units units_;
  const std::vector<std::string>* corrected_;
  std::size_t profileRow_ = 0;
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

// The surface test comes before the side, so a value that reaches the surface is named for that
// wherever it lies. Each name ends in "(FT)", which is what makes the writer convert the height as
// a length.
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
    // Times are stored as indices: index 3 at an increment of 0.5 days is day 1.5.
    const double time = static_cast<double>(point.timeIndex) * p.timeIncrement;
    const double distance = PointDistance(p, geometry, point);
    // The accurate values must follow the order of this walk, one a point; at() throws if there
    // are fewer.
    csv.ProfileValue(HeightQuantity(p, point), time, distance, point.value, accurate.at(row++));
    // The value that reaches the surface is still written, as the last row of the profile.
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
  // The spacing factor takes one place, so with position 40 the heads are read from 41.
  for (const StreamTableRows& rows : StoredStreamTable(p, geometry, store, position + 1, spacingFactor, storedEnd)) {
    for (std::size_t n = 0; n < rows.heads.size(); ++n) {
      const double y = rows.distances[n];
      const std::optional<double> distance = y;
      // The accurate discharge is AccurateDischargePerFoot, this head times the
      // transmissivity: the head's integral is taken once for both rows.
      const double accurateHead = AccurateStreamHead(p, y, rows.time);
      // Both rows come from one stored head: 0.5 ft at a transmissivity of 2000 sq ft/day is a
      // discharge of 1000.
      csv.Value("stream", "HEAD AT 1 FOOT (FT)", rows.time, distance, rows.heads[n], accurateHead);
      csv.Value("stream", "DISCHARGE PER UNIT LENGTH (SQ.FT./DAY)", rows.time, distance,
                rows.heads[n] * transmissivity, transmissivity * accurateHead);
    }
    csv.Value("stream", "TOTAL DISCHARGE (CUBIC FT./DAY)", rows.time, std::nullopt, rows.total,
              AccurateTotalStreamDischarge(p, rows.time));
  }
}

}  // namespace

std::vector<std::string> RunCsvColumns(Units units, bool corrected) {
  std::vector<std::string> columns = {"section", "quantity", "time (days)", NameInUnits("distance (ft)", units),
                                      "value", "accurate value"};
  if (corrected) columns.emplace_back("corrected value");
  return columns;
}

std::string RunCsv(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                   int firstValue, int valueCount, Units units) {
  return RunCsv(run, geometry, store, firstValue, valueCount,
                AccurateProfileValues(run, geometry, store, firstValue, valueCount), units);
}

std::string RunCsv(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                   int firstValue, int valueCount, const std::vector<double>& accurateProfile, Units units,
                   const std::vector<std::string>* corrected) {
  CsvWriter csv(units, corrected);
  ParameterRows(csv, run);
  const int storedEnd = StoredRunEnd(run, valueCount, firstValue);
  // Without a profile the position stays here, and the stream table is read from the run's first
  // value.
  int position = firstValue;
  if (ProfileAsked(run)) {
    position = ProfileValueRows(csv, run, geometry, store, firstValue, storedEnd, accurateProfile);
  }
  if (StreamTableAsked(run)) StreamTableRowsOf(csv, run, geometry, store, position, storedEnd);
  return csv.text;
}

}  // namespace moundex
