// The tables of the solutions' own exp and log (math_exp_log.cpp), made by
// scripts/make_exp_log_tables.py.
#pragma once

namespace moundex {

inline constexpr int ExpTableSize = 128;
inline constexpr int LogTableSize = 128;

// 2^(j/128) = hi + lo: hi the double nearest, lo the double nearest the rest.
struct ExpTableEntry {
  double hi;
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
