#include "moundex/solutions/thickness_correction.h"

#include <cmath>

#include "moundex/solutions/accurate_solution.h"

namespace moundex {

double HighestLinearRise(const RunParameters& run, double t) { return AccurateHighestMound(run, t).height; }

double LinearRiseAt(const RunParameters& run, const PointPlace& place, PointSide side) {
  if (side != PointSide::Crossing) return AccuratePointHeight(run, place.x, place.y, place.xi, place.t);
  // The stream holds the water table where it was; on a boundary line the
  // source and its image add.
  if (run.siteOption != ImpermeableBoundary) return 0;
  return AccurateBoundaryLineValue(run, place.x, place.y, place.xi, place.t);
}

RunParameters RunWithMeanThickness(const RunParameters& run, double conductivity, double meanThickness) {
  RunParameters thick = run;
  thick.transmissivity = conductivity * meanThickness;
  return thick;
}

double CorrectedRise(double initialThickness, double meanThickness, double linearRise) {
  // h - hi = (h^2 - hi^2) / (h + hi), with h^2 - hi^2 = 2 b dh.
  const double raised = 2 * meanThickness * linearRise;
  return raised / (std::sqrt(initialThickness * initialThickness + raised) + initialThickness);
}

bool CorrectionBeyondItsRange(const ThicknessCorrection& correction, double initialThickness) {
  return !correction.converged || correction.rise > LargestValidRiseShare * initialThickness;
}

ThicknessCorrection CorrectHighestPoint(const RunParameters& run, double conductivity, double initialThickness,
                                        double t) {
  ThicknessCorrection correction;
  double mean = initialThickness;
  for (int step = 1; step <= MostCorrectionSteps; ++step) {
    const double linear = HighestLinearRise(RunWithMeanThickness(run, conductivity, mean), t);
    const double rise = CorrectedRise(initialThickness, mean, linear);
    const double next = initialThickness + rise / 2;
    if (!std::isfinite(next) || !(next > 0)) break;
    correction.steps = step;
    const bool settled = std::fabs(next - mean) < CorrectionTolerance * mean;
    mean = next;
    if (settled) {
      // The rise of the b found, as every other point of the time has it.
      correction.meanThickness = mean;
      correction.rise =
          CorrectedRise(initialThickness, mean, HighestLinearRise(RunWithMeanThickness(run, conductivity, mean), t));
      correction.height = initialThickness + correction.rise;
      correction.converged = std::isfinite(correction.rise);
      break;
    }
  }
  return correction;
}

}  // namespace moundex
