#pragma once

#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// Who asks for the picture: the results menu and the export tell the user when
// a stream run stored no profile; the comparison display draws the frame
// regardless.
enum class PictureRequest { FromResultsMenu, ForComparison, ForExport };

// Returns false when there was nothing to draw (the message and the menu below it
// are then on the screen, and the save and pause are skipped).
bool ShowSingleGraphic(PictureRequest request);

// What a stored run is drawn for. The single display and the export's picture
// stop at a mound that reached the surface and say so; a compared run is drawn
// whole, to the end its caller found with the run's own depth, and titled on
// its own caption row.
enum class StoredRunPicture { SingleDisplay, Comparison, Export };

// Replays the stored profile of `run` whose values start at `firstValue` in
// resultGrid, with plotColour, up to `storedEnd`, then writes the caption: the
// held run's title (for a comparison on caption row `titleLine`, from 1) or the
// times of the run just computed. Returns the anchor of the caption written.
GraphicsLabel PlotStoredRun(const RunParameters& run, const ProfilePlotGeometry& geometry, int firstValue,
                            int storedEnd, StoredRunPicture picture, int titleLine = 0);

}  // namespace moundex
