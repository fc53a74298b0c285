#include "moundex/present/single_graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/profile_plot.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/profile_walk.h"

namespace moundex {

namespace {

// The row of the surface message, over the picture.
constexpr double SurfaceCaptionY = 28;

void LabelSurfaceReached(const RunParameters& p, long long timeIndex) {
  const std::string text =
      std::string(SurfaceMessageBy) + NumberText(static_cast<double>(timeIndex) * p.timeIncrement) + " DAYS";
  Label(text, 8, SurfaceCaptionY);
}

// "MOUND AT", the last output time, "DAYS" under the picture of the run just
// computed. Each time is written over the previous one; its two trailing blanks
// clear what a longer earlier time left.
void LabelComputedRunCaption(const RunParameters& p, const ProfilePlotGeometry& g) {
  Label("MOUND AT", 262, 243.86);
  Label("DAYS", 276, 265.78);
  const int lastWidth = static_cast<int>(NumberText(static_cast<double>(g.lastTimeIndex) * p.timeIncrement).size());
  const int x = 304 - 8 * lastWidth;
  for (long long i = g.firstTimeIndex; i <= g.lastTimeIndex; ++i) {
    Label(NumberText(static_cast<double>(i) * p.timeIncrement) + "  ", x, 254.82);
  }
}

// The held file's name and times, centred on x = 278 on the row of its title
// line. The anchor stays in graphicsLabel even when the title does not fit.
void LabelHeldRunTitle(const RunParameters& p, int titleLine) {
  const std::string title = programState.heldRuns[static_cast<std::size_t>(SelectedFileSlot())].name + " AT" +
                            NumberText(p.beginningTime) + " TO" + NumberText(p.finalTime) + " BY" +
                            NumberText(p.timeIncrement) + " DAYS";
  graphicsLabel.text = title;
  graphicsLabel.x = 278 - 6 * static_cast<int>(title.size());
  graphicsLabel.y = 8 * titleLine * static_cast<double>(SketchScale) + 232.9;
  if (graphicsLabel.x > 6 && graphicsLabel.y < 267.15) PrintLabel(graphicsLabel);
}

}  // namespace

GraphicsLabel PlotStoredRun(const RunParameters& run, const ProfilePlotGeometry& geometry, int firstValue,
                            int storedEnd, StoredRunPicture picture, int titleLine) {
  programState.baseLevel = run.sourceKind == RechargePit ? 159 : 20;
  ProfileWalk walk = StartProfileWalk(run, geometry, &resultGrid, firstValue, std::min(storedEnd, ResultGridSize));
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    // The run stored the value that reached the surface but never drew it, and
    // stored nothing after it in its profile block.
    if (picture != StoredRunPicture::Comparison && ValueReachesSurface(run, point.value)) {
      LabelSurfaceReached(run, point.timeIndex);
      break;
    }
    PlotProfilePoint(run, geometry, point, previous);
  }
  if (programState.filesMode)
    LabelHeldRunTitle(run, titleLine);
  else
    LabelComputedRunCaption(run, geometry);
  return graphicsLabel;
}

bool ShowSingleGraphic(PictureRequest request) {
  const RunParameters& p = runParameters;
  // No run at hand (READ FILES answered with STOP) has no points either.
  if (request != PictureRequest::ForComparison && (!ProfileAsked(p) || !RunAtHand())) {
    ClearScreen();
    PrintText(Stream::Screen, "NO GRAPHICS POINTS, PLEASE REENTER", TextEnd::EndLine);
    EndLine(Stream::Screen);
    return false;
  }
  programState.plotColour = 3;
  programState.titleLine = 0;
  programState.graphicsReplay = 1;
  DrawProfileFrame(p, plotGeometry);
  const int firstValue = FirstProfileValue();
  PlotStoredRun(p, plotGeometry, firstValue, StoredRunEnd(p, programState.valueCount, firstValue),
                request == PictureRequest::ForExport ? StoredRunPicture::Export : StoredRunPicture::SingleDisplay);
  return true;
}

}  // namespace moundex
