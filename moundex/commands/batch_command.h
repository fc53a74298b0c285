// moundex batch: every row of a table of runs checked as the parameter screen
// checks it, computed as the program computes it, and left in a folder as a run
// file each, one results CSV and one summary CSV.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "moundex/commands/case_table.h"

namespace moundex {

struct BatchRequest {
  bool help = false;  // --help: the usage, and nothing else
  std::string casesFile;
  std::string outFolder;
  int jobs = 0;  // 0: one a core
  bool replace = false;
  bool quiet = false;
  bool verbose = false;
};

// A batch command line that cannot be understood; its text says why.
class BatchUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after "batch": CASES.csv --out DIR [--jobs N] [--replace]
// [--quiet | --verbose], each value after its option or after "="; --help
// alone is enough.
BatchRequest ParseBatchArguments(const std::vector<std::string>& arguments);

// What `moundex batch --help` prints.
std::string BatchUsageText();

// The base names of the runs' files, one a case in the order of the cases: the
// "name" cell upper-cased, its characters outside A-Z, 0-9, "-" and "_" made
// "_" (one for each UTF-8 character), cut to 8 characters, or ROW and the row
// number; made unique with a number at the end, and never STOP, which READ
// FILES takes as the end of its dialogue.
std::vector<std::string> RunFileBaseNames(const std::vector<BatchCase>& cases);

// The header line of results.csv: that of export --csv after a "run" column, in
// the units of the table, with "corrected value" for a table of conductivities.
std::string BatchResultsHeader(TableForm form = {});

// The whole command. Returns the exit status: 0 when every row ran, 1 when a
// row was refused or a file could not be written; with --replace the files
// take their names all together or not at all. Throws BatchUsageError or
// CaseTableError for a command line or a table that cannot be used (status 2),
// before anything is written.
int RunBatch(const BatchRequest& request, std::FILE* errors);

}  // namespace moundex
