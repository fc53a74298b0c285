// A run's parameters, results table and stream table as CSV: what `moundex
// export --csv` writes and what `moundex batch` gathers into its results, each
// value beside its accurate counterpart (solutions/accurate_solution.h).
#pragma once

#include <string>
#include <vector>

#include "moundex/commands/units.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// A run with its derived geometry, its values in `store` from `firstValue` and
// the value count it keeps, as CSV (RFC 4180, CR LF, "." decimals, shortest
// exact numbers): a header row, then its parameters, profile heights, and stream
// table rows with their totals. Each profile and stream row holds the accurate
// value of its quantity after the written one; a TOTAL DISCHARGE row the integral
// along the whole stream (AccurateTotalStreamDischarge); parameter rows none.
// Its names and numbers are in `units` (metres: "distance (m)", "HEIGHT (M)").
std::string RunCsv(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                   int firstValue, int valueCount, Units units = {});

// The same, with the accurate profile values already computed
// (AccurateProfileValues of the same run and store). With `corrected`, a last
// column "corrected value" holds its cells on the profile rows, one a row in
// order, and is empty on the others.
std::string RunCsv(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                   int firstValue, int valueCount, const std::vector<double>& accurateProfile, Units units = {},
                   const std::vector<std::string>* corrected = nullptr);

// The header row RunCsv begins with, without its line end.
std::vector<std::string> RunCsvColumns(Units units = {}, bool corrected = false);

}  // namespace moundex
