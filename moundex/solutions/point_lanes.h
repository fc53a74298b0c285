// The heights of several points of one run at once: the profile's values in
// lanes of 8 (AVX-512), 4 (AVX2) or 1, each lane the same bits as PointHeight
// for its point. The width is chosen at run time from the processor; on other
// processors than x86-64 it is 1.
#pragma once

#include "moundex/params/run_parameters.h"

namespace moundex {

inline constexpr int MaxPointLanes = 8;

// The points of one batch, arrays of `count` entries: PointHeight's x, y, xi, t.
struct PointBatch {
  const double* x = nullptr;
  const double* y = nullptr;
  const double* xi = nullptr;
  const double* t = nullptr;
  int count = 0;
};

// 8, 4 or 1: the widest this processor evaluates.
int PointLaneWidth();

// heights[i] = PointHeight(run, x[i], y[i], xi[i], t[i]) for every point of the
// batch, `width` points at a time (1, 4 or 8; no wider than PointLaneWidth()).
void PointHeights(const RunParameters& run, const PointBatch& points, double* heights, int width);
// The same at the widest width.
void PointHeights(const RunParameters& run, const PointBatch& points, double* heights);
// The same 8 at a time on any x86-64 processor, without AVX-512 too (slower
// than 4 lanes there): for the check of the 8-lane kernels where AVX-512 is
// missing. One at a time on other processors.
void PointHeightsInEightPortableLanes(const RunParameters& run, const PointBatch& points, double* heights);

}  // namespace moundex
