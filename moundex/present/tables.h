#pragma once

namespace moundex {

void ShowDataDisplay();
void DataDisplayBody();
void ShowResultsTable();
void ResultsTableBody();
void PrintResults();

}  // namespace moundex
