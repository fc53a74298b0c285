#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "moundex/params/run_parameters.h"

namespace moundex {

// One parameter of a run as the data display, its printout and the CSV export
// name it: the display writes `blanks` blanks, the label, the number in the free
// format (or the flag) and the unit; the CSV names it `csvName`.
struct ShownParameter {
  int blanks;
  const char* label;
  const char* unit;
  const char* csvName;
  double RunParameters::*number;     // null for a flag
  std::string RunParameters::*flag;  // null for a number
};

// The parameters of `run` in the order they are shown, for its source and site.
std::vector<ShownParameter> ParametersShown(const RunParameters& run);

void ShowDataDisplay();
void DataDisplayBody();
// On the screen the results table pauses after each screenful; printed, never.
enum class TablePaging { PauseOnScreen, NoPauses };

void ShowResultsTable();
// As the program starts: no line counted since the last pause of the table.
void ResetTablePaging();
void ResultsTableBody(TablePaging paging);
// The data display and the results table on the printer; false when the printer
// failed, which the user has been shown.
bool PrintResults();
// The same printout written into the print job without ending it, so that a
// printout of several runs is one job; EndPrintout then prints the job, or
// shows the failure with `retry` (the choice that prints it again) and is false.
void WriteResultsPrintout();
bool EndPrintout(std::string_view retry);

}  // namespace moundex
