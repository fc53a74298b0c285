#pragma once

namespace moundex {

void ShowDataDisplay();
void DataDisplayBody();
// On the screen the results table pauses after each screenful; printed, never.
enum class TablePaging { PauseOnScreen, NoPauses };

void ShowResultsTable();
void ResultsTableBody(TablePaging paging);
void PrintResults();

}  // namespace moundex
