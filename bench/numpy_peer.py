#!/usr/bin/python3
"""The same formulas in NumPy and SciPy, timed beside PointHeight.

The pit mound with a stream after the end of the period and the well with an
impermeable boundary, over the 4000 points of bench/solutions_bench.cpp's
BM_PeerProfile (the default run, the line 200 ft out, points at 30 degrees up
to it, t = 30 days after a period that ended at 15). The formulas are the
program's: Abramowitz and Stegun 7.1.26 for erf, 5.1.53 and 5.1.56 for the
well function, the six-point Gauss-Legendre rule in the rectangle function,
images and the end of the period; written as whole-array NumPy operations, and
once more with SciPy's erf and exp1 in place of the approximations. The faster
of the two is the peer.

    /usr/bin/python3 bench/numpy_peer.py [BUILD_DIR]   (Debian's python3-numpy, python3-scipy)

runs BUILD_DIR/bench/moundex_bench (build/ by default) for the C++ times,
checks that the NumPy heights agree with the program's (run_values profile),
and prints each time (the best of several rounds on both sides) and the ratios.
A benchmark, not a test: the machine's load moves the figures; the ratios are
taken in one run. Pin it to one core (taskset -c N) and, where OpenBLAS is
steered to an older kernel here, unset OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE
for this command alone.
"""
import json
import math
import os
import subprocess
import sys
import timeit

import numpy as np
import scipy.special

PI = 3.141592654  # the program's value
GPM = 192.50048828125
ERF_P, ERF_A = 0.3275911, (0.254829592, -0.284496736, 1.42141374, -1.45315203, 1.06140543)
WELL_C = (-0.57721566, 0.99999193, -0.24991055, 0.05519968, -0.00976004, 0.00107857)
WELL_K = (8.5733287401, 18.059016973, 8.6347608925, 0.2677737343)
WELL_M = (9.5733223454, 25.6329561486, 21.0996530827, 3.9584969228)
NODES = np.array([0.238619186, 0.661209386, 0.932469514, -0.932469514, -0.661209386, -0.238619186])
WEIGHTS = np.array([0.467913935, 0.360761573, 0.171324492, 0.171324492, 0.360761573, 0.467913935])

RUN = dict(recharge=6.0, discharge=500.0, transmissivity=10000.0, specific_yield=0.15,
           period_end=15.0, site=200.0, basin=200.0)
POINTS = 4000


def profile():
    reach = 200.0 / math.cos(math.radians(30.0))
    d = reach * np.arange(POINTS) / POINTS
    x = d * math.cos(math.radians(30.0))
    y = d * math.sin(math.radians(30.0))
    return x, y, 2.0 * RUN["site"] - x, np.full(POINTS, 30.0)


def erf_terms(z):
    a = np.abs(z)
    t = 1.0 / (1.0 + ERF_P * a)
    poly = ERF_A[0] * t + ERF_A[1] * t**2 + ERF_A[2] * t**3 + ERF_A[3] * t**4 + ERF_A[4] * t**5
    gaussian = np.exp(-(a * a))
    e = 1.0 - poly * gaussian
    return np.where(z < 0, -e, e), gaussian


def well_function(u, mound):
    with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
        series = -np.log(u) + sum(c * u**k for k, c in enumerate(WELL_C))
        num = u**4 + WELL_K[0] * u**3 + WELL_K[1] * u**2 + WELL_K[2] * u + WELL_K[3]
        den = u**4 + WELL_M[0] * u**3 + WELL_M[1] * u**2 + WELL_M[2] * u + WELL_M[3]
        rational = num / (den * u * np.exp(u))
        if mound:
            return np.where(u < 0.001, -np.log(u) + WELL_C[0],
                            np.where(u < 1.0, series, np.where(u <= 20.0, rational, 0.0)))
        return np.where(u <= 1.0, series, np.where(u <= 50.0, rational, 0.0))


def gauss_sum(rho, a2):
    v = (NODES[:, None] + 1.0) * rho / 2.0
    q = 1.0 + v * v
    with np.errstate(over="ignore", invalid="ignore"):
        s = (WEIGHTS[:, None] * np.where(np.isinf(q), 0.0, np.exp(-q * a2)) / q).sum(axis=0)
        return np.where(np.isinf(rho), 0.0, s * rho / PI)


def rectangle(alpha, beta, a, b):
    with np.errstate(divide="ignore", invalid="ignore"):
        alpha2, beta2 = alpha * alpha, beta * beta
        w = well_function(alpha2 + beta2, mound=True)
        f = (a[0] * b[0] + (4.0 * alpha * beta / PI) * w
             + (2.0 / math.sqrt(PI)) * (alpha * a[1] * b[0] + beta * b[1] * a[0])
             - 2.0 * (alpha2 * gauss_sum(beta / alpha, alpha2) + beta2 * gauss_sum(alpha / beta, beta2)))
        return np.where((alpha == 0) | (beta == 0), 0.0, f)


def pit_mound(x, y, t):
    s = np.sqrt(4.0 * RUN["transmissivity"] * t / RUN["specific_yield"])
    half = RUN["basin"] / 2.0
    a1, a2, b1, b2 = (half + x) / s, (half - x) / s, (half + y) / s, (half - y) / s
    ta1, ta2, tb1, tb2 = erf_terms(a1), erf_terms(a2), erf_terms(b1), erf_terms(b2)
    f = rectangle(a1, b1, ta1, tb1) + rectangle(a1, b2, ta1, tb2) + rectangle(a2, b1, ta2, tb1) + rectangle(a2, b2, ta2, tb2)
    return f / (4.0 * RUN["specific_yield"]) * RUN["recharge"] * t


def well_drawdown(x, y, t):
    dx, dy = 0.5 - x, 0.5 - y
    r2 = dx * dx + dy * dy
    r2 = np.where(r2 == 0, 0.0625, r2)
    u = r2 * RUN["specific_yield"] / (4.0 * RUN["transmissivity"] * t)
    coefficient = RUN["discharge"] * GPM / (4.0 * PI * RUN["transmissivity"])
    return 0.0 - coefficient * well_function(u, mound=False)


def pit_with_stream(x, y, xi, t):
    t2 = t - RUN["period_end"]
    h = pit_mound(x, y, t) - pit_mound(xi, y, t) + pit_mound(xi, y, t2) - pit_mound(x, y, t2)
    return np.maximum(h, 0.0)


def well_with_boundary(x, y, xi, t):
    t2 = t - RUN["period_end"]
    h = well_drawdown(x, y, t) + well_drawdown(xi, y, t) - well_drawdown(xi, y, t2) - well_drawdown(x, y, t2)
    return np.minimum(h, 0.0)


# The second formulation: SciPy's own erf and E1 in place of the approximations
# (other values in the last digits; the same work otherwise), cut off where the
# program cuts the well function off.
def scipy_erf_terms(z):
    return scipy.special.erf(z), np.exp(-(z * z))


def scipy_well_function(u, mound):
    with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
        w = scipy.special.exp1(u)
        return np.where(u <= (20.0 if mound else 50.0), w, 0.0)


def scipy_rectangle(alpha, beta, a, b):
    with np.errstate(divide="ignore", invalid="ignore"):
        alpha2, beta2 = alpha * alpha, beta * beta
        w = scipy_well_function(alpha2 + beta2, mound=True)
        f = (a[0] * b[0] + (4.0 * alpha * beta / PI) * w
             + (2.0 / math.sqrt(PI)) * (alpha * a[1] * b[0] + beta * b[1] * a[0])
             - 2.0 * (alpha2 * gauss_sum(beta / alpha, alpha2) + beta2 * gauss_sum(alpha / beta, beta2)))
        return np.where((alpha == 0) | (beta == 0), 0.0, f)


def scipy_pit_mound(x, y, t):
    s = np.sqrt(4.0 * RUN["transmissivity"] * t / RUN["specific_yield"])
    half = RUN["basin"] / 2.0
    a1, a2, b1, b2 = (half + x) / s, (half - x) / s, (half + y) / s, (half - y) / s
    ta1, ta2, tb1, tb2 = scipy_erf_terms(a1), scipy_erf_terms(a2), scipy_erf_terms(b1), scipy_erf_terms(b2)
    f = (scipy_rectangle(a1, b1, ta1, tb1) + scipy_rectangle(a1, b2, ta1, tb2) + scipy_rectangle(a2, b1, ta2, tb1)
         + scipy_rectangle(a2, b2, ta2, tb2))
    return f / (4.0 * RUN["specific_yield"]) * RUN["recharge"] * t


def scipy_well_drawdown(x, y, t):
    dx, dy = 0.5 - x, 0.5 - y
    r2 = dx * dx + dy * dy
    r2 = np.where(r2 == 0, 0.0625, r2)
    u = r2 * RUN["specific_yield"] / (4.0 * RUN["transmissivity"] * t)
    coefficient = RUN["discharge"] * GPM / (4.0 * PI * RUN["transmissivity"])
    return 0.0 - coefficient * scipy_well_function(u, mound=False)


def scipy_pit_with_stream(x, y, xi, t):
    t2 = t - RUN["period_end"]
    h = scipy_pit_mound(x, y, t) - scipy_pit_mound(xi, y, t) + scipy_pit_mound(xi, y, t2) - scipy_pit_mound(x, y, t2)
    return np.maximum(h, 0.0)


def scipy_well_with_boundary(x, y, xi, t):
    t2 = t - RUN["period_end"]
    h = (scipy_well_drawdown(x, y, t) + scipy_well_drawdown(xi, y, t) - scipy_well_drawdown(xi, y, t2)
         - scipy_well_drawdown(x, y, t2))
    return np.minimum(h, 0.0)


def best_time(function, *arguments):
    timer = timeit.Timer(lambda: function(*arguments))
    loops, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=loops)) / loops


def program_heights(build, kind):
    output = subprocess.run([os.path.join(build, "tests", "run_values"), "profile", kind],
                            check=True, capture_output=True, text=True).stdout
    return np.array([float(line) for line in output.split()])


def program_times(build):
    # The best of several repetitions, as timeit's best round on the NumPy side:
    # on a shared machine the least disturbed run is the one that compares.
    output = subprocess.run([os.path.join(build, "bench", "moundex_bench"), "--benchmark_filter=BM_PeerProfile",
                             "--benchmark_repetitions=7", "--benchmark_format=json"],
                            check=True, capture_output=True, text=True).stdout
    times = {}
    for entry in json.loads(output)["benchmarks"]:
        if entry.get("run_type") == "iteration":
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
            seconds = entry["real_time"] * unit
            times[entry["run_name"]] = min(seconds, times.get(entry["run_name"], seconds))
    return times


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build")
    x, y, xi, t = profile()
    pit = pit_with_stream(x, y, xi, t)
    well = well_with_boundary(x, y, xi, t)
    for name, ours, kind in (("pit", pit, "pit"), ("well", well, "well")):
        theirs = program_heights(build, kind)
        scale = np.max(np.abs(theirs))
        print(f"{name}: the NumPy heights agree with the program's to {np.max(np.abs(ours - theirs)) / scale:.1e} of the largest")
    # SciPy's E1 beside the approximation of the well function the formulas use.
    u = np.geomspace(1e-6, 40.0, 1000)
    print(f"well function against scipy.special.exp1: largest absolute difference "
          f"{np.max(np.abs(well_function(u, mound=False) - scipy.special.exp1(u))):.1e}")

    scipy_pit = scipy_pit_with_stream(x, y, xi, t)
    scipy_well = scipy_well_with_boundary(x, y, xi, t)
    for name, ours, theirs in (("pit", scipy_pit, pit), ("well", scipy_well, well)):
        print(f"{name}: with SciPy's erf and E1 the heights differ from the formulas' by "
              f"{np.max(np.abs(ours - theirs)) / np.max(np.abs(theirs)):.1e} of the largest")

    numpy_times = {"pit": best_time(pit_with_stream, x, y, xi, t), "well": best_time(well_with_boundary, x, y, xi, t)}
    scipy_times = {"pit": best_time(scipy_pit_with_stream, x, y, xi, t),
                   "well": best_time(scipy_well_with_boundary, x, y, xi, t)}
    program = program_times(build)
    rows = (("pit, stream, after the period", "pit", "BM_PeerProfile/pit_stream", "BM_PeerProfileLanes/pit_stream", 12),
            ("well, boundary, after the period", "well", "BM_PeerProfile/well_boundary",
             "BM_PeerProfileLanes/well_boundary", 8))
    print(f"\n{'profile of 4000 points':34} {'NumPy':>10} {'SciPy':>10} {'PointHeight':>12} {'lanes':>10} "
          f"{'faster/PointHeight':>19} {'faster/lanes':>13} target")
    for title, key, one, lanes, target in rows:
        faster = min(numpy_times[key], scipy_times[key])
        print(f"{title:34} {numpy_times[key] * 1e3:8.3f}ms {scipy_times[key] * 1e3:8.3f}ms {program[one] * 1e3:10.3f}ms "
              f"{program[lanes] * 1e3:8.3f}ms {faster / program[one]:18.1f}x {faster / program[lanes]:12.1f}x  "
              f">= {target}x: {'met' if faster / program[lanes] >= target else 'missed'}")


if __name__ == "__main__":
    main()
