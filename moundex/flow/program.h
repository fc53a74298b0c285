#pragma once

#include "moundex/present/program_reset.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

enum class ResultsOutcome { AnotherRun, Exit };

// The whole program: title, menus, runs and results, until EXIT.
void RunProgram();
void ShowTitleScreen();
// Source menu then OPTIONS menu; returns the OPTIONS answer (1 to 5).
int SourceMenu();
int OptionsMenu();
void DriveOneRun();
// The run of the current record with the geometry derived from it: the geometry
// kept, the run computed into the value store piece by piece, each piece drawn
// or printed as it comes, and valueCount kept as the run stores its values.
void ComputeRun(const ProfilePlotGeometry& geometry);
void ResultsPause();
// What ANOTHER RUN resets: the files mode, the held runs, the picture state and
// the write position of the value store; the run parameters are kept.
void ResetStateForAnotherRun();
// The results options loop; returns what ended it.
ResultsOutcome ResultsMenu();
void DrawResultsOptions();

}  // namespace moundex
