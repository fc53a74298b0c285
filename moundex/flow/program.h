#pragma once

namespace moundex {

enum class ResultsOutcome { AnotherRun, Exit };

// The whole program: title, menus, runs and results, until EXIT.
void RunProgram();
// Every piece of program state as the program starts with it: the run record and
// program variables, the value store and plot geometry, the graphics label and
// the last point drawn, the results table's line count, the image error
// handling, and the console (page, cursor, colour, channel 1). The display,
// printer and disk installed stay.
void ResetProgramState();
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
