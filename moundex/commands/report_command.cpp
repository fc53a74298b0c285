/*
 * Makes the PDF report of one or more runs, from the command line to the written file.
 * ParseReportArguments turns the arguments into a request with its aquifer values in feet;
 * WriteReport then settles the date, reads the runs, checks them against the request, has
 * ReportDocumentOf assemble the blocks, and draws and writes them. Values stay in the program's
 * units until ReportUnits converts them as text is made. The warnings collected while the tables
 * are built are printed in the notes, so the tables must be built first.
 */
#include "moundex/commands/report_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "moundex/commands/case_table.h"
#include "moundex/commands/csv_text.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/export_outputs.h"
#include "moundex/commands/map_drawing.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/thickness_correction.h"

#ifndef MOUNDEX_VERSION
// Has to be a string literal: ReportDocumentOf joins it to the literal before it at compile time.
#define MOUNDEX_VERSION "unknown"
#endif

namespace moundex {

namespace {

// Written values that differ from the accurate ones by more than this share of
// the largest height are shown beside them and warned of.
constexpr double NotableShare = 0.01;
// A run with 14 output times gets three tables, of 6, 6 and 2 columns of heights.
constexpr std::size_t TimesPerTable = 6;

// The number of characters of valid UTF-8 text with no control characters; none
// for any other text, which cairo could not write.
std::optional<std::size_t> PrintableCharacters(const std::string& text) {
  std::size_t count = 0;
  // The count goes up once for each sequence, while the body moves `i` on by the sequence's length
  // in bytes.
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so the two bytes C3 A9 make
    // one character. A byte that can only continue a sequence gets length 0 and is refused.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The second test refuses a sequence cut off by the end of the text, which keeps the loop
    // below inside the string.
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    if (length == 1 && (c < 0x20 || c == 0x7f)) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      // Each further byte of a sequence must start with the bits 10, as 0xA9 >> 6 = 2 does.
      if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) >> 6) != 2) return std::nullopt;
    }
    i += static_cast<std::size_t>(length);
  }
  return count;
}

const std::string* ValueAfter(const OptionArgument& option, const std::vector<std::string>& arguments,
                              std::size_t& i) {
  if (option.hasValue) return &option.value;
  // A missing value gives null, and the caller words the error. An option written with its value
  // attached has returned above, even when that value is empty.
  if (i + 1 >= arguments.size()) return nullptr;
  // Moves the caller's index too, so that its loop does not read the value again as a run file or
  // an option. The value may begin with a dash, which lets "--pdf -" through.
  return &arguments[++i];
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  // Two spellings of one file, such as run.dat and ./run.dat, are caught by the file system's
  // comparison. That comparison gives false on an error, as when the PDF does not exist yet, and
  // the error is deliberately dropped.
  return a == b || std::filesystem::equivalent(a, b, ignored);
}

// The values of --thickness or --conductivity: one for each run file, each a
// number more than 0, in feet (ft/day) from the report's units.
std::vector<double> AquiferValues(const std::string& option, const std::string& list, Quantity quantity,
                                  const ReportRequest& request) {
  std::vector<std::string> texts;
  for (std::size_t from = 0;;) {
    const std::size_t comma = list.find(',', from);
    // Empty places are kept: "10,,20" gives three texts, the middle one empty, so a value left out
    // cannot shift the later ones to another run.
    texts.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  const std::size_t runs = request.runFiles.size();
  if (texts.size() != runs) {
    throw ReportUsageError("option " + option + " gives " + std::to_string(texts.size()) +
                           (texts.size() == 1 ? " value" : " values") + " for " + std::to_string(runs) +
                           (runs == 1 ? " run file" : " run files") + ": one for each, in the order of the run files");
  }
  std::vector<double> values;
  for (const std::string& text : texts) {
    const std::optional<double> value = NumberIn(text, ',');
    const std::string echoed = "'" + EchoedCell(text) + "'";
    if (!value) throw ReportUsageError("option " + option + ": " + echoed + " is not a number");
    // Written as a negation so that a NaN, which compares false with everything, is refused as
    // well.
    if (!(*value > 0)) throw ReportUsageError("option " + option + ": " + echoed + " must be more than 0");
    const double inFeet = request.metric ? ToProgramUnit(quantity, PumpingUnit::LitresPerSecond, *value) : *value;
    // A finite metric value can overflow on the way to feet: 1e308 m would be about 3.28e308 ft,
    // beyond a double.
    if (!std::isfinite(inFeet)) {
      throw ReportUsageError("option " + option + ": " + echoed + " is beyond the range of numbers in feet");
    }
    values.push_back(inFeet);
  }
  return values;
}

// Whether a transmissivity made from K and hi is the run file's, to the 16
// significant digits the file keeps it in: within a unit of the last.
bool AgreesWithRunFile(double made, double stored) {
  // One unit in the 16th significant digit of `stored`: for 1234.5 the logarithm's floor is 3, and
  // the unit is 10 to the power 3 - 15, or 1e-12.
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(stored))) - 15);
  return std::fabs(made - stored) <= unit;
}

std::string RunNamed(const ReportRun& r) {
  return "run " + r.name + " (file " + std::filesystem::path(r.path).filename().string() + ")";
}

// The finite-thickness correction of a pit's run at the time of its largest
// height written (of its crest without a profile), as the batch makes it.
struct ReportCorrection {
  bool given = false;  // a thickness was given for the run
  // In the T / hi case it is worked out by CorrectionOf, which makes the transmissivity agree with
  // the run file by definition.
  double conductivity = 0;      // ft/day: given, or T / hi
  double initialThickness = 0;  // hi (ft)
  // Decides where the conductivity is shown: among the inputs when given, among the derived
  // quantities when worked out.
  bool conductivityGiven = false;
  double time = 0;
  ThicknessCorrection highest;  // at `time`; not converged when not computed
  bool computed = false;        // false for a largest height at time 0, which has no rise
  // Set only for a converged correction; CorrectionSummary then withholds the corrected height.
  bool reachesSurface = false;
  bool beyondRange = false;
};

// The output time of the run's largest height written (deepest drawdown),
// or none without a profile.
const ReportPoint* LargestWritten(const ReportRun& r) {
  if (r.profile.empty()) return nullptr;
  // A well's drawdowns are compared the other way round, the lowest value being the deepest.
  const bool well = r.run.sourceKind == DischargeWell;
  const ReportPoint* top = &r.profile.front();
  for (const ReportPoint& point : r.profile) {
    // Strict comparisons keep the first of equal values in the order of the profile. The pointer
    // returned leads into r.profile and lasts no longer than that vector stays unchanged.
    if (well ? point.value < top->value : point.value > top->value) top = &point;
  }
  return top;
}

double CrestTime(const ReportRun& r) {
  // The last time the run computed: the day it stopped at the surface, or else its last output
  // time.
  return r.surfaceDay.value_or(static_cast<double>(r.geometry.lastTimeIndex) * r.run.timeIncrement);
}

ReportCorrection CorrectionOf(const ReportRun& r, const ReportRequest& request, std::size_t n) {
  ReportCorrection c;
  // A run without a thickness, or one that is no pit, keeps the defaults; `given` stays false and
  // the correction's rows and warnings are left out.
  if (n >= request.initialThickness.size() || r.run.sourceKind != RechargePit) return c;
  c.given = true;
  c.initialThickness = request.initialThickness[n];
  c.conductivityGiven = n < request.conductivity.size();
  // With a transmissivity of 10000 and hi = 50 ft, K is 200 ft/day. The division relies on
  // AquiferValues having refused a thickness that is not more than 0.
  c.conductivity = c.conductivityGiven ? request.conductivity[n] : r.run.transmissivity / c.initialThickness;
  const ReportPoint* top = LargestWritten(r);
  c.time = top != nullptr ? PointTime(r, *top) : CrestTime(r);
  // At time 0 there is no rise to correct. `given` is already set, so the summary still has a line
  // saying that nothing was computed.
  if (!(c.time > 0)) return c;
  c.computed = true;
  c.highest = CorrectHighestPoint(r.run, c.conductivity, c.initialThickness, c.time);
  // The rise of a correction that did not settle is not tested against the surface. The range test
  // below is made either way.
  c.reachesSurface = c.highest.converged && ValueReachesSurface(r.run, c.highest.rise);
  c.beyondRange = CorrectionBeyondItsRange(c.highest, c.initialThickness);
  return c;
}

ReportBlock Block(ReportBlock::Kind kind, const std::string& text) {
  ReportBlock block;
  block.kind = kind;
  block.text = text;
  return block;
}

// Takes the table by value and moves it into the block; a caller's named table is copied and stays
// usable.
ReportBlock TableBlock(ReportTable table) {
  ReportBlock block;
  block.kind = ReportBlock::Kind::Table;
  block.table = std::move(table);
  return block;
}

std::string SourceInWords(const RunParameters& p) {
  return p.sourceKind == DischargeWell ? "a discharge well" : "a recharge pit (basin)";
}

std::string SiteInWords(const RunParameters& p, const ReportUnits& u) {
  // Worked out for the two sites that print it; the default case leaves it unused.
  const std::string distance = UnitNumber(u.Length(p.siteDistance), u) + " " + u.length();
  switch (p.siteOption) {
    case StreamInVicinity:
      return "a stream " + distance + " from the source along the length axis of the basin";
    case ImpermeableBoundary:
      return "an impermeable boundary " + distance + " from the source along the length axis of the basin";
    default:
      return "no stream or boundary in the vicinity (an aquifer of unlimited extent)";
  }
}

double LargestMagnitude(const ReportRun& run) {
  double largest = 0;
  // Magnitudes, so that a well's negative values count as well. An empty profile gives 0.
  for (const ReportPoint& point : run.profile) largest = std::max(largest, std::fabs(point.value));
  return largest;
}

bool Notable(const ReportPoint& point, double largest) {
  // Measured against the largest height and not the point's own: with a largest of 20 ft the limit
  // is 0.2 ft, so 0.5 written for an accurate 0.65 is not marked, though it is far off in
  // proportion. A difference of exactly the limit is not marked either.
  return std::fabs(point.value - point.accurate) > NotableShare * largest;
}

void InputBlocks(std::vector<ReportBlock>& blocks, const ReportRun& r, const ReportCorrection& c,
                 const ReportUnits& u) {
  const RunParameters& p = r.run;
  blocks.push_back(Block(ReportBlock::Kind::Text, "Run " + r.name + " (file " +
                                                      std::filesystem::path(r.path).filename().string() +
                                                      "): " + SourceInWords(p) + ", with " + SiteInWords(p, u) +
                                                      "."));
  ReportTable table;
  table.header = {"Parameter", "Value", "Unit"};
  for (const ShownParameter& shown : ParametersShown(p)) {
    const std::string name = ParameterName(shown);
    // A parameter is either a flag or a number, each held as a pointer to a member of
    // RunParameters. The flag pointer must be tested first, as the number is followed without a
    // test of its own.
    if (shown.flag != nullptr) {
      table.rows.push_back({name, p.*shown.flag, ""});
      continue;
    }
    const UnitValue value = ParameterInUnits(shown, p.*shown.number, u);
    table.rows.push_back({name, UnitNumber(value.value, u), value.unit});
  }
  // The aquifer of the correction, named as a table of the batch names it.
  if (c.given) {
    table.rows.push_back({"INITIAL SATURATED THICKNESS", UnitNumber(u.Length(c.initialThickness), u), u.length()});
    // A conductivity worked out from T / hi is no input and goes into the derived table below.
    if (c.conductivityGiven) {
      table.rows.push_back({"HYDRAULIC CONDUCTIVITY", UnitNumber(u.Length(c.conductivity), u), u.rate()});
    }
  }
  blocks.push_back(TableBlock(table));

  ReportTable derived;
  derived.header = {"Derived quantity", "Value", "Unit"};
  derived.rows.push_back({"hydraulic diffusivity T / Sy", PlainNumber(u.Area(p.transmissivity / p.specificYield), 6),
                          u.area()});
  if (p.sourceKind == DischargeWell) {
    // The rate is kept in gallons per minute and must become cubic feet per day before the unit
    // conversion.
    derived.rows.push_back({"discharge", PlainNumber(u.Volume(p.dischargeRate * ExactGpmToCubicFeetPerDay), 6),
                            u.volume()});
    // The period is taken to begin at time 0, so its end in days is also its length.
    derived.rows.push_back({"volume pumped by the end of the period",
                            PlainNumber(u.Volume(p.dischargeRate * ExactGpmToCubicFeetPerDay * p.periodEnd), 6),
                            u.metric ? "m³" : "cubic ft"});
  } else {
    // In square feet. The units' own Area serves transmissivities, labelled with a rate, so this
    // plain area is converted by hand with the factor applied twice: 100 ft x 100 ft is 10000 sq
    // ft, or about 929 m².
    const double area = p.basinWidth * p.basinLength;
    derived.rows.push_back({"basin area W x L", PlainNumber(u.metric ? area * MetresPerFoot * MetresPerFoot : area, 6),
                            u.metric ? "m²" : "sq ft"});
    // With a recharge of 0.5 ft/day over 10000 sq ft the inflow is 5000 cubic ft a day; a period
    // ending at day 30 then gives 150000 cubic ft in the next row.
    derived.rows.push_back({"recharge inflow R x W x L", PlainNumber(u.Volume(p.rechargeRate * area), 6), u.volume()});
    derived.rows.push_back({"volume recharged by the end of the period",
                            PlainNumber(u.Volume(p.rechargeRate * area * p.periodEnd), 6),
                            u.metric ? "m³" : "cubic ft"});
  }
  if (c.given) {
    // For a given K the product with hi is shown for comparison with the file's T; otherwise K
    // itself is the derived value.
    if (c.conductivityGiven) {
      derived.rows.push_back({"transmissivity K x hi (the run file's T)",
                              PlainNumber(u.Area(c.conductivity * c.initialThickness), 6), u.area()});
    } else {
      derived.rows.push_back({"hydraulic conductivity K = T / hi", PlainNumber(u.Length(c.conductivity), 6), u.rate()});
    }
    if (c.computed) {
      const std::string steps = std::to_string(c.highest.steps) +
                                (c.highest.steps == 1 ? " approximation" : " approximations");
      // The unit is left blank when the correction did not settle, since there is then no number
      // for it to follow.
      derived.rows.push_back({"average saturated thickness of the correction at " + Days(c.time) + " (" + steps + ")",
                              c.highest.converged ? PlainNumber(u.Length(c.highest.meanThickness), 6)
                                                  : "did not settle",
                              c.highest.converged ? u.length() : ""});
    }
  }
  blocks.push_back(TableBlock(derived));
}

// The heights as a wide table: output times across, distances down, in groups of
// output times that fit the page.
void HeightTables(std::vector<ReportBlock>& blocks, const ReportRun& r, const ReportUnits& u) {
  if (r.profile.empty()) {
    blocks.push_back(Block(ReportBlock::Kind::Text, "The run stored no profile (MOUND PROFILE is NO)."));
    return;
  }
  const double largest = LargestMagnitude(r);
  std::vector<long long> times;
  // Rows in the order a reader follows the profile: the far side from its end,
  // then the near side out to the line.
  using RowKey = std::tuple<int, long long>;  // far side first, distance
  // The map's order is the order of the rows; the first number separates far side, near side and
  // crossing, and the second sorts within them.
  std::map<RowKey, std::string> rowNames;
  // Keyed by row and output time index, so the points can be placed in a table although the
  // profile lists them one after another.
  std::map<std::pair<RowKey, long long>, std::string> cells;
  bool anyNotable = false;
  for (const ReportPoint& point : r.profile) {
    // Compares with the last time alone, so the points of one output time must stand together in
    // the profile; a time that came back later would get a second column.
    if (times.empty() || times.back() != point.timeIndex) times.push_back(point.timeIndex);
    // Negating the index puts the far end first: far indexes 1, 2 and 3 sort as -3, -2, -1. Near
    // indexes follow in rising order, and the crossing, whose first number is 2, comes last
    // whatever its distance.
    const RowKey key = point.side == PointSide::Far ? RowKey{0, -point.distanceIndex}
                       : point.side == PointSide::Crossing ? RowKey{2, 0}
                                                           : RowKey{1, point.distanceIndex};
    std::string name = PlainNumber(u.Length(point.distance), 6);
    if (point.side == PointSide::Crossing) {
      name += r.run.siteOption == StreamInVicinity ? " (stream)" : " (boundary)";
    }
    // Set again at each output time with the same key, which leaves one row for a distance however
    // many times it occurs.
    rowNames[key] = name;
    std::string cell = PlainNumber(u.Length(point.value), 4);
    if (Notable(point, largest)) {
      cell += " (" + PlainNumber(u.Length(point.accurate), 4) + ")";
      anyNotable = true;
    }
    cells[{key, point.timeIndex}] = cell;
  }
  const std::string what = r.run.sourceKind == DischargeWell ? "Drawdown" : "Height above the water table";
  blocks.push_back(Block(ReportBlock::Kind::Text,
                         what + " (" + u.length() + ") at each distance along the profile line (" + u.length() +
                             ", the far side of the source negative) and output time." +
                             (anyNotable ? " A value in parentheses is the accurate solution's, shown where the "
                                           "written value differs from it by more than 1% of the largest height."
                                         : "")));
  // Each group repeats the distance column and all the rows, so a table can be read without the
  // one before it.
  for (std::size_t from = 0; from < times.size(); from += TimesPerTable) {
    const std::size_t to = std::min(times.size(), from + TimesPerTable);
    ReportTable table;
    table.header = {std::string("distance (") + u.length() + ")"};
    for (std::size_t t = from; t < to; ++t) {
      table.header.push_back(Days(static_cast<double>(times[t]) * r.run.timeIncrement));
    }
    for (const auto& [key, name] : rowNames) {
      std::vector<std::string> row{name};
      for (std::size_t t = from; t < to; ++t) {
        // A distance with no value at this time gets an empty cell, which keeps the later values
        // of the row under their own times.
        const auto found = cells.find({key, times[t]});
        row.push_back(found == cells.end() ? "" : found->second);
      }
      table.rows.push_back(row);
    }
    blocks.push_back(TableBlock(table));
  }
}

void StreamTables(std::vector<ReportBlock>& blocks, const ReportRun& r, const ReportUnits& u,
                  std::vector<std::string>& warnings) {
  // Adds no heading and no empty tables for a run without a stream table.
  if (r.streamTable.empty()) return;
  blocks.push_back(Block(ReportBlock::Kind::Text,
                         "Stream discharge as the program prints it: the head 1 ft from the stream and the "
                         "discharge per unit length at each distance along the stream."));
  // Filled over all the times and added to the document after the loop, so the report has one
  // table of stations and one of totals, not a pair for each time.
  ReportTable rows;
  rows.header = {"time (days)", std::string("distance along the stream (") + u.length() + ")",
                 std::string("head at 1 ft (") + u.length() + ")",
                 std::string("discharge per unit length (") + u.area() + ")"};
  ReportTable totals;
  totals.header = {"time (days)", std::string("printed total (") + u.volume() + ")",
                   std::string("accurate total along the whole stream (") + u.volume() + ")", "printed / accurate"};
  for (const StreamTableRows& table : r.streamTable) {
    // Heads and distances are parallel lists: station n of one belongs to station n of the other.
    for (std::size_t n = 0; n < table.heads.size(); ++n) {
      // The head is taken 1 ft from the stream, so it equals the gradient, and times T it is the
      // discharge per unit length: 0.02 ft with T = 5000 sq ft a day gives 100.
      rows.rows.push_back({InputNumber(table.time), PlainNumber(u.Length(table.distances[n]), 6),
                           PlainNumber(u.Length(table.heads[n]), 4),
                           PlainNumber(u.Area(table.heads[n] * r.run.transmissivity), 5)});
    }
    const double accurate = AccurateTotalStreamDischarge(r.run, table.time);
    // An accurate total of 0 has no ratio, and the cell is left empty.
    const std::string ratio = accurate != 0 ? PlainNumber(table.total / accurate, 4) : "";
    totals.rows.push_back({InputNumber(table.time), PlainNumber(u.Volume(table.total), 6),
                           PlainNumber(u.Volume(accurate), 6), ratio});
    // The limit here is a share of the accurate total itself: against 1000, a printed 1085 is 85
    // off where 10 is allowed, and is warned of with a ratio of 1.085. The absolute value keeps
    // the limit positive for a negative total.
    if (std::fabs(table.total - accurate) > NotableShare * std::fabs(accurate)) {
      warnings.push_back("Run " + r.name + ": the printed total stream discharge at " + Days(table.time) + " (" +
                         PlainNumber(u.Volume(table.total), 6) + " " + u.volume() +
                         ") differs from the accurate total along the whole stream (" +
                         PlainNumber(u.Volume(accurate), 6) + " " + u.volume() + ") by more than 1%.");
    }
  }
  blocks.push_back(TableBlock(rows));
  blocks.push_back(TableBlock(totals));
}

// The summary's lines of the correction, and its warnings.
void CorrectionSummary(ReportTable& summary, const ReportRun& r, const ReportCorrection& c, const ReportUnits& u,
                       std::vector<std::string>& warnings) {
  if (!c.given) return;
  const std::string name = "corrected largest height (finite thickness), at " + Days(c.time);
  // A largest height at time 0 gets this one line and no warning.
  if (!c.computed) {
    summary.rows.push_back({name, "not computed: no rise at the time of the largest height"});
    return;
  }
  const std::string beyond = c.beyondRange ? " (correction beyond its range)" : "";
  // Shared by the warnings for a correction that did not settle and for a rise that is too large.
  const std::string start = "Run " + r.name + ": correction beyond its range: at " + Days(c.time);
  // Comes before any use of the rise or the thickness, which have no meaning unless the
  // approximations settled.
  if (!c.highest.converged) {
    summary.rows.push_back({name, "not given" + beyond});
    warnings.push_back(start + " the average saturated thickness of the finite-thickness correction did not settle "
                               "within " + std::to_string(MostCorrectionSteps) +
                       " approximations (or left the range of numbers), and no corrected height is given.");
    return;
  }
  const std::string rise = PlainNumber(u.Length(c.highest.rise), 4) + " " + u.length();
  // The rise is named in the warning but not given as a result in the table, since a mound at the
  // surface is no longer the one computed.
  if (c.reachesSurface) {
    summary.rows.push_back({name, "not given: the corrected mound reaches the ground surface" + beyond});
    warnings.push_back("Run " + r.name + ": at " + Days(c.time) + " the corrected rise of " + rise +
                       " reaches the ground surface (depth to water " + UnitNumber(u.Length(r.run.depthOrThickness), u) +
                       " " + u.length() + "), and no corrected height is given.");
  } else {
    summary.rows.push_back({name, rise + " at the crest" + beyond});
  }
  // Reached by each converged correction, including one whose height was withheld because it
  // reaches the surface.
  summary.rows.push_back({"average saturated thickness of the correction",
                          PlainNumber(u.Length(c.highest.meanThickness), 6) + " " + u.length() + " after " +
                              std::to_string(c.highest.steps) +
                              (c.highest.steps == 1 ? " approximation" : " approximations")});
  // Not an alternative to the surface warning above: a run can get both.
  if (c.beyondRange) {
    warnings.push_back(start + " the corrected rise of " + rise + " is more than half the initial saturated "
                               "thickness of " + UnitNumber(u.Length(c.initialThickness), u) + " " + u.length() +
                       ". The finite-thickness correction holds for a mound well below the aquifer's thickness (a "
                       "rise up to about half of it); beyond that the Dupuit assumptions under it no longer hold, "
                       "and the correction is a rough guide only.");
  }
}

void SummaryBlocks(std::vector<ReportBlock>& blocks, const ReportRun& r, const ReportCorrection& c,
                   const ReportUnits& u, std::vector<std::string>& warnings) {
  const RunParameters& p = r.run;
  const bool well = p.sourceKind == DischargeWell;
  ReportTable summary;
  summary.header = {"Summary", "Value"};
  if (const ReportPoint* top = LargestWritten(r); top != nullptr) {
    summary.rows.push_back({well ? "largest drawdown written" : "largest height written",
                            PlainNumber(u.Length(top->value), 4) + " " + u.length() + " at " +
                                PlainNumber(u.Length(top->distance), 6) + " " + u.length() + ", " +
                                Days(PointTime(r, *top))});
    // Counted with the same test and the same largest height as HeightTables uses, so the number
    // in the warning matches the cells with parentheses.
    std::size_t notable = 0;
    const double largest = LargestMagnitude(r);
    for (const ReportPoint& point : r.profile) notable += Notable(point, largest) ? 1 : 0;
    if (notable > 0) {
      warnings.push_back("Run " + r.name + ": " + std::to_string(notable) + " of the " +
                         std::to_string(r.profile.size()) +
                         " written profile values differ from the accurate solution by more than 1% of the "
                         "largest height (shown in parentheses in the heights table).");
    }
  }
  // The crest and the time it reaches the surface are worked out for a recharge pit; a well has no
  // mound.
  if (!well) {
    // The last computed time, which need not be the correction's: CorrectionOf takes the time of
    // the largest height written, and a mound can be past its peak by the end.
    const double crestTime = CrestTime(r);
    const HighestMound crest = AccurateHighestMound(p, crestTime);
    summary.rows.push_back({"crest of the mound, accurate, at " + Days(crestTime),
                            PlainNumber(u.Length(crest.height), 4) + " " + u.length() + " at " +
                                PlainNumber(u.Length(crest.x), 6) + " " + u.length() + " on the length axis"});
    // Empty when the accurate mound stays below the surface up to the final time.
    const std::optional<double> reaches = AccurateTimeMoundReachesSurface(p);
    summary.rows.push_back({"time the mound reaches the surface, accurate",
                            reaches ? DaysText(PlainNumber(*reaches, 6)) : "not by the final time"});
    summary.rows.push_back({"output time the written run reached the surface",
                            r.surfaceDay ? Days(*r.surfaceDay) : "not reached"});
    // The written run can notice the surface only at its output times. If these are 10 days apart
    // and the accurate mound reaches the surface at day 12.4, the run may stop at day 20, and the
    // warning names both. If the accurate solution alone reaches it, the second warning applies;
    // if neither does, there is none.
    if (r.surfaceDay) {
      warnings.push_back("Run " + r.name + ": the mound reached the ground surface by day " +
                         InputNumber(*r.surfaceDay) +
                         " and the run stopped computing there; later output times were not computed" +
                         (reaches ? " (the accurate solution reaches it at " + DaysText(PlainNumber(*reaches, 6)) + ")."
                                  : "."));
    } else if (reaches) {
      warnings.push_back("Run " + r.name + ": the accurate solution reaches the ground surface at " +
                         DaysText(PlainNumber(*reaches, 6)) + ", which the written run did not show at its output times.");
    }
  }
  // Adds its lines to the same table, so it must run before the table is put into the blocks.
  CorrectionSummary(summary, r, c, u, warnings);
  blocks.push_back(TableBlock(summary));
}

}  // namespace

ReportRequest ParseReportArguments(const std::vector<std::string>& arguments) {
  ReportRequest request;
  // Tells an empty --title, which is refused below, from one that was not given, which leads to
  // the default title.
  bool titled = false;
  // Both lists stay text until all arguments are read: their length is checked against the run
  // files and their unit depends on --units, and either may come later on the line.
  std::optional<std::string> thickness;
  std::optional<std::string> conductivity;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const OptionArgument option = SplitOptionArgument(argument);
    // Returns at once with a request that has not been checked, so a caller must look at `help`
    // before using the rest. A wrong argument before it has already thrown.
    if (argument == "--help") {
      request.help = true;
      return request;
    }
    if (option.name == "--pdf") {
      const std::string* file = ValueAfter(option, arguments, i);
      if (file == nullptr || file->empty()) throw ReportUsageError("option --pdf needs a file name");
      request.pdfFile = *file;
    } else if (option.name == "--title") {
      const std::string* title = ValueAfter(option, arguments, i);
      if (title == nullptr) throw ReportUsageError("option --title needs a text");
      request.title = *title;
      titled = true;
    } else if (option.name == "--units") {
      const std::string* units = ValueAfter(option, arguments, i);
      if (units == nullptr || (*units != "feet" && *units != "metric")) {
        throw ReportUsageError("option --units needs feet or metric");
      }
      // As with the other options, the last one on the line counts.
      request.metric = *units == "metric";
    } else if (option.name == "--thickness" || option.name == "--conductivity") {
      const std::string* list = ValueAfter(option, arguments, i);
      if (list == nullptr) throw ReportUsageError("option " + option.name + " needs a value for each run file");
      (option.name == "--thickness" ? thickness : conductivity) = *list;
    } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
      // A lone "-" and an empty argument do not come here; they are taken as run file names.
      throw ReportUsageError("unknown report option '" + argument + "'");
    } else {
      request.runFiles.push_back(argument);
    }
  }
  if (request.runFiles.empty()) throw ReportUsageError("report needs a run file");
  if (request.runFiles.size() > MostReportRuns) {
    // The number is written out in the message and does not follow MostReportRuns by itself.
    throw ReportUsageError("a report shows at most 3 runs, not " + std::to_string(request.runFiles.size()));
  }
  if (request.pdfFile.empty()) throw ReportUsageError("report needs --pdf FILE");
  if (titled) {
    // The limit is on characters, not bytes: a title of 40 two-byte letters counts as 40, though
    // it holds 80 bytes.
    const std::optional<std::size_t> characters = PrintableCharacters(request.title);
    if (!characters) throw ReportUsageError("the title must be UTF-8 text without control characters");
    if (*characters == 0) throw ReportUsageError("the title is empty");
    if (*characters > LongestReportTitle) {
      throw ReportUsageError("the title does not fit on the page: " + std::to_string(*characters) +
                             " characters, at most " + std::to_string(LongestReportTitle));
    }
  }
  if (conductivity && !thickness) {
    throw ReportUsageError("option --conductivity needs --thickness: a pit's conductivity goes with its initial "
                           "saturated thickness");
  }
  // The count is compared with runFiles and the unit taken from `metric`, so both must be final in
  // the request by now.
  if (thickness) request.initialThickness = AquiferValues("--thickness", *thickness, Quantity::Length, request);
  if (conductivity) request.conductivity = AquiferValues("--conductivity", *conductivity, Quantity::Rate, request);
  for (const std::string& run : request.runFiles) {
    // The name "-" stands for standard output and overwrites no file, so it is not compared with
    // the runs.
    if (request.pdfFile != "-" && SameFile(request.pdfFile, run)) {
      throw ReportUsageError("'" + request.pdfFile + "' is a run file: the run would be lost");
    }
  }
  return request;
}

std::string ReportUsageText() {
  // The limits of three files and 60 characters are plain words here and must be kept in step with
  // the constants that ParseReportArguments tests.
  return "Usage: moundex report RUN.DAT [RUN2.DAT [RUN3.DAT]] --pdf FILE\n"
         "                      [--title TEXT] [--units feet|metric]\n"
         "                      [--thickness B[,B[,B]] [--conductivity K[,K[,K]]]]\n"
         "Reads one to three run files, without menus, and writes a report as a PDF:\n"
         "a title block on every page, the inputs, the profile figure (the runs in\n"
         "one figure), the heights and stream discharge tables beside the accurate\n"
         "solution, the plan map of each run at its last computed time, and notes.\n"
         "  --pdf FILE     the report (- for standard output)\n"
         "  --title TEXT   its title, at most 60 characters (default: the run names)\n"
         "  --units U      feet (default, as the program computes) or metric\n"
         "  --thickness B  the initial saturated thickness of each pit, one value per\n"
         "                 run file in their order (ft, or m with --units metric):\n"
         "                 the conductivity T / B, the largest height corrected for\n"
         "                 the finite thickness and the average saturated thickness\n"
         "                 of the correction, noted where it is beyond its range\n"
         "  --conductivity K  with --thickness: each pit's hydraulic conductivity\n"
         "                 (ft/day, or m/day); K x B must be the run file's T\n"
         "  --help         show this help and exit\n"
         "The report is dated by SOURCE_DATE_EPOCH when it is set, else by the clock.\n"
         "Nothing is written unless the whole report can be; status 0 when it was\n"
         "written, 1 when a run file is refused or the report cannot be written,\n"
         "2 for a wrong command line.\n";
}

std::string ReportDate(const char* sourceDateEpoch, std::time_t now) {
  std::time_t when = now;
  if (sourceDateEpoch != nullptr) {
    const std::string text = sourceDateEpoch;
    long long seconds = 0;
    // Does not depend on the locale and skips no leading spaces, so " 86400" is refused.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The pointer test refuses text after the number, such as "86400s", and the error code a
    // number too large for a long long.
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() || seconds < 0) {
      throw ReportUsageError("SOURCE_DATE_EPOCH must be a number of seconds since 1970, not '" + text + "'");
    }
    when = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  char date[32] = "";
  // In UTC, so one value of the variable gives one date in any time zone: 86400 is 1970-01-02.
  // gmtime_r fails for a year that does not fit its structure.
  if (gmtime_r(&when, &utc) == nullptr || std::strftime(date, sizeof date, "%Y-%m-%d", &utc) == 0) {
    throw ReportUsageError("the date of the report cannot be written");
  }
  return date;
}

ReportDocument ReportDocumentOf(const std::vector<ReportRun>& runs, const ReportRequest& request,
                                const std::string& date) {
  const ReportUnits units{request.metric};
  ReportDocument document;
  std::string names;
  for (const ReportRun& run : runs) names += (names.empty() ? "" : ", ") + run.name;
  document.title = request.title.empty() ? "Groundwater mound report: " + names : request.title;
  document.titleLines = {"Runs: " + names, "Date of the report: " + date + "    Program: moundex " MOUNDEX_VERSION,
                         std::string("Units: ") + units.name() + "; times in days"};
  std::vector<ReportBlock>& blocks = document.blocks;
  std::vector<std::string> warnings;

  // Worked out once for each run, in the order of the runs, because the inputs and the summary
  // both show it and must show the same numbers.
  std::vector<ReportCorrection> corrections;
  for (std::size_t n = 0; n < runs.size(); ++n) corrections.push_back(CorrectionOf(runs[n], request, n));

  blocks.push_back(Block(ReportBlock::Kind::Heading, "1. Inputs"));
  for (std::size_t n = 0; n < runs.size(); ++n) InputBlocks(blocks, runs[n], corrections[n], units);

  blocks.push_back(Block(ReportBlock::Kind::Heading, "2. Profile"));
  const bool anyProfile =
      std::any_of(runs.begin(), runs.end(), [](const ReportRun& run) { return !run.profile.empty(); });
  // One run with a profile is enough for the figure, and all the runs are handed to it together.
  if (anyProfile) {
    ReportBlock figure;
    figure.kind = ReportBlock::Kind::Figure;
    figure.figure = ProfileFigureOf(runs, units);
    blocks.push_back(figure);
  } else {
    blocks.push_back(Block(ReportBlock::Kind::Text, "No run stored a profile (MOUND PROFILE is NO): there is no figure."));
  }
  for (const ReportRun& run : runs) {
    // Put beside the figure, where the early end of the curves is seen; for a pit SummaryBlocks
    // words it again for the notes.
    if (run.surfaceDay) {
      blocks.push_back(Block(ReportBlock::Kind::Warning,
                             "Run " + run.name + ": the mound reached the ground surface by day " +
                                 InputNumber(*run.surfaceDay) + "; the run stopped computing there."));
    }
  }

  blocks.push_back(Block(ReportBlock::Kind::Heading, "3. Tables"));
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const ReportRun& run = runs[n];
    // With a single run the tables can belong to no other, and the line is left out.
    if (runs.size() > 1) blocks.push_back(Block(ReportBlock::Kind::Text, "Run " + run.name + "."));
    HeightTables(blocks, run, units);
    // The two calls add to `warnings` in this order, so the notes list a run's stream warnings
    // before those on its heights, and one run's before the next one's.
    StreamTables(blocks, run, units, warnings);
    SummaryBlocks(blocks, run, corrections[n], units, warnings);
  }

  blocks.push_back(Block(ReportBlock::Kind::Heading, "4. Notes"));
  blocks.push_back(Block(
      ReportBlock::Kind::Text,
      "The written method computes the mound of a recharge pit (Hantush's rectangle) and the drawdown of a well "
      "(Theis) from closed-form approximations of fixed cost: the error function of Abramowitz and Stegun 7.1.26, "
      "the well function of 5.1.53 and 5.1.56, and a six-point Gauss-Legendre rule inside the rectangle function; "
      "a stream or impermeable boundary is an image source, and the end of the period a source of opposite sign."));
  blocks.push_back(Block(
      ReportBlock::Kind::Text,
      "Where it errs: well drawdowns are good to about 7 significant figures; mound heights under and near the "
      "pit to 4 or 5, but the error grows with distance from the basin (0.2% to 0.6% at 1000 ft, more at early "
      "times), and a pit's value above twice what its mound can reach is stored as 0. The stream table's total "
      "discharge is a trapezoid sum over its few stations and is typically 8% to 9% too large against the "
      "discharge along the whole stream. The accurate values beside the written ones are computed to near double "
      "precision from the same sources and images."));
  // Can be decided only now, after the loop over the runs has collected the warnings.
  if (warnings.empty()) {
    blocks.push_back(Block(ReportBlock::Kind::Text, "No warning applies to these runs."));
  } else {
    for (const std::string& warning : warnings) blocks.push_back(Block(ReportBlock::Kind::Warning, warning));
  }

  for (const ReportRun& run : runs) {
    ReportBlock map;
    map.kind = ReportBlock::Kind::MapPage;
    // The map's time is always named, but called the last computed one only when the run stopped
    // early at the surface.
    map.text = "Plan map of run " + run.name + " at " + Days(run.mapTime) +
               (run.surfaceDay ? ", its last computed time" : "");
    map.png = run.mapPng;
    blocks.push_back(map);
  }
  return document;
}

void CheckReportAquifer(const std::vector<ReportRun>& runs, const ReportRequest& request) {
  const ReportUnits units{request.metric};
  // Without --thickness the list is empty and nothing is checked. Otherwise AquiferValues has made
  // it as long as the list of run files, so thickness n belongs to run n.
  for (std::size_t n = 0; n < runs.size() && n < request.initialThickness.size(); ++n) {
    const ReportRun& r = runs[n];
    if (r.run.sourceKind == DischargeWell) {
      throw ReportUsageError("option --thickness: the initial saturated thickness is not a parameter of a discharge "
                             "well, and " + RunNamed(r) + " is one");
    }
    // With a thickness alone, K is worked out from T and cannot disagree with it.
    if (n >= request.conductivity.size()) continue;
    const double product = request.conductivity[n] * request.initialThickness[n];
    // Two finite values can still overflow when multiplied, as 1e200 x 1e200 does.
    if (!std::isfinite(product)) {
      throw ReportUsageError("option --conductivity: K times the thickness of " + RunNamed(r) +
                             " is beyond the range of numbers");
    }
    // Both sides are in feet here, whatever the report's units: K = 200 with hi = 50 makes 10000,
    // which may differ from the stored 10000 by 1e-11 at most. The message converts them to the
    // units the user typed.
    if (!AgreesWithRunFile(product, r.run.transmissivity)) {
      const Units shown{request.metric, PumpingUnit::LitresPerSecond};
      throw ReportUsageError("option --conductivity: K x hi of " + RunNamed(r) + " is " +
                             NumberInUnits(Quantity::AreaRate, shown, product) + " " + units.area() +
                             ", not the run file's TRANSMISSIVITY of " +
                             NumberInUnits(Quantity::AreaRate, shown, r.run.transmissivity) + " " + units.area());
    }
  }
}

void WriteReport(const ReportRequest& request) {
  // Settled before any run is read, so a wrong SOURCE_DATE_EPOCH is reported without that work.
  const std::string date = ReportDate(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr));
  std::vector<ReportRun> runs;
  try {
    for (const std::string& file : request.runFiles) runs.push_back(ReadReportRun(file, true));
  } catch (const ExportRefused& refused) {
    throw ReportUsageError(refused.what());  // bad input, as a wrong command line is
  }
  // Needs the runs, whose source kind and transmissivity come from their files, and so cannot be
  // part of parsing the arguments.
  CheckReportAquifer(runs, request);
  // The whole PDF is made in memory before the output is touched, so a failure in reading,
  // checking or drawing leaves a file already there as it was.
  const std::string pdf = DrawReportLoadingModule(ReportDocumentOf(runs, request, date));
  WriteExportOutputs({{request.pdfFile, pdf, "the report"}});
}

}  // namespace moundex
