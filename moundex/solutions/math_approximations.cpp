// The numerical kernel of the groundwater solutions: the error function, the
// well function W(u) = E1(u), a six-point Gauss-Legendre integral and the
// rectangle function F(alpha, beta). Each is a closed-form approximation of fixed
// cost. Polynomials are summed term by term in the written order, so that every
// result is reproducible to the last bit.
//
// Errors measured against high-precision references (tools/accuracy, docs/accuracy.md)
// are quoted beside each approximation.

#include <cmath>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/exp_log_kernels.h"
#include "moundex/solutions/approximation_constants.h"
#include "moundex/solutions/groundwater.h"

namespace moundex {
namespace {

// The kernels of Exp and Log inline (the same bits): the calls would cost about
// as much as the arithmetic around them.
using lanes::ExpOf;
using lanes::LogOf;

double WellSeries(double u) {
  const double u2 = u * u;
  const double u3 = u2 * u;
  const double u4 = u3 * u;
  const double u5 = u4 * u;
  return -LogOf(u) + WellC0 + WellC1 * u + WellC2 * u2 + WellC3 * u3 + WellC4 * u4 + WellC5 * u5;
}

double WellRational(double u) {
  const double u2 = u * u;
  const double u3 = u2 * u;
  const double u4 = u3 * u;
  const double numerator = u4 + WellK1 * u3 + WellK2 * u2 + WellK3 * u + WellK4;
  const double denominator = u4 + WellM1 * u3 + WellM2 * u2 + WellM3 * u + WellM4;
  return numerator / (denominator * u * ExpOf(u));
}

// The six-point rule of the Owen integral over [0, rho] for the rectangle function,
// the exponential of each node split as exp(-a^2) exp(-(c z)^2) (RectangleTerms):
// terms of the argument z = a rho, the other factor the gaussian of a.
double GaussSumOfTerms(double rho, double gaussian, const double (&nodeGaussian)[6]) {
  // A ratio that overflowed (one argument of the rectangle function below 1E-308
  // of the other): the rule's sum falls as 1/rho^2, so s x rho tends to 0, where
  // it would be 0 x inf. A node whose q overflows adds nothing (a finite value / inf).
  if (std::isinf(rho)) return 0.0;
  double s = 0.0;
  for (int k = 0; k < 6; ++k) {
    const double v = (GaussNodes[k] + 1.0) * rho / 2.0;
    const double q = 1.0 + v * v;
    s = s + GaussWeights[k] * nodeGaussian[k] / q;
  }
  return gaussian * s * rho / Pi;
}

}  // namespace

// Measured: |error| <= 1.42E-7 absolute for every z (the published bound is 1.5E-7);
// relative error up to 6E-6 near z = 0.01. At z = 0 the result is 4.0E-9, not 0.
ErrorFunctionTerms ErrorFunctionWithGaussian(double z) {
  const double a = std::fabs(z);
  const double t = 1.0 / (1.0 + ErfP * a);
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double t4 = t3 * t;
  const double t5 = t4 * t;
  const double polynomial = ErfA1 * t + ErfA2 * t2 + ErfA3 * t3 + ErfA4 * t4 + ErfA5 * t5;
  const double gaussian = ExpOf(-(a * a));
  const double e = 1.0 - polynomial * gaussian;
  return {z < 0 ? -e : e, gaussian};
}

double ErrorFunction(double z) { return ErrorFunctionWithGaussian(z).value; }

// Measured against E1: series form |error| <= 2.3E-7 absolute on [0.001, 1] (the
// published bound is 2E-7); rational form relative error <= 2.0E-8 on [1, 50]. The
// mound's logarithm-only branch below u = 0.001 is low by about u (relative 1.6E-4
// just below 0.001), and its cut-off at 20 drops at most E1(20) = 9.8E-11.
double WellFunction(double u, WellVariant variant) {
  if (variant == WellVariant::Mound) {
    if (u < MoundLogOnlyLimit) return -LogOf(u) + WellC0;
    if (u < 1.0) return WellSeries(u);
    if (u <= MoundCutoff) return WellRational(u);
    return 0.0;
  }
  if (u <= 1.0) return WellSeries(u);
  if (u <= DrawdownCutoff) return WellRational(u);
  return 0.0;
}

// (2/pi) times the integral from 0 to rho of exp(-a2 (1 + v^2)) / (1 + v^2) dv by the
// six-point Gauss-Legendre rule, [0, rho] mapped onto [-1, 1]. The exact integral is
// 4 T(a sqrt 2, rho), T being Owen's T function and a2 = a^2. Odd in rho. Accurate while rho is of order 1; for large
// rho it falls short, which the rectangle function inherits (see there).
double OwenIntegral(double rho, double a2) {
  // A ratio that overflowed: see GaussSumOfTerms.
  if (std::isinf(rho)) return 0.0;
  double s = 0.0;
  for (int k = 0; k < 6; ++k) {
    const double v = (GaussNodes[k] + 1.0) * rho / 2.0;
    const double q = 1.0 + v * v;
    // A node so far out that q overflows adds nothing (decay / q is 0), also when
    // a2 has underflowed to 0, where q x a2 would be inf x 0.
    const double decay = std::isinf(q) ? 0.0 : ExpOf(-q * a2);
    s = s + GaussWeights[k] * decay / q;
  }
  return s * rho / Pi;
}

RectangleTerms RectangleTermsOf(double z) {
  RectangleTerms terms{ErrorFunctionWithGaussian(z), {}};
  for (int k = 0; k < 6; ++k) {
    const double cz = (GaussNodes[k] + 1.0) * z / 2.0;
    terms.nodeGaussian[k] = ExpOf(-(cz * cz));
  }
  return terms;
}

// F(alpha, beta) = integral from 0 to 1 of erf(alpha/sqrt(tau)) erf(beta/sqrt(tau)) dtau.
// Measured: relative error <= 2E-5 while alpha and beta are within a factor of 2.5 of
// each other, about 1.5E-4 at a factor of 4 to 5, and 0.1 % to 0.5 % at a factor of 20
// to 100 (3.4E-3 at alpha = 2, beta = 0.05): the six-point rule then spans a long
// stretch of the Owen integrand. Below alpha^2 + beta^2 = 0.001 the logarithm-only
// well function adds up to about 1E-4.
double RectangleFunctionFromTerms(double alpha, double beta, const RectangleTerms& a, const RectangleTerms& b) {
  const double alpha2 = alpha * alpha;
  const double beta2 = beta * beta;
  const double w = WellFunction(alpha2 + beta2, WellVariant::Mound);
  const double ga = GaussSumOfTerms(beta / alpha, a.erf.gaussian, b.nodeGaussian);
  const double gb = GaussSumOfTerms(alpha / beta, b.erf.gaussian, a.nodeGaussian);
  return a.erf.value * b.erf.value + (4.0 * alpha * beta / Pi) * w +
         (2.0 / std::sqrt(Pi)) * (alpha * a.erf.gaussian * b.erf.value + beta * b.erf.gaussian * a.erf.value) -
         2.0 * (alpha2 * ga + beta2 * gb);
}

double RectangleFunction(double alpha, double beta) {
  // Exactly 0 on an axis; no special function is evaluated there.
  if (alpha == 0.0 || beta == 0.0) return 0.0;
  return RectangleFunctionFromTerms(alpha, beta, RectangleTermsOf(alpha), RectangleTermsOf(beta));
}

}  // namespace moundex
