#pragma once

namespace moundex {

// Returns false when there was nothing to draw (the message and the menu below it
// are then on the screen, and the save and pause are skipped).
bool ShowSingleGraphic();
// Replays the stored values from value index `firstValue` with plotColour.
void PlotStoredRun(int firstValue);

}  // namespace moundex
