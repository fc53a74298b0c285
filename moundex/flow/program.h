#pragma once

#include "moundex/present/program_reset.h"

namespace moundex {

enum class ResultsOutcome { AnotherRun, Exit };

// The whole program: title, menus, runs and results, until EXIT.
void RunProgram();
void ShowTitleScreen();
// Source menu then OPTIONS menu; returns the OPTIONS answer (1 to 5).
int SourceMenu();
int OptionsMenu();
void DriveOneRun();
void ResultsPause();
// The results options loop; returns what ended it.
ResultsOutcome ResultsMenu();
void DrawResultsOptions();

}  // namespace moundex
