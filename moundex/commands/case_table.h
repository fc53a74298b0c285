// The table of runs of moundex batch: CSV (RFC 4180, "." decimals, a UTF-8 BOM
// allowed), one run a row under a header row whose column names are the
// parameter names of moundex export --csv, plus "name"; or, as spreadsheets
// save it where the decimal mark is a comma, with ";" between cells and "2,5"
// in numbers. A column may be named in metres, or by the parameter screen's
// label, in any case and spacing.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moundex/commands/units.h"
#include "moundex/params/run_parameters.h"

namespace moundex {

// A table that cannot be read as a whole; its text says why and where.
class CaseTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bounds of a table, so that no table can take the memory of the machine:
// its size, its rows (the header and empty rows included) and the length of a
// row (its cells, quoted line ends included).
inline constexpr std::size_t LargestCaseTableBytes = std::size_t{64} << 20;
inline constexpr int MostCaseTableRows = 1000000;
inline constexpr std::size_t LongestCaseRowBytes = std::size_t{1} << 20;

struct CsvRecord {
  int row = 0;  // 1 for the first record (the header), as a spreadsheet numbers it
  std::vector<std::string> cells;
  // How many cells it had: more than cells.size() where those beyond the
  // header were dropped.
  std::size_t cellCount = 0;
};

// The records of the text, quoted cells unquoted; CR LF, LF or CR end a record,
// `separator` ends a cell. Throws CaseTableError for a quote left open, text
// after a closing quote, a row longer than LongestCaseRowBytes or more than
// MostCaseTableRows rows.
std::vector<CsvRecord> ReadCsvRecords(std::string_view text, char separator = ',');

// The mark between the cells of a table: ";" when its first line has one
// outside quotes and no ",", else ",".
char CellSeparatorOf(std::string_view text);

// A decimal number with "." whatever the locale, or with "," where `separator`
// is ";", leading and trailing blanks and a "+" allowed; nothing for any other
// text, or for a number beyond the range of numbers.
std::optional<double> NumberIn(std::string_view text, char separator);

// What a table's outputs are written in: its units, and whether it gives a
// conductivity (its summary and results then have the columns of the
// thickness correction).
struct TableForm {
  Units units;
  bool conductivity = false;
  bool operator==(const TableForm&) const = default;
};

// The names of the columns a table may have: name, SOURCE, SITE, then the
// parameters, in the table's units; with a conductivity, the conductivity and
// the initial saturated thickness after them.
std::vector<std::string> CaseColumnNames(TableForm form = {});

// The text of moundex batch --help that lists the columns: each name, its
// metric names and the screen's labels taken for it.
std::string CaseColumnsHelp();

// A pit's or well's aquifer given by its conductivity rather than its
// transmissivity (ft/day and ft; 0 when not given).
struct AquiferThickness {
  double conductivity = 0;
  double initialThickness = 0;  // a pit's; a well's is its saturated thickness
};

// The cells of a row for this run under every column but name, in the order of
// CaseColumnNames: empty for a parameter its source or site does not have.
std::vector<std::string> CaseCells(const RunParameters& run, TableForm form = {}, const AquiferThickness& aquifer = {});

struct BatchCase {
  int row = 0;
  std::string name;     // the "name" cell, as written
  RunParameters run;    // the parameter screen's defaults for its source and site, then its cells, in feet
  AquiferThickness aquifer;
  std::string refusal;  // why the row cannot run; empty when it passed the table's own tests
};

// A parameter column of the header: its number in the list of parameters of
// CaseColumnNames (after SOURCE and SITE), its place, and whether it is in
// metres.
struct GivenColumn {
  int parameter = 0;
  int place = 0;
  bool metric = false;
};

// Where the table's columns are: the places of name, SOURCE and SITE (-1 for no
// name column), and of each parameter column given.
struct CaseHeader {
  int nameAt = -1;
  int sourceAt = -1;
  int siteAt = -1;
  std::vector<GivenColumn> columns;
  std::size_t width = 0;
  char separator = ',';  // ";" also makes "," the decimal mark
  TableForm form;
};

// A table read as far as its header: the rows kept as records, each to be read
// on its own (and on any thread) by CaseNamed and ReadCaseRun.
struct CaseTable {
  CaseHeader header;
  std::vector<CsvRecord> rows;  // the records after the header, empty ones left out
};

// Throws CaseTableError for records that are not CSV, or for a header with
// unknown, repeated or missing columns, or one that mixes feet and metres.
// Empty rows are left out.
CaseTable ReadCaseTable(std::string_view text);
// The row number and name of row n, its run not yet read.
BatchCase CaseNamed(const CaseTable& table, std::size_t n);
// The run of row n, or the reason it is refused, into c: a source or site that
// is not one of the program's, a cell that is not a number or that the
// parameter screen's editor for it would refuse, a cell for a parameter its
// source or site does not have, a transmissivity and a conductivity together.
void ReadCaseRun(const CaseTable& table, std::size_t n, BatchCase& c);

}  // namespace moundex
