#!/usr/bin/env python3
"""Writes moundex/solutions/math_exp_log_tables.cpp: the tables of the
project's own exp and log, computed to 60 digits with Python's decimal module
and rounded to doubles.

exp: T[j] = 2^(j/128) as hi + lo (hi the double nearest, lo the double nearest
the rest).
log: log(1 + j/128) as hi + lo, hi a multiple of 2^-41 (so that m ln2_hi + hi
is exact for every exponent m), and 1 / (1 + j/128) as the double nearest.
Run it after changing the table size; the output is checked in."""
from decimal import Decimal, getcontext
from fractions import Fraction
import math
import os
import struct

getcontext().prec = 60
N = 128


def nearest(value):
    return float(Fraction(value))


def hi_lo(value):
    hi = nearest(value)
    lo = nearest(value - Decimal(hi))
    return hi, lo


def top_26_bits(x):
    bits = struct.unpack("<Q", struct.pack("<d", x))[0]
    return struct.unpack("<d", struct.pack("<Q", bits & ~((1 << 27) - 1)))[0]


def literal(x):
    return float.hex(x)


lines = []
lines.append("// Made by scripts/make_exp_log_tables.py; do not edit.")
lines.append('#include "moundex/solutions/exp_log_tables.h"')
lines.append("")
lines.append("namespace moundex {")
lines.append("")
lines.append("// 2^(j/128): hi, lo.")
lines.append("const ExpTableEntry ExpTable[ExpTableSize] = {")
two = Decimal(2)
for j in range(N):
    value = (two.ln() * Decimal(j) / Decimal(N)).exp()
    hi, lo = hi_lo(value)
    lines.append(f"    {{{literal(hi)}, {literal(lo)}}},")
lines.append("};")
lines.append("")
lines.append("// log(1 + j/128): hi, lo; 1 / (1 + j/128).")
lines.append("const LogTableEntry LogTable[LogTableSize] = {")
for j in range(N):
    c = Decimal(1) + Decimal(j) / Decimal(N)
    value = c.ln()
    hi = float(Fraction(round(Fraction(value) * 2**41), 2**41))
    lo = nearest(value - Decimal(hi))
    inverse = nearest(Decimal(1) / c)
    lines.append(f"    {{{literal(hi)}, {literal(lo)}, {literal(inverse)}}},")
lines.append("};")
lines.append("")
lines.append("}  // namespace moundex")

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "moundex", "solutions", "math_exp_log_tables.cpp"), "w") as out:
    out.write("\n".join(lines) + "\n")

# The constants of the reduction, printed for the source of exp and log.
ln2 = two.ln()
step = ln2 / N
l1 = nearest(step)
bits = struct.unpack("<Q", struct.pack("<d", l1))[0] & ~((1 << 18) - 1)  # 35 significant bits
l1 = struct.unpack("<d", struct.pack("<Q", bits))[0]
l2 = nearest(step - Decimal(l1))
ln2_hi = struct.unpack("<d", struct.pack("<Q", struct.unpack("<Q", struct.pack("<d", nearest(ln2)))[0] & ~((1 << 12) - 1)))[0]
ln2_lo = nearest(ln2 - Decimal(ln2_hi))
print("ln2/128 hi", literal(l1), "lo", literal(l2))
print("128/ln2", literal(nearest(Decimal(N) / ln2)))
print("ln2 hi", literal(ln2_hi), "lo", literal(ln2_lo))
