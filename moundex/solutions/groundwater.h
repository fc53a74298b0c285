// The closed-form groundwater solutions: special functions, the mound of a
// rectangular recharge pit, the Theis drawdown of a well, and the superposition
// of images and the end of the period. Pure functions of their arguments, the run
// record among them; no screen, no other state, no allocation.
#pragma once

#include "moundex/params/run_parameters.h"

namespace moundex {

enum class WellVariant { Mound, Drawdown };

double ErrorFunction(double z);
double WellFunction(double u, WellVariant variant);
double OwenIntegral(double rho, double a2);
double RectangleFunction(double alpha, double beta);

// The error function together with the factor exp(-z^2) it computes on the way.
struct ErrorFunctionTerms {
  double value;     // erf(z)
  double gaussian;  // exp(-z^2)
};
ErrorFunctionTerms ErrorFunctionWithGaussian(double z);

// What F(alpha, beta) needs of one argument z: erf(z), exp(-z^2) and, for the
// Owen integral of the other argument, exp(-(c z)^2) at each node's c = (x + 1) / 2
// (exp(-(1 + v^2) a^2) = exp(-a^2) exp(-(c z)^2) with v = c z / a). The pit mound
// shares them between the two rectangle functions that use the same argument.
struct RectangleTerms {
  ErrorFunctionTerms erf;
  double nodeGaussian[6];
};
RectangleTerms RectangleTermsOf(double z);
// F(alpha, beta) from the terms of its arguments (alpha, beta nonzero).
double RectangleFunctionFromTerms(double alpha, double beta, const RectangleTerms& a, const RectangleTerms& b);

double PitMound(const RunParameters& p, double x, double y, double t);
double WellDrawdown(const RunParameters& p, double x, double y, double t);
// The response of the run's source: PitMound for a pit, WellDrawdown for a well.
double SourceResponse(const RunParameters& p, double x, double y, double t);
// The height stored as a result value: the real source at (x, y), its image at xi,
// the end of the period, clamped to the source's sign.
double PointHeight(const RunParameters& p, double x, double y, double xi, double t);

}  // namespace moundex
