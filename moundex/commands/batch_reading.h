// What a batch reads before it computes anything.
#pragma once

#include <string>
#include <vector>

#include "moundex/commands/batch_command.h"
#include "moundex/commands/case_table.h"

namespace moundex {

inline constexpr const char* ResultsFileName = "results.csv";
inline constexpr const char* SummaryFileName = "summary.csv";

struct BatchInput {
  CaseTable table;
  std::vector<BatchCase> cases;       // each named, its run not yet read
  std::vector<std::string> names;     // the base names of the run files
  std::vector<std::string> otherCases;  // a file differing from a run file's name only in case, or ""
};

// The table read and named, the batch's folder made, and the files of an
// earlier batch, the table among the outputs and the limit of open files of a
// --replace batch checked. Throws BatchUsageError or CaseTableError, before
// anything is written.
BatchInput ReadBatchInput(const BatchRequest& request);

}  // namespace moundex
