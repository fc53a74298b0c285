// The live picture of a run: every profile value is drawn as soon as the run
// computation has stored it, under the label of its output time, so that a long
// run shows its progress; the run stops at the first mound at the surface.
#include "moundex/present/live_run.h"

#include <algorithm>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_plot.h"
#include "moundex/present/stream_table.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"

namespace moundex {

namespace {

constexpr double TimeLabelX = 58;
constexpr double TimeLabelY = 260.3;
constexpr double SurfaceLabelX = 8;
constexpr double SurfaceLabelY = 28;
constexpr double EndOfRunLabelX = 8;
constexpr double EndOfRunLabelY = 287.7;

// The time as the time label shows it: the free format without its blanks.
std::string TimeLabelText(double time) {
  std::string text = NumberText(time);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

void ShowTimeLabel(long long k) {
  const RunParameters& p = runParameters;
  if (k > plotGeometry.firstTimeIndex) {
    EraseLabel({TimeLabelText(static_cast<double>(k - 1) * p.timeIncrement), TimeLabelX, TimeLabelY});
  }
  Label(TimeLabelText(static_cast<double>(k) * p.timeIncrement), TimeLabelX, TimeLabelY);
}

// Each output time is labelled when the run comes to it, also one whose values
// no longer fit into the store.
void ShowTimeLabelsThrough(long long& labelled, long long timeIndex) {
  while (labelled < timeIndex) ShowTimeLabel(++labelled);
}

// Every output time of the profile block; returns the write position after it.
int ComputeAndDrawProfileBlock() {
  ProfileComputation computation = StartProfileComputation(runParameters, plotGeometry, resultGrid);
  long long labelled = plotGeometry.firstTimeIndex - 1;
  ProfilePoint point;
  ProfilePoint previous;
  while (ComputeNextProfileValue(computation, point, previous)) {
    ShowTimeLabelsThrough(labelled, point.timeIndex);
    // The value at the surface stays stored but is not drawn.
    if (computation.surfaceReached) {
      Label(SurfaceMessage, SurfaceLabelX, SurfaceLabelY);
    } else {
      PlotProfilePoint(runParameters, plotGeometry, point, previous);
    }
    PresentScreenIfDue();
  }
  if (!computation.surfaceReached) {
    ShowTimeLabelsThrough(labelled, std::min(computation.walk.timeIndex, plotGeometry.lastTimeIndex));
  }
  return computation.walk.nextIndex;
}

}  // namespace

void ComputeRun() {
  const RunParameters& p = runParameters;
  int j = 0;
  if (ProfileAsked(p)) {
    j = ComputeAndDrawProfileBlock();
    programState.valueCount = j;
    Label(EndOfRunLabel, EndOfRunLabelX, EndOfRunLabelY);
    PresentScreenIfDue();
    if (StreamTableAsked(p)) {
      InputText("", QuestionMark::No);
      ClearScreen();
    }
  }
  ComputeAndPrintStreamBlock(j);
}

}  // namespace moundex
