// The live picture of a run: every profile value is drawn as soon as the run
// computation has stored it, under the label of its output time, so that a long
// run shows its progress; the stream table is printed one output time at a time.
#include "moundex/present/live_run.h"

#include <string>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_plot.h"
#include "moundex/present/stream_table.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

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

void ShowTimeLabel(const LiveRunPicture& picture, long long k) {
  const double timeIncrement = picture.run->timeIncrement;
  if (k > picture.geometry->firstTimeIndex) {
    EraseLabel({TimeLabelText(static_cast<double>(k - 1) * timeIncrement), TimeLabelX, TimeLabelY});
  }
  Label(TimeLabelText(static_cast<double>(k) * timeIncrement), TimeLabelX, TimeLabelY);
}

// Each output time is labelled when the run comes to it, also one whose values
// no longer fit into the store.
void ShowTimeLabelsThrough(LiveRunPicture& picture, long long timeIndex) {
  while (picture.labelled < timeIndex) ShowTimeLabel(picture, ++picture.labelled);
}

}  // namespace

LiveRunPicture StartLiveRunPicture(const RunParameters& run, const ProfilePlotGeometry& geometry) {
  return {&run, &geometry, geometry.firstTimeIndex - 1};
}

void ShowRunPiece(LiveRunPicture& picture, const RunPiece& piece) {
  const RunParameters& run = *picture.run;
  switch (piece.kind) {
    case RunPieceKind::ProfileValue:
      ShowTimeLabelsThrough(picture, piece.point.timeIndex);
      // The value at the surface stays stored but is not drawn.
      if (piece.surfaceReached) {
        Label(SurfaceMessage, SurfaceLabelX, SurfaceLabelY);
      } else {
        PlotProfilePoint(run, *picture.geometry, piece.point, piece.previous);
      }
      PresentScreenIfDue();
      break;
    case RunPieceKind::ProfileEnd:
      if (!piece.surfaceReached) ShowTimeLabelsThrough(picture, piece.timeIndexReached);
      Label(EndOfRunLabel, EndOfRunLabelX, EndOfRunLabelY);
      PresentScreenIfDue();
      if (StreamTableAsked(run)) {
        InputText("", QuestionMark::No);
        ClearScreen();
      }
      break;
    case RunPieceKind::StreamTableStart:
      PrintStreamTableHeading(run);
      break;
    case RunPieceKind::StreamTableTime:
      PrintStreamTableTime(run, piece.rows);
      break;
    case RunPieceKind::StoreFull:
      PrintStoreFullMessage();
      break;
  }
}

}  // namespace moundex
