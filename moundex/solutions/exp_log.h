// The solutions' own exp and log: computed with additions, subtractions,
// multiplications and divisions only (no fused multiply-add, no library call),
// so that every x86-64 processor gives the same bits whatever its features and
// whatever the compiler is told to use.
#pragma once

namespace moundex {

// exp(x), within 2^-60 of the exact value before its final rounding (so it is
// the correctly rounded result but for arguments closer to a rounding boundary
// than that); +inf above 709.78, 0 below -745.2, NaN for NaN.
double Exp(double x);
// log(x), within 2^-60 relative of the exact value before its final rounding;
// -inf at 0, NaN below 0 and for NaN, +inf at +inf.
double Log(double x);

}  // namespace moundex
