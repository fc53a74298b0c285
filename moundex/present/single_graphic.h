#pragma once

namespace moundex {

// Returns false when there was nothing to draw (the message and the menu below it
// are then on the screen, and the save and pause are skipped).
bool ShowSingleGraphic();
// Replays the stored profile of the run whose values start at `firstValue` with
// plotColour, walking up to the end of what the run stored (StoredRunEnd), then
// writes the caption.
void PlotStoredRun(int firstValue);
// The same, for a run whose stored values end before `storedEnd`.
void PlotStoredRun(int firstValue, int storedEnd);

}  // namespace moundex
