#include "moundex/present/single_graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/solutions/profile_plot.h"
#include "moundex/solutions/result_grid.h"
#include "moundex/solutions/run_computation.h"

namespace moundex {

namespace {

// One stored profile value as the run produced it.
struct StoredValue {
  int index = 0;
  int timeIndex = 0;
  long long distanceIndex = 0;
  ProfileSide side = ProfileSide::Near;
  int crossingState = 0;
};

// Position in the walk over a run's profile block, in the order of the run:
// per output time, per distance the near value (until the crossing), then the
// far value.
struct ProfileWalk {
  int nextIndex = 0;
  int timeIndex = 0;
  long long distanceIndex = 0;
  int crossingState = 0;
  bool farSideDue = false;  // the near side of distanceIndex is done
};

ProfileWalk StartWalk(int firstValue) {
  ProfileWalk walk;
  walk.nextIndex = firstValue;
  walk.timeIndex = plotGeometry.firstTimeIndex;
  return walk;
}

void NextOutputTime(ProfileWalk& walk) {
  ++walk.timeIndex;
  walk.distanceIndex = 0;
  walk.crossingState = 0;
  walk.farSideDue = false;
}

// Advances to the next stored value; false when the run's order has no more.
// Which values a distance holds is the run computation's own rule.
bool NextStoredValue(ProfileWalk& walk, StoredValue& value) {
  const ProfilePlotGeometry& g = plotGeometry;
  if (g.lastDistanceIndex < 0) return false;  // no distance, no value at any time
  while (walk.timeIndex <= g.lastTimeIndex) {
    if (walk.distanceIndex > g.lastDistanceIndex) {
      NextOutputTime(walk);
      continue;
    }
    const long long i = walk.distanceIndex;
    const ValuesAtDistance stored = ValuesStoredAt(i, walk.crossingState != 0);
    value.index = walk.nextIndex;
    value.timeIndex = walk.timeIndex;
    value.distanceIndex = i;
    if (!walk.farSideDue) {
      if (stored.timeEnded) {
        NextOutputTime(walk);
        continue;
      }
      walk.farSideDue = true;
      if (stored.nearValue || stored.crossingValue) {
        if (stored.crossingValue) walk.crossingState = 1;
        value.side = ProfileSide::Near;
        value.crossingState = walk.crossingState;
        ++walk.nextIndex;
        return true;
      }
      continue;  // past the line: the near side stores nothing here
    }
    walk.farSideDue = false;
    ++walk.distanceIndex;
    if (stored.farValue) {
      value.side = ProfileSide::Far;
      value.crossingState = walk.crossingState;
      if (walk.crossingState == 1) walk.crossingState = 2;
      ++walk.nextIndex;
      return true;
    }
  }
  return false;
}

bool ReachesSurface(int index) { return ValueReachesSurface(resultGrid.values[static_cast<std::size_t>(index)]); }

void LabelSurfaceReached(int timeIndex) {
  const std::string text = std::string(SurfaceMessageBy) +
                           NumberText(timeIndex * runParameters.timeIncrement) + " DAYS";
  Label(text, 8, graphicsLabel.y);
}

// "MOUND AT", the last output time, "DAYS" under the picture of the run just
// computed. Each time is written over the previous one; its two trailing blanks
// clear what a longer earlier time left.
void LabelComputedRunCaption() {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  Label("MOUND AT", 262, 243.86);
  Label("DAYS", 276, 265.78);
  const int lastWidth = static_cast<int>(NumberText(g.lastTimeIndex * p.timeIncrement).size());
  const int x = 304 - 8 * lastWidth;
  for (int i = g.firstTimeIndex; i <= g.lastTimeIndex; ++i) {
    Label(NumberText(i * p.timeIncrement) + "  ", x, 254.82);
  }
}

int SelectedFileSlot() {
  const double slot = std::nearbyint(programState.selectedFile);
  if (!(slot >= 0)) return 0;
  return slot > HeldFileLimit ? HeldFileLimit : static_cast<int>(slot);
}

// The held file's name and times, centred on x = 278 on the row of its title
// line. The anchor stays in graphicsLabel even when the title does not fit.
void LabelHeldRunTitle() {
  const RunParameters& p = runParameters;
  const std::string title = programState.fileName[static_cast<std::size_t>(SelectedFileSlot())] + " AT" +
                            NumberText(p.beginningTime) + " TO" + NumberText(p.finalTime) + " BY" +
                            NumberText(p.timeIncrement) + " DAYS";
  graphicsLabel.text = title;
  graphicsLabel.x = 278 - 6 * static_cast<int>(title.size());
  graphicsLabel.y = 8 * programState.titleLine * static_cast<double>(SketchScale) + 232.9;
  if (graphicsLabel.x > 6 && graphicsLabel.y < 267.15) PrintLabel();
}

}  // namespace

int FirstProfileValue() {
  if (!programState.filesMode) return 0;
  return programState.fileStart[static_cast<std::size_t>(SelectedFileSlot())] + 20;
}

int ProfileBlockEnd(int firstValue) {
  const RunParameters& p = runParameters;
  if (p.siteOption == StreamInVicinity && p.calculateMoundProfile == "NO") return firstValue;
  const long long limit =
      std::clamp(static_cast<long long>(firstValue) + programState.valueCount, 0LL,
                 static_cast<long long>(ResultGridSize));
  ProfileWalk walk = StartWalk(firstValue);
  StoredValue value;
  while (NextStoredValue(walk, value)) {
    if (value.index < 0 || value.index >= limit) return static_cast<int>(limit);
    if (ReachesSurface(value.index)) return value.index + 1;
  }
  return walk.nextIndex;
}

void PlotStoredRun(int firstValue) { PlotStoredRun(firstValue, ProfileBlockEnd(firstValue)); }

void PlotStoredRun(int firstValue, int profileEnd) {
  programState.baseLevel = runParameters.sourceKind == RechargePit ? 159 : 20;
  const int end = std::min(profileEnd, ResultGridSize);
  ProfileWalk walk = StartWalk(firstValue);
  StoredValue value;
  while (NextStoredValue(walk, value) && value.index >= 0 && value.index < end) {
    // The run stored the value that reached the surface but never drew it, and
    // stored nothing after it.
    if (ReachesSurface(value.index)) {
      if (programState.titleLine == 0) LabelSurfaceReached(value.timeIndex);
      break;
    }
    PlotProfilePoint(value.index, value.distanceIndex, value.side, value.crossingState);
  }
  if (programState.filesMode) LabelHeldRunTitle();
  else LabelComputedRunCaption();
}

bool ShowSingleGraphic() {
  const RunParameters& p = runParameters;
  if (programState.menuChoice == 3 && p.siteOption == StreamInVicinity && p.calculateMoundProfile == "NO") {
    ClearScreen();
    PrintText(Stream::Screen, "NO GRAPHICS POINTS, PLEASE REENTER", true);
    EndLine(Stream::Screen);
    return false;
  }
  programState.plotColour = 3;
  programState.titleLine = 0;
  programState.graphicsReplay = 1;
  DrawProfileFrame();
  graphicsLabel.y = 8 * programState.titleLine + 28;
  PlotStoredRun(FirstProfileValue());
  return true;
}

}  // namespace moundex
