#pragma once

namespace moundex {

// Who asks for the picture: the results menu tells the user when a stream run
// stored no profile; the comparison display draws the frame regardless.
enum class PictureRequest { FromResultsMenu, ForComparison };

// Returns false when there was nothing to draw (the message and the menu below it
// are then on the screen, and the save and pause are skipped).
bool ShowSingleGraphic(PictureRequest request);
// Replays the stored profile of the run whose values start at `firstValue` with
// plotColour, walking up to the end of what the run stored (StoredRunEnd), then
// writes the caption.
void PlotStoredRun(int firstValue);
// The same, for a run whose stored values end before `storedEnd`.
void PlotStoredRun(int firstValue, int storedEnd);

}  // namespace moundex
