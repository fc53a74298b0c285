// The constants of the special functions (math_approximations.cpp), shared with
// their evaluation several points at a time (math_point_lanes.cpp).
#pragma once

namespace moundex {

// Abramowitz and Stegun 7.1.26, with a3..a5 rounded to nine significant digits.
inline constexpr double ErfP = 0.3275911;
inline constexpr double ErfA1 = 0.254829592;
inline constexpr double ErfA2 = -0.284496736;
inline constexpr double ErfA3 = 1.42141374;
inline constexpr double ErfA4 = -1.45315203;
inline constexpr double ErfA5 = 1.06140543;

// Abramowitz and Stegun 5.1.53: E1(u) + ln(u) as a polynomial on 0 < u <= 1.
inline constexpr double WellC0 = -0.57721566;
inline constexpr double WellC1 = 0.99999193;
inline constexpr double WellC2 = -0.24991055;
inline constexpr double WellC3 = 0.05519968;
inline constexpr double WellC4 = -0.00976004;
inline constexpr double WellC5 = 0.00107857;

// Abramowitz and Stegun 5.1.56: u e^u E1(u) as a rational function for u >= 1.
inline constexpr double WellK1 = 8.5733287401;
inline constexpr double WellK2 = 18.059016973;
inline constexpr double WellK3 = 8.6347608925;
inline constexpr double WellK4 = 0.2677737343;
inline constexpr double WellM1 = 9.5733223454;
inline constexpr double WellM2 = 25.6329561486;
inline constexpr double WellM3 = 21.0996530827;
inline constexpr double WellM4 = 3.9584969228;

// Branch limits of the well function.
inline constexpr double MoundLogOnlyLimit = 0.001;  // below it the mound keeps -ln(u) + c0 only
inline constexpr double MoundCutoff = 20.0;         // the mound treats W as 0 beyond it
inline constexpr double DrawdownCutoff = 50.0;      // the drawdown treats W as 0 beyond it

// Six-point Gauss-Legendre rule on [-1, 1]; entry k of one table belongs to entry k
// of the other.
inline constexpr double GaussNodes[6] = {0.238619186,  0.661209386,  0.932469514,
                                         -0.932469514, -0.661209386, -0.238619186};
inline constexpr double GaussWeights[6] = {0.467913935, 0.360761573, 0.171324492,
                                           0.171324492, 0.360761573, 0.467913935};

}  // namespace moundex
