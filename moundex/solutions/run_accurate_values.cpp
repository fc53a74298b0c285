/*
 * Walks a run's stored profile values again and evaluates the accurate solution at each point's
 * place, so entry k of the result belongs to the stored value at firstValue + k.
 */
#include "moundex/solutions/run_accurate_values.h"

#include <cmath>

#include "moundex/solutions/accurate_solution.h"

namespace moundex {

double AccurateProfileValue(const RunParameters& run, const ProfilePlotGeometry& geometry, const ProfilePoint& point,
                            double sinAngle) {
  const PointPlace a = ProfilePointPlace(run, geometry, point, sinAngle);
  if (point.side != PointSide::Crossing) return AccuratePointHeight(run, a.x, a.y, a.xi, a.t);
  if (run.siteOption == ImpermeableBoundary) return AccurateBoundaryLineValue(run, a.x, a.y, a.xi, a.t);
  // The walk gives a crossing only for a stream or an impermeable boundary, so the stream is what
  // remains here.
  return 0.0;
}

std::vector<double> AccurateProfileValues(const RunParameters& run, const ProfilePlotGeometry& geometry,
                                          const ResultGrid& store, int firstValue, int valueCount) {
  std::vector<double> values;
  if (!ProfileAsked(run)) return values;
  const double sinAngle = std::sin(geometry.angleRadians);
  ProfileWalk walk = StartProfileWalk(run, geometry, &store, firstValue, StoredRunEnd(run, valueCount, firstValue));
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    values.push_back(AccurateProfileValue(run, geometry, point, sinAngle));
    // Tests the stored value, not the accurate one, to end where the run did: at depth 10, a
    // stored 10.2 ends the list even if its accurate value is 9.8.
    if (ValueReachesSurface(run, point.value)) break;
  }
  return values;
}

}  // namespace moundex
