#include "moundex/commands/case_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "moundex/commands/csv_text.h"
#include "moundex/params/parameter_rules.h"

namespace moundex {

namespace {

enum class Applies { Always, Pit, Well, Stream, Boundary };

// Whether a cell is tested as the parameter screen's editor of its field tests a
// typed value, or left to the checks before a run.
enum class Tested { AsOnTheScreen, ByTheChecks };

struct Column {
  const char* name;
  double RunParameters::*number;  // or
  std::string RunParameters::*flag;
  Applies applies;
  Tested tested = Tested::AsOnTheScreen;
};

// In the order of the parameter screen's items.
const Column Columns[] = {
    {"RECHARGE RATE (FT/DAY)", &RunParameters::rechargeRate, nullptr, Applies::Pit},
    {"DISCHARGE RATE (GPM)", &RunParameters::dischargeRate, nullptr, Applies::Well},
    {"TRANSMISSIVITY (SQ.FT/DAY)", &RunParameters::transmissivity, nullptr, Applies::Always},
    {"SPECIFIC YIELD", &RunParameters::specificYield, nullptr, Applies::Always},
    {"BEGINNING TIME (DAYS)", &RunParameters::beginningTime, nullptr, Applies::Always},
    {"FINAL TIME (DAYS)", &RunParameters::finalTime, nullptr, Applies::Always},
    {"TIME INCREMENT (DAYS)", &RunParameters::timeIncrement, nullptr, Applies::Always},
    {"TIME OF CUT OFF (DAYS)", &RunParameters::periodEnd, nullptr, Applies::Always},
    {"BEGINNING DISTANCE (FT)", &RunParameters::beginningDistance, nullptr, Applies::Always},
    // 0 runs the profile up to the stream or boundary, as a run file may ask,
    // although the editor refuses it; the checks refuse it without one.
    {"FINAL DISTANCE (FT)", &RunParameters::finalDistance, nullptr, Applies::Always, Tested::ByTheChecks},
    {"DISTANCE INCREMENT (FT)", &RunParameters::distanceIncrement, nullptr, Applies::Always},
    {"DEPTH (FT)", &RunParameters::depthOrThickness, nullptr, Applies::Pit},
    {"SATURATED THICKNESS (FT)", &RunParameters::depthOrThickness, nullptr, Applies::Well},
    {"ANGLE (DEGREES)", &RunParameters::angle, nullptr, Applies::Always},
    {"STREAM DISTANCE (FT)", &RunParameters::siteDistance, nullptr, Applies::Stream},
    {"BOUNDARY DISTANCE (FT)", &RunParameters::siteDistance, nullptr, Applies::Boundary},
    {"MOUND PROFILE", nullptr, &RunParameters::calculateMoundProfile, Applies::Stream},
    {"STREAM DISCHARGE", nullptr, &RunParameters::calculateStreamDischarge, Applies::Stream},
    {"WIDTH (FT)", &RunParameters::basinWidth, nullptr, Applies::Pit},
    {"LENGTH (FT)", &RunParameters::basinLength, nullptr, Applies::Pit},
};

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

bool IsEmptyRecord(const CsvRecord& record) {
  return std::all_of(record.cells.begin(), record.cells.end(),
                     [](const std::string& cell) { return Trimmed(cell).empty(); });
}

// A decimal number with "." whatever the locale; nothing for any other text.
std::optional<double> NumberIn(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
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

// Why the editor of the column's field would refuse the value, or "".
std::string EditorRefusal(const Column& column, double value, const RunParameters& run) {
  if (column.tested == Tested::ByTheChecks) return "";
  const ParameterTest test = TestOf(column.number);
  if (PassesTest(test, value, run)) return "";
  const std::string name = column.name;
  switch (test) {
    case ParameterTest::None:
      return "";
    case ParameterTest::Positive:
      return name + " must be more than 0";
    case ParameterTest::AboveOneFoot:
      return name + " must be more than 1";
    case ParameterTest::SpecificYieldRange:
      return name + " must be more than 0 and less than 1";
    case ParameterTest::AngleRange:
      return name + " must be between -90 and 90";
    case ParameterTest::AlwaysZero:
      return name + " is always 0";
    case ParameterTest::BeyondHalfLength:
      return name + " must be more than half the basin length (" + ExactNumber(run.basinLength / 2) + ")";
  }
  return "";
}

// The records of a text one at a time, so that a table keeps only the rows
// it needs; every bound is checked before a record grows past it.
class CsvRecordReader {
 public:
  explicit CsvRecordReader(std::string_view text) : text_(text) {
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
        if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n') {
          throw CaseTableError("row " + std::to_string(record.row) + ": text after the closing quote of a cell");
        }
        continue;
      }
      if (c == ',') {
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
  std::size_t at_ = 0;
  std::size_t start_ = 0;
  int row_ = 0;
};

CaseHeader ReadHeader(const CsvRecord& record) {
  CaseHeader header;
  header.width = record.cells.size();
  std::vector<std::string> unknown;
  std::set<std::string> seen;
  for (std::size_t at = 0; at < record.cells.size(); ++at) {
    const std::string name = Upper(Trimmed(record.cells[at]));
    const int place = static_cast<int>(at);
    if (!seen.insert(name).second) {
      throw CaseTableError("the column '" + EchoedCell(Trimmed(record.cells[at])) + "' is given twice");
    }
    if (name == Upper(NameColumn)) {
      header.nameAt = place;
    } else if (name == SourceColumn) {
      header.sourceAt = place;
    } else if (name == SiteColumn) {
      header.siteAt = place;
    } else {
      const Column* found = std::find_if(std::begin(Columns), std::end(Columns),
                                         [&](const Column& column) { return name == column.name; });
      if (found == std::end(Columns)) {
        unknown.push_back("'" + EchoedCell(Trimmed(record.cells[at])) + "'");
      } else {
        header.columns.emplace_back(static_cast<int>(found - std::begin(Columns)), place);
      }
    }
  }
  if (!unknown.empty()) {
    // A header of many columns is named by its first few.
    constexpr std::size_t MostNamed = 5;
    std::string list;
    for (std::size_t n = 0; n < unknown.size() && n < MostNamed; ++n) list += (n == 0 ? "" : ", ") + unknown[n];
    if (unknown.size() > MostNamed) list += " and " + std::to_string(unknown.size() - MostNamed) + " more";
    throw CaseTableError(std::string(unknown.size() == 1 ? "unknown column " : "unknown columns ") + list +
                         " (the columns are name, SOURCE, SITE and the parameter names of moundex export --csv)");
  }
  if (header.sourceAt < 0 || header.siteAt < 0) {
    throw CaseTableError("the table needs the columns SOURCE and SITE");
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

// The run of one row, or the reason it is refused in case.refusal.
void ReadRun(const CaseHeader& header, const CsvRecord& record, BatchCase& c) {
  if (record.cellCount > header.width) {
    c.refusal =
        "the row has " + std::to_string(record.cellCount) + " cells, the header " + std::to_string(header.width);
    return;
  }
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
  for (const auto& [index, at] : header.columns) {
    const Column* column = &Columns[index];
    const std::string_view cell = Trimmed(CellAt(record, at));
    if (cell.empty()) continue;
    if (!AppliesTo(column->applies, run)) {
      c.refusal = std::string(column->name) + " is not a parameter of " + NotHavingIt(column->applies);
      return;
    }
    if (column->flag != nullptr) {
      const std::string flag = Upper(cell);
      if (!IsFlagValue(flag)) {
        c.refusal = std::string(column->name) + " must be YES or NO";
        return;
      }
      run.*column->flag = flag;
      continue;
    }
    const std::optional<double> value = NumberIn(cell);
    if (!value) {
      c.refusal = std::string(column->name) + " '" + EchoedCell(cell) + "' is not a number";
      return;
    }
    run.*column->number = *value;
  }
  // The editors' tests, once every cell is in: the stream distance is compared
  // with the length of the row's own basin.
  for (const auto& [index, at] : header.columns) {
    const Column& column = Columns[index];
    if (Trimmed(CellAt(record, at)).empty() || column.number == nullptr) continue;
    c.refusal = EditorRefusal(column, run.*column.number, run);
    if (!c.refusal.empty()) return;
  }
  // The parameter screen takes a pit's width of exactly 1 ft for a well's and
  // puts 200 by 200 in its place: the run asked for could not be made there.
  if (PitWidthTakenForWell(run)) {
    c.refusal = "WIDTH (FT) 1 is taken by the parameter screen as a well's, and replaced by 200 by 200";
  }
}

}  // namespace

std::vector<CsvRecord> ReadCsvRecords(std::string_view text) {
  std::vector<CsvRecord> records;
  CsvRecordReader reader(text);
  for (CsvRecord record; reader.Next(record);) records.push_back(std::move(record));
  return records;
}

std::vector<std::string> CaseColumnNames() {
  std::vector<std::string> names = {NameColumn, SourceColumn, SiteColumn};
  for (const Column& column : Columns) names.emplace_back(column.name);
  return names;
}

std::vector<std::string> CaseCells(const RunParameters& run) {
  std::vector<std::string> cells;
  cells.emplace_back(run.sourceKind == DischargeWell ? "DISCHARGE WELL" : "RECHARGE PIT");
  cells.emplace_back(SiteOptionName(run.siteOption));
  for (const Column& column : Columns) {
    if (!AppliesTo(column.applies, run)) {
      cells.emplace_back();
    } else if (column.flag != nullptr) {
      cells.push_back(run.*column.flag);
    } else {
      cells.push_back(ExactNumber(run.*column.number));
    }
  }
  return cells;
}

CaseTable ReadCaseTable(std::string_view text) {
  CsvRecordReader reader(text);
  CsvRecord record;
  if (!reader.Next(record) || IsEmptyRecord(record)) throw CaseTableError("the table has no header row");
  CaseTable table;
  table.header = ReadHeader(record);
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
