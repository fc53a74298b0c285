#pragma once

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

}  // namespace moundex
