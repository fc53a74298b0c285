#include "moundex/solutions/profile_plot.h"

#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/solutions/result_grid.h"

namespace moundex {

namespace {

// A centre value drawn only when it lies within the picture's height.
constexpr double CentreValueReach = static_cast<double>(191.8f);
constexpr double RightEdge = 558;

// Pixel row of a height: zero height on the row of the base level, heights up.
double HeightRow(double value) {
  return static_cast<double>(SketchScale) * programState.baseLevel - value * plotGeometry.pixelsPerFootY;
}

// The index of the previous value on the same curve: near and far values
// alternate in the store, except next to the centre, without a far side, and
// after the far value that followed the crossing.
int PreviousValueIndex(int j, long long i, ProfileSide side, int crossingState) {
  const RunParameters& p = runParameters;
  const bool adjacent = (side == ProfileSide::Near && i == 1) || p.siteOption == NoStream ||
                        crossingState == 2 || p.finalDistance == 0;
  return adjacent ? j - 1 : j - 2;
}

}  // namespace

void PlotProfilePoint(int j, long long i, ProfileSide side, int crossingState) {
  if (j < 0 || j >= ResultGridSize) return;
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  const double value = resultGrid.values[static_cast<std::size_t>(j)];

  if (i == 0) {
    if (value * g.pixelsPerFootY <= CentreValueReach) {
      PlotPoint(static_cast<float>(g.originX), static_cast<float>(HeightRow(value)));
    }
    return;
  }

  const int jp = PreviousValueIndex(j, i, side, crossingState);
  if (jp < 0) return;
  const double previousRow = HeightRow(resultGrid.values[static_cast<std::size_t>(jp)]);
  const double row = HeightRow(value);
  const double reach = static_cast<double>(i) * p.distanceIncrement;
  const double previousX = static_cast<double>(i - 1) * p.distanceIncrement * g.pixelsPerFootX;
  double currentX = reach * g.pixelsPerFootX;
  const bool siteLine = p.siteOption == StreamInVicinity || p.siteOption == ImpermeableBoundary;
  if (side == ProfileSide::Near && siteLine && reach * g.cosAngle + SmallOffset >= p.siteDistance) {
    currentX = p.siteDistance * g.pixelsPerFootX / g.cosAngle;  // the crossing sits on the line
  }

  // A segment whose end leaves the picture is left out whole.
  const int colour = programState.plotColour;
  if (side == ProfileSide::Near && g.originX + currentX <= RightEdge) {
    DrawLine(static_cast<float>(g.originX + previousX), static_cast<float>(previousRow),
             static_cast<float>(g.originX + currentX), static_cast<float>(row), colour);
  }
  if ((side == ProfileSide::Far || p.siteOption == NoStream) && g.originX - currentX >= 0) {
    DrawLine(static_cast<float>(g.originX - previousX), static_cast<float>(previousRow),
             static_cast<float>(g.originX - currentX), static_cast<float>(row), colour);
  }
}

}  // namespace moundex
