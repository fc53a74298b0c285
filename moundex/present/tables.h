#pragma once

#include <string_view>

namespace moundex {

void ShowDataDisplay();
void DataDisplayBody();
// On the screen the results table pauses after each screenful; printed, never.
enum class TablePaging { PauseOnScreen, NoPauses };

void ShowResultsTable();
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
