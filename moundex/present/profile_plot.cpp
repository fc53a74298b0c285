// Heights are drawn upwards from the row of zero height, drawdowns downwards;
// near-side values to the right of the origin, far-side values to the left, and
// without a stream or boundary every value on both sides.
#include "moundex/present/profile_plot.h"

#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

// A centre value drawn only when it lies within the picture's height.
constexpr double CentreValueReach = static_cast<double>(191.8f);

// Pixel row of a height: zero height on the row of the base level, heights up.
double HeightRow(const ProfilePlotGeometry& g, double value) {
  return static_cast<double>(SketchScale) * programState.baseLevel - value * g.pixelsPerFootY;
}

}  // namespace

void PlotProfilePoint(const RunParameters& p, const ProfilePlotGeometry& g, const ProfilePoint& point,
                      const ProfilePoint& previous) {
  const long long i = point.distanceIndex;

  if (i == 0) {
    if (point.value * g.pixelsPerFootY <= CentreValueReach) {
      PlotPoint(static_cast<float>(g.originX), static_cast<float>(HeightRow(g, point.value)));
    }
    return;
  }

  if (previous.index < 0) return;
  const double previousRow = HeightRow(g, previous.value);
  const double row = HeightRow(g, point.value);
  const double reach = static_cast<double>(i) * p.distanceIncrement;
  const double previousX = static_cast<double>(i - 1) * p.distanceIncrement * g.pixelsPerFootX;
  double currentX = reach * g.pixelsPerFootX;
  if (point.side == PointSide::Crossing) {
    currentX = p.siteDistance * g.pixelsPerFootX / g.cosAngle;  // the crossing sits on the line
  }

  // A segment whose end leaves the picture is left out whole.
  const int colour = programState.plotColour;
  if (point.side != PointSide::Far && g.originX + currentX <= PictureRight) {
    DrawLine(static_cast<float>(g.originX + previousX), static_cast<float>(previousRow),
             static_cast<float>(g.originX + currentX), static_cast<float>(row), colour);
  }
  if ((point.side == PointSide::Far || p.siteOption == NoStream) && g.originX - currentX >= 0) {
    DrawLine(static_cast<float>(g.originX - previousX), static_cast<float>(previousRow),
             static_cast<float>(g.originX - currentX), static_cast<float>(row), colour);
  }
}

}  // namespace moundex
