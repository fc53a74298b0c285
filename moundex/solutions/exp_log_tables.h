// The tables of the solutions' own exp and log (math_exp_log.cpp), made by
// scripts/make_exp_log_tables.py.
#pragma once

namespace moundex {

inline constexpr int ExpTableSize = 128;
inline constexpr int LogTableSize = 128;

// 2^(j/128) = hi1 + hi2 + lo: hi1 + hi2 is the double nearest, hi1 its top 26
// bits (so hi1 times a number of 26 bits is exact), lo the double nearest the rest.
struct ExpTableEntry {
  double hi1;
  double hi2;
  double lo;
};
extern const ExpTableEntry ExpTable[ExpTableSize];

// log(1 + j/128) = hi + lo, hi a multiple of 2^-41; inverse = 1 / (1 + j/128) rounded.
struct LogTableEntry {
  double hi;
  double lo;
  double inverse;
};
extern const LogTableEntry LogTable[LogTableSize];

}  // namespace moundex
