// Exact heads of a run for the measurements: the program's accurate solution
// (moundex/solutions/accurate_solution.h), free of the cancellation that makes
// the program's heads far from the source the small difference of two mounds,
// with the program's gallon so that the unit convention is not counted as error.
#pragma once

#include "moundex/params/run_parameters.h"

namespace accuracy {

// The height PointHeight gives at (x, y) with the image at xi, from exact
// responses, clamped to the source's sign as the program clamps it.
double ExactPointHeight(const moundex::RunParameters& p, double x, double y, double xi, double t);

// The value on an impermeable boundary line, without the clamp.
double ExactBoundaryValue(const moundex::RunParameters& p, double x, double y, double xi, double t);

// The head 1 ft from the stream at y along it: PointHeight(D - 1, y, D + 1, t).
double ExactStreamHead(const moundex::RunParameters& p, double y, double t);

// The discharge to the whole stream, both sides of y = 0: transmissivity times
// the integral of ExactStreamHead along the stream.
double ExactStreamIntegral(const moundex::RunParameters& p, double t);

// The same head from the closed forms in 50-digit arithmetic, mound less image
// (slow): the check on the integrals above.
double DirectStreamHead(const moundex::RunParameters& p, double y, double t);

}  // namespace accuracy
