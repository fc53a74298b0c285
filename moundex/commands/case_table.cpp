#include "moundex/commands/case_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "moundex/commands/csv_text.h"
#include "moundex/commands/units.h"
#include "moundex/params/parameter_rules.h"

namespace moundex {

namespace {

enum class Applies { Always, Pit, Well, Stream, Boundary };

// Whether a cell is tested as the parameter screen's editor of its field tests a
// typed value, or left to the checks before a run.
enum class Tested { AsOnTheScreen, ByTheChecks };

// A column of the aquifer given by its conductivity: not a field of the run.
enum class Aquifer { None, Conductivity, InitialThickness };

struct Column {
  const char* name;  // as moundex export --csv names the parameter, in the program's units
  double RunParameters::*number = nullptr;  // or
  std::string RunParameters::*flag = nullptr;
  Applies applies = Applies::Always;
  Tested tested = Tested::AsOnTheScreen;
  // The labels of the parameter screen's list that are taken for it too.
  const char* labels[2] = {nullptr, nullptr};
  Aquifer aquifer = Aquifer::None;
};

// In the order of the parameter screen's items; the two columns of a
// conductivity last, so that a table without one keeps its outputs.
const Column Columns[] = {
    {"RECHARGE RATE (FT/DAY)", &RunParameters::rechargeRate, nullptr, Applies::Pit, Tested::AsOnTheScreen,
     {"RECHARGE RATE (ft./day)"}},
    {"DISCHARGE RATE (GPM)", &RunParameters::dischargeRate, nullptr, Applies::Well, Tested::AsOnTheScreen,
     {"DISCHARGE RATE (gpm)"}},
    {"TRANSMISSIVITY (SQ.FT/DAY)", &RunParameters::transmissivity, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"TRANSMISSIVITY (sq. ft./day)"}},
    {"SPECIFIC YIELD", &RunParameters::specificYield, nullptr, Applies::Always},
    {"BEGINNING TIME (DAYS)", &RunParameters::beginningTime, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"BEGINNING TIME"}},
    {"FINAL TIME (DAYS)", &RunParameters::finalTime, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"FINAL TIME (days)"}},
    {"TIME INCREMENT (DAYS)", &RunParameters::timeIncrement, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"TIME INCREMENT (days)"}},
    {"TIME OF CUT OFF (DAYS)", &RunParameters::periodEnd, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"END OF RECHARGE PERIOD (days)", "END OF DISCHARGE PERIOD"}},
    {"BEGINNING DISTANCE (FT)", &RunParameters::beginningDistance, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"BEGINNING DISTANCE (ft.)"}},
    // 0 runs the profile up to the stream or boundary, as a run file may ask,
    // although the editor refuses it; the checks refuse it without one.
    {"FINAL DISTANCE (FT)", &RunParameters::finalDistance, nullptr, Applies::Always, Tested::ByTheChecks,
     {"FINAL DISTANCE (ft.)"}},
    {"DISTANCE INCREMENT (FT)", &RunParameters::distanceIncrement, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"DISTANCE INCREMENT (ft.)"}},
    {"DEPTH (FT)", &RunParameters::depthOrThickness, nullptr, Applies::Pit, Tested::AsOnTheScreen,
     {"DEPTH TO WATER (ft.)"}},
    {"SATURATED THICKNESS (FT)", &RunParameters::depthOrThickness, nullptr, Applies::Well, Tested::AsOnTheScreen,
     {"SATURATED THICKNESS (ft.)"}},
    {"ANGLE (DEGREES)", &RunParameters::angle, nullptr, Applies::Always, Tested::AsOnTheScreen,
     {"ANGLE FROM X- AXIS (deg.)"}},
    {"STREAM DISTANCE (FT)", &RunParameters::siteDistance, nullptr, Applies::Stream, Tested::AsOnTheScreen,
     {"DISTANCE TO STREAM (ft.)"}},
    {"BOUNDARY DISTANCE (FT)", &RunParameters::siteDistance, nullptr, Applies::Boundary, Tested::AsOnTheScreen,
     {"DISTANCE TO BOUNDARY (ft.)"}},
    {"MOUND PROFILE", nullptr, &RunParameters::calculateMoundProfile, Applies::Stream, Tested::AsOnTheScreen,
     {"CALCULATE MOUND PROFILE"}},
    {"STREAM DISCHARGE", nullptr, &RunParameters::calculateStreamDischarge, Applies::Stream, Tested::AsOnTheScreen,
     {"CALCULATE DISCHARGE TO STREAM"}},
    {"WIDTH (FT)", &RunParameters::basinWidth, nullptr, Applies::Pit, Tested::AsOnTheScreen, {"BASIN WIDTH (ft.)"}},
    {"LENGTH (FT)", &RunParameters::basinLength, nullptr, Applies::Pit, Tested::AsOnTheScreen, {"BASIN LENGTH (ft.)"}},
    {"HYDRAULIC CONDUCTIVITY (FT/DAY)", nullptr, nullptr, Applies::Always, Tested::AsOnTheScreen, {},
     Aquifer::Conductivity},
    {"INITIAL SATURATED THICKNESS (FT)", nullptr, nullptr, Applies::Pit, Tested::AsOnTheScreen, {},
     Aquifer::InitialThickness},
};

constexpr std::size_t ColumnCount = std::size(Columns);
// The columns of a table without a conductivity.
constexpr std::size_t RunColumnCount = ColumnCount - 2;
constexpr int TransmissivityColumn = 2;
constexpr int ConductivityColumn = static_cast<int>(ColumnCount) - 2;
constexpr int InitialThicknessColumn = static_cast<int>(ColumnCount) - 1;

constexpr const char* NameColumn = "name";
constexpr const char* SourceColumn = "SOURCE";
constexpr const char* SiteColumn = "SITE";

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A column name as it is compared: upper case, without spaces, tabs or full
// stops, so that "sq. ft./day" is "SQ.FT/DAY" and "ft." is "FT".
std::string Comparable(std::string_view name) {
  std::string kept;
  for (const char c : Upper(name)) {
    if (c != ' ' && c != '\t' && c != '.') kept += c;
  }
  return kept;
}

// The name without its unit in parentheses at the end.
std::string_view BaseOf(std::string_view name) {
  if (!name.empty() && name.back() == ')') {
    const std::size_t open = name.rfind('(');
    if (open != std::string_view::npos) return Trimmed(name.substr(0, open));
  }
  return name;
}

Quantity QuantityOf(const Column& column) { return QuantityOfName(column.name); }

// The name of a column in the table's units.
std::string NameIn(const Column& column, Units units) { return NameInUnits(column.name, units); }

// One way of naming a column: the name in feet or in metres, a screen label,
// or a label's words with a metric unit.
struct Spelling {
  std::string comparable;
  int column;
  bool metric;
  PumpingUnit pumping;
  std::string shown;  // the name of the column in the units of the spelling
};

std::vector<Spelling> MakeSpellings() {
  std::vector<Spelling> spellings;
  for (std::size_t n = 0; n < ColumnCount; ++n) {
    const Column& column = Columns[n];
    const int index = static_cast<int>(n);
    std::vector<std::string_view> bases = {BaseOf(column.name)};
    spellings.push_back({Comparable(column.name), index, false, PumpingUnit::LitresPerSecond, column.name});
    for (const char* label : column.labels) {
      if (label == nullptr) continue;
      spellings.push_back({Comparable(label), index, false, PumpingUnit::LitresPerSecond, column.name});
      bases.push_back(BaseOf(label));
    }
    if (QuantityOf(column) == Quantity::Plain) continue;
    for (const PumpingUnit pumping : {PumpingUnit::LitresPerSecond, PumpingUnit::CubicMetresPerDay}) {
      if (pumping == PumpingUnit::CubicMetresPerDay && QuantityOf(column) != Quantity::PumpingRate) continue;
      const std::string metricName = NameIn(column, Units{true, pumping});
      const std::string_view unit = std::string_view(metricName).substr(BaseOf(metricName).size());
      for (const std::string_view base : bases) {
        spellings.push_back({Comparable(std::string(base) + std::string(unit)), index, true, pumping, metricName});
      }
    }
  }
  return spellings;
}

const std::vector<Spelling>& Spellings() {
  static const std::vector<Spelling> spellings = MakeSpellings();
  return spellings;
}

const Spelling* SpellingNamed(std::string_view name) {
  const std::string comparable = Comparable(name);
  for (const Spelling& spelling : Spellings()) {
    if (spelling.comparable == comparable) return &spelling;
  }
  return nullptr;
}

// Edits (a character put in, left out, changed, or two swapped) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// What an unknown column may have meant: its words without a unit, or a name
// a slip of the keyboard away; empty when nothing is near.
std::string HintFor(std::string_view typed) {
  const std::string comparable = Comparable(typed);
  if (comparable.size() > 200) return "";
  std::vector<std::string> withUnits;
  for (const Spelling& spelling : Spellings()) {
    if (Comparable(BaseOf(spelling.shown)) == comparable || Comparable(BaseOf(Columns[spelling.column].name)) == comparable) {
      if (std::find(withUnits.begin(), withUnits.end(), spelling.shown) == withUnits.end()) {
        withUnits.push_back(spelling.shown);
      }
    }
  }
  if (!withUnits.empty()) {
    std::string names;
    for (std::size_t n = 0; n < withUnits.size(); ++n) {
      names += (n == 0 ? "" : n + 1 == withUnits.size() ? " or " : ", ") + withUnits[n];
    }
    return "it needs its unit: " + names;
  }
  // A slip of one character in a short name, two in a longer one.
  const std::size_t allowed = comparable.size() >= 8 ? 2 : comparable.size() >= 4 ? 1 : 0;
  const Spelling* nearest = nullptr;
  std::size_t best = allowed + 1;
  for (const Spelling& spelling : Spellings()) {
    const std::size_t distance = EditDistance(comparable, spelling.comparable);
    if (distance < best) {
      best = distance;
      nearest = &spelling;
    }
  }
  return nearest != nullptr ? "the nearest is " + nearest->shown : "";
}

// Every name of a parameter column in feet, as the message of an unknown
// column lists them.
std::string ColumnList() {
  std::string list = std::string(NameColumn) + ", " + SourceColumn + ", " + SiteColumn;
  for (const Column& column : Columns) list += std::string(", ") + column.name;
  return list;
}

bool IsEmptyRecord(const CsvRecord& record) {
  return std::all_of(record.cells.begin(), record.cells.end(),
                     [](const std::string& cell) { return Trimmed(cell).empty(); });
}


bool AppliesTo(Applies applies, const RunParameters& run) {
  switch (applies) {
    case Applies::Always:
      return true;
    case Applies::Pit:
      return run.sourceKind == RechargePit;
    case Applies::Well:
      return run.sourceKind == DischargeWell;
    case Applies::Stream:
      return run.siteOption == StreamInVicinity;
    case Applies::Boundary:
      return run.siteOption == ImpermeableBoundary;
  }
  return false;
}

const char* NotHavingIt(Applies applies) {
  switch (applies) {
    case Applies::Pit:
      return "a discharge well";
    case Applies::Well:
      return "a recharge pit";
    case Applies::Stream:
      return "a run without a stream";
    default:
      return "a run without an impermeable boundary";
  }
}

// Why the editor of the column's field would refuse the value, or "". The
// names and numbers are in the table's units.
std::string EditorRefusal(const Column& column, double value, const RunParameters& run, Units units) {
  if (column.tested == Tested::ByTheChecks) return "";
  const ParameterTest test = TestOf(column.number);
  if (PassesTest(test, value, run)) return "";
  const std::string name = NameIn(column, units);
  switch (test) {
    case ParameterTest::None:
      return "";
    case ParameterTest::Positive:
      return name + " must be more than 0";
    case ParameterTest::AboveOneFoot:
      return name + " must be more than " + NumberInUnits(Quantity::Length, units, 1);
    case ParameterTest::SpecificYieldRange:
      return name + " must be more than 0 and less than 1";
    case ParameterTest::AngleRange:
      return name + " must be between -90 and 90";
    case ParameterTest::AlwaysZero:
      return name + " is always 0";
    case ParameterTest::BeyondHalfLength:
      return name + " must be more than half the basin length (" +
             NumberInUnits(Quantity::Length, units, run.basinLength / 2) + ")";
  }
  return "";
}

// The records of a text one at a time, so that a table keeps only the rows
// it needs; every bound is checked before a record grows past it.
class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char separator) : text_(text), separator_(separator) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }

  // The next record, its cells unquoted; false at the end of the text.
  bool Next(CsvRecord& record) {
    if (at_ >= text_.size()) return false;
    record = CsvRecord{};
    record.row = ++row_;
    if (row_ > MostCaseTableRows) {
      throw CaseTableError("the table has more than " + std::to_string(MostCaseTableRows) +
                           " rows, the most a table may hold");
    }
    start_ = at_;
    std::string cell;
    bool cellQuoted = false;
    const auto endCell = [&] {
      record.cells.push_back(std::move(cell));
      cell.clear();
      cellQuoted = false;
    };
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"' && cell.empty() && !cellQuoted) {
        // A quoted cell: up to the quote that is not doubled.
        ++at_;
        for (;;) {
          if (at_ >= text_.size()) {
            throw CaseTableError("row " + std::to_string(record.row) + ": a quoted cell is not closed");
          }
          CheckLength(record.row);
          if (text_[at_] == '"') {
            if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
              cell += '"';
              at_ += 2;
              continue;
            }
            ++at_;
            break;
          }
          cell += text_[at_++];
        }
        cellQuoted = true;
        if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\r' && text_[at_] != '\n') {
          throw CaseTableError("row " + std::to_string(record.row) + ": text after the closing quote of a cell");
        }
        continue;
      }
      if (c == separator_) {
        CheckLength(record.row);
        endCell();
        ++at_;
      } else if (c == '\r' || c == '\n') {
        at_ += c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
        endCell();
        record.cellCount = record.cells.size();
        return true;
      } else if (cellQuoted) {
        throw CaseTableError("row " + std::to_string(record.row) + ": text after the closing quote of a cell");
      } else {
        CheckLength(record.row);
        cell += c;
        ++at_;
      }
    }
    // A last record without its line end.
    if (!cell.empty() || cellQuoted || !record.cells.empty()) {
      endCell();
      record.cellCount = record.cells.size();
      return true;
    }
    return false;
  }

 private:
  // Before one more byte of the row (its line end aside) is taken.
  void CheckLength(int row) const {
    if (at_ - start_ >= LongestCaseRowBytes) {
      throw CaseTableError("row " + std::to_string(row) + " is longer than " +
                           std::to_string(LongestCaseRowBytes >> 20) + " MiB, the most a row may hold");
    }
  }

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  std::size_t start_ = 0;
  int row_ = 0;
};

// The message for the unknown columns of a header: each with what it may have
// meant, then the list of names when one of them is near none.
std::string UnknownColumnsMessage(const std::vector<std::string>& unknown) {
  // A header of many columns is named by its first few.
  constexpr std::size_t MostNamed = 5;
  std::string list;
  bool unexplained = false;
  for (std::size_t n = 0; n < unknown.size() && n < MostNamed; ++n) {
    const std::string hint = HintFor(unknown[n]);
    unexplained = unexplained || hint.empty();
    list += (n == 0 ? "'" : ", '") + EchoedCell(unknown[n]) + "'" + (hint.empty() ? "" : " (" + hint + ")");
  }
  if (unknown.size() > MostNamed) list += " and " + std::to_string(unknown.size() - MostNamed) + " more";
  return std::string(unknown.size() == 1 ? "unknown column " : "unknown columns ") + list +
         (unexplained ? "; the columns are " + ColumnList() + ", in any case, in metres too" : std::string()) +
         " (moundex batch --help lists every name)";
}

CaseHeader ReadHeader(const CsvRecord& record, char separator) {
  CaseHeader header;
  header.width = record.cells.size();
  header.separator = separator;
  std::vector<std::string> unknown;
  std::set<std::string> seen;
  // The first column in feet and in metres, and where each parameter is named.
  std::string inFeet;
  std::string inMetres;
  std::vector<std::string> given(ColumnCount);
  for (std::size_t at = 0; at < record.cells.size(); ++at) {
    const std::string_view typed = Trimmed(record.cells[at]);
    const std::string name = Upper(typed);
    const int place = static_cast<int>(at);
    if (!seen.insert(name).second) {
      throw CaseTableError("the column '" + EchoedCell(typed) + "' is given twice");
    }
    if (name == Upper(NameColumn)) {
      header.nameAt = place;
    } else if (name == SourceColumn) {
      header.sourceAt = place;
    } else if (name == SiteColumn) {
      header.siteAt = place;
    } else if (const Spelling* spelling = SpellingNamed(typed); spelling == nullptr) {
      unknown.emplace_back(typed);
    } else {
      std::string& earlier = given[static_cast<std::size_t>(spelling->column)];
      if (!earlier.empty()) {
        throw CaseTableError("the column '" + EchoedCell(typed) + "' is given twice (also as '" + EchoedCell(earlier) +
                             "')");
      }
      earlier = std::string(typed);
      if (QuantityOf(Columns[spelling->column]) != Quantity::Plain) {
        std::string& first = spelling->metric ? inMetres : inFeet;
        if (first.empty()) first = std::string(typed);
      }
      if (spelling->metric) header.form.units.metric = true;
      if (spelling->metric && QuantityOf(Columns[spelling->column]) == Quantity::PumpingRate) {
        header.form.units.pumping = spelling->pumping;
      }
      if (Columns[spelling->column].aquifer == Aquifer::Conductivity) header.form.conductivity = true;
      header.columns.push_back({spelling->column, place, spelling->metric});
    }
  }
  if (!unknown.empty() && unknown.size() == record.cells.size()) {
    throw CaseTableError("the first row names none of the columns: a table starts with a header row naming them, "
                         "such as SOURCE and SITE (moundex batch --help lists every name)");
  }
  if (!unknown.empty()) throw CaseTableError(UnknownColumnsMessage(unknown));
  if (header.sourceAt < 0 || header.siteAt < 0) {
    throw CaseTableError("the table needs the columns SOURCE and SITE");
  }
  // The outputs are written in the table's units: one table, one kind.
  if (!inFeet.empty() && !inMetres.empty()) {
    throw CaseTableError("the table gives '" + EchoedCell(inFeet) + "' in feet and '" + EchoedCell(inMetres) +
                         "' in metres: every column of a table is in feet or every one in metres");
  }
  return header;
}

// The cell in its place, or an empty one for a row that ends before it; the
// reference lives as long as the record.
const std::string& CellAt(const CsvRecord& record, int at) {
  static const std::string missing;
  return at >= 0 && static_cast<std::size_t>(at) < record.cells.size() ? record.cells[static_cast<std::size_t>(at)]
                                                                       : missing;
}

// The cell of one of the two aquifer columns in place, or 0.
double AquiferCell(const CaseHeader& header, const CsvRecord& record, int column) {
  for (const GivenColumn& given : header.columns) {
    if (given.parameter != column) continue;
    const std::optional<double> value = NumberIn(CellAt(record, given.place), header.separator);
    if (!value) return 0;
    return given.metric ? ToProgramUnit(QuantityOf(Columns[column]), header.form.units.pumping, *value) : *value;
  }
  return 0;
}

bool CellGiven(const CaseHeader& header, const CsvRecord& record, int column) {
  return std::any_of(header.columns.begin(), header.columns.end(), [&](const GivenColumn& given) {
    return given.parameter == column && !Trimmed(CellAt(record, given.place)).empty();
  });
}

// A transmissivity made from a conductivity: K times the thickness, the pit's
// initial saturated thickness or the well's saturated thickness.
std::string TransmissivityFromConductivity(const CaseHeader& header, const CsvRecord& record, BatchCase& c) {
  RunParameters& run = c.run;
  const Units units = header.form.units;
  const std::string conductivity = NameIn(Columns[ConductivityColumn], units);
  const std::string thickness = NameIn(Columns[InitialThicknessColumn], units);
  const bool kGiven = CellGiven(header, record, ConductivityColumn);
  const bool pit = run.sourceKind == RechargePit;
  const bool thicknessGiven = pit && CellGiven(header, record, InitialThicknessColumn);
  if (!kGiven) {
    if (thicknessGiven) return thickness + " goes with " + conductivity + ", which the row does not give";
    return "";
  }
  if (CellGiven(header, record, TransmissivityColumn)) {
    return "the row gives both " + NameIn(Columns[TransmissivityColumn], units) + " and " + conductivity +
           ": its transmissivity is one or the other";
  }
  if (pit && !thicknessGiven) return conductivity + " needs " + thickness + " for a recharge pit";
  c.aquifer.conductivity = AquiferCell(header, record, ConductivityColumn);
  if (!(c.aquifer.conductivity > 0)) return conductivity + " must be more than 0";
  if (pit) {
    c.aquifer.initialThickness = AquiferCell(header, record, InitialThicknessColumn);
    if (!(c.aquifer.initialThickness > 0)) return thickness + " must be more than 0";
  }
  run.transmissivity = c.aquifer.conductivity * (pit ? c.aquifer.initialThickness : run.depthOrThickness);
  if (!std::isfinite(run.transmissivity)) {
    return conductivity + " times the thickness is beyond the range of numbers";
  }
  return "";
}

// The run of one row, or the reason it is refused in case.refusal.
void ReadRun(const CaseHeader& header, const CsvRecord& record, BatchCase& c) {
  if (record.cellCount > header.width) {
    c.refusal =
        "the row has " + std::to_string(record.cellCount) + " cells, the header " + std::to_string(header.width);
    return;
  }
  const Units units = header.form.units;
  RunParameters& run = c.run;
  const std::string source = Upper(Trimmed(CellAt(record, header.sourceAt)));
  const std::string site = Upper(Trimmed(CellAt(record, header.siteAt)));
  if (source == "RECHARGE PIT") {
    run.sourceKind = RechargePit;
  } else if (source == "DISCHARGE WELL") {
    run.sourceKind = DischargeWell;
  } else {
    c.refusal = "SOURCE must be RECHARGE PIT or DISCHARGE WELL";
    return;
  }
  if (site == "STREAM IN VICINITY") {
    run.siteOption = StreamInVicinity;
  } else if (site == "NO STREAM IN VICINITY") {
    run.siteOption = NoStream;
  } else if (site == "IMPERMEABLE BOUNDARY") {
    run.siteOption = ImpermeableBoundary;
  } else {
    c.refusal = "SITE must be STREAM IN VICINITY, NO STREAM IN VICINITY or IMPERMEABLE BOUNDARY";
    return;
  }
  // The screen's defaults, the same for every source and site but for a well's
  // source of 1 ft by 1 ft.
  SetDefaults(run);
  if (run.sourceKind == DischargeWell) {
    run.basinWidth = 1;
    run.basinLength = 1;
  }
  for (const GivenColumn& given : header.columns) {
    const Column* column = &Columns[given.parameter];
    const std::string_view cell = Trimmed(CellAt(record, given.place));
    if (cell.empty()) continue;
    const std::string name = NameIn(*column, units);
    if (!AppliesTo(column->applies, run)) {
      c.refusal = name + " is not a parameter of " + NotHavingIt(column->applies);
      return;
    }
    if (column->flag != nullptr) {
      const std::string flag = Upper(cell);
      if (!IsFlagValue(flag)) {
        c.refusal = name + " must be YES or NO";
        return;
      }
      run.*column->flag = flag;
      continue;
    }
    const std::optional<double> value = NumberIn(cell, header.separator);
    if (!value) {
      c.refusal = name + " '" + EchoedCell(cell) + "' is not a number";
      if (header.separator == ';' && cell.find('.') != std::string_view::npos) {
        c.refusal += " (a table with ; between its cells writes its decimals with a comma, as 2,5)";
      }
      return;
    }
    const double inProgramUnits = given.metric ? ToProgramUnit(QuantityOf(*column), units.pumping, *value) : *value;
    if (!std::isfinite(inProgramUnits)) {
      c.refusal = name + " '" + EchoedCell(cell) + "' is beyond the range of numbers in feet";
      return;
    }
    if (column->number != nullptr) run.*column->number = inProgramUnits;
  }
  c.refusal = TransmissivityFromConductivity(header, record, c);
  if (!c.refusal.empty()) return;
  // The editors' tests, once every cell is in: the stream distance is compared
  // with the length of the row's own basin, a transmissivity made from a
  // conductivity is tested as typed.
  for (const GivenColumn& given : header.columns) {
    const Column& column = Columns[given.parameter];
    if (Trimmed(CellAt(record, given.place)).empty() || column.number == nullptr) continue;
    c.refusal = EditorRefusal(column, run.*column.number, run, units);
    if (!c.refusal.empty()) return;
  }
  // The parameter screen takes a pit's width of exactly 1 ft for a well's and
  // puts 200 by 200 in its place: the run asked for could not be made there.
  if (PitWidthTakenForWell(run)) {
    c.refusal = NameIn(Columns[RunColumnCount - 2], units) + " " + NumberInUnits(Quantity::Length, units, 1) +
                " is taken by the parameter screen as a well's, and replaced by 200 by 200";
  }
}

}  // namespace

// The other decimal mark is refused rather than guessed: "1.000" may be a
// thousand where "," is decimal.
std::optional<double> NumberIn(std::string_view text, char separator) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::string decimal(text);
  if (separator == ';') {
    if (decimal.find('.') != std::string::npos) return std::nullopt;
    std::replace(decimal.begin(), decimal.end(), ',', '.');
  }
  double value = 0;
  const auto read = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  if (decimal.empty() || read.ec != std::errc() || read.ptr != decimal.data() + decimal.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::vector<CsvRecord> ReadCsvRecords(std::string_view text, char separator) {
  std::vector<CsvRecord> records;
  CsvRecordReader reader(text, separator);
  for (CsvRecord record; reader.Next(record);) records.push_back(std::move(record));
  return records;
}

char CellSeparatorOf(std::string_view text) {
  bool quoted = false;
  bool semicolon = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '\r' || c == '\n')) {
      break;
    } else if (!quoted && c == ',') {
      return ',';
    } else if (!quoted && c == ';') {
      semicolon = true;
    }
  }
  return semicolon ? ';' : ',';
}

std::vector<std::string> CaseColumnNames(TableForm form) {
  std::vector<std::string> names = {NameColumn, SourceColumn, SiteColumn};
  const std::size_t count = form.conductivity ? ColumnCount : RunColumnCount;
  for (std::size_t n = 0; n < count; ++n) names.push_back(NameIn(Columns[n], form.units));
  return names;
}

std::string CaseColumnsHelp() {
  std::string text =
      "The columns of a table of runs, in its header row (any case and spacing; a\n"
      "missing column or an empty cell takes the parameter screen's default):\n"
      "  name, SOURCE (RECHARGE PIT, DISCHARGE WELL),\n"
      "  SITE (STREAM IN VICINITY, NO STREAM IN VICINITY, IMPERMEABLE BOUNDARY)\n";
  for (const Column& column : Columns) {
    std::vector<std::string> also;
    if (QuantityOf(column) != Quantity::Plain) {
      also.push_back(NameIn(column, Units{true, PumpingUnit::LitresPerSecond}));
      if (QuantityOf(column) == Quantity::PumpingRate) {
        also.push_back(NameIn(column, Units{true, PumpingUnit::CubicMetresPerDay}));
      }
    }
    for (const char* label : column.labels) {
      if (label != nullptr) also.emplace_back(label);
    }
    text += std::string("  ") + column.name;
    for (std::size_t n = 0; n < also.size(); ++n) text += (n == 0 ? "  or " : ", ") + also[n];
    text += "\n";
  }
  text +=
      "HYDRAULIC CONDUCTIVITY with INITIAL SATURATED THICKNESS (a well's is its\n"
      "SATURATED THICKNESS) stands for TRANSMISSIVITY, K times the thickness.\n"
      "A table is in feet or in metres (times in days), not both; a header with \";\"\n"
      "between its cells makes \",\" the decimal mark (2,5).\n";
  return text;
}

std::vector<std::string> CaseCells(const RunParameters& run, TableForm form, const AquiferThickness& aquifer) {
  std::vector<std::string> cells;
  cells.emplace_back(run.sourceKind == DischargeWell ? "DISCHARGE WELL" : "RECHARGE PIT");
  cells.emplace_back(SiteOptionName(run.siteOption));
  const std::size_t count = form.conductivity ? ColumnCount : RunColumnCount;
  for (std::size_t n = 0; n < count; ++n) {
    const Column& column = Columns[n];
    const Quantity quantity = QuantityOf(column);
    if (!AppliesTo(column.applies, run)) {
      cells.emplace_back();
    } else if (column.flag != nullptr) {
      cells.push_back(run.*column.flag);
    } else if (column.number != nullptr) {
      cells.push_back(NumberInUnits(quantity, form.units, run.*column.number));
    } else {
      const double value = column.aquifer == Aquifer::Conductivity ? aquifer.conductivity : aquifer.initialThickness;
      cells.push_back(value > 0 ? NumberInUnits(quantity, form.units, value) : std::string());
    }
  }
  return cells;
}

CaseTable ReadCaseTable(std::string_view text) {
  const char separator = CellSeparatorOf(text);
  CsvRecordReader reader(text, separator);
  CsvRecord record;
  if (!reader.Next(record) || IsEmptyRecord(record)) throw CaseTableError("the table has no header row");
  CaseTable table;
  table.header = ReadHeader(record, separator);
  while (reader.Next(record)) {
    if (IsEmptyRecord(record)) continue;
    // Cells beyond the header refuse the row; only their number is kept.
    if (record.cells.size() > table.header.width) {
      record.cells.resize(table.header.width);
      record.cells.shrink_to_fit();
    }
    table.rows.push_back(std::move(record));
  }
  return table;
}

BatchCase CaseNamed(const CaseTable& table, std::size_t n) {
  BatchCase c;
  c.row = table.rows[n].row;
  c.name = std::string(Trimmed(CellAt(table.rows[n], table.header.nameAt)));
  return c;
}

void ReadCaseRun(const CaseTable& table, std::size_t n, BatchCase& c) { ReadRun(table.header, table.rows[n], c); }

}  // namespace moundex
