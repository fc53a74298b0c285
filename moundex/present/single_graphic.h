#pragma once

namespace moundex {

// Returns false when there was nothing to draw (the message and the menu below it
// are then on the screen, and the save and pause are skipped).
bool ShowSingleGraphic();
// Replays the stored values from value index `firstValue` with plotColour, up to
// the end of the run's profile block (ProfileBlockEnd), then writes the caption.
void PlotStoredRun(int firstValue);
// The same, for a profile block known to end before `profileEnd`.
void PlotStoredRun(int firstValue, int profileEnd);

// Index of the first value of the run being shown: 0 for the run just computed,
// 20 cells into its record for a held run file.
int FirstProfileValue();
// One past the last profile value of the run whose values start at `firstValue`,
// found by walking the values in the order the run stored them: the walk ends
// after the first value at or above the depth (the run stored it and stopped),
// or at firstValue + valueCount, which no profile block reaches past.
int ProfileBlockEnd(int firstValue);

}  // namespace moundex
