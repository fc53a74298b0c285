// The heights of a batch of points in lanes of 4 or 8: the kernel of
// PointHeight (point_height_kernels.h) compiled for the vector units.
// tests/solutions/point_lanes_test.cpp holds each lane to the bits of the
// one-point functions at every width.
#include "moundex/solutions/point_lanes.h"

#include <cstring>

#include "moundex/solutions/point_height_kernels.h"

// The lanes are written for the vector units of x86-64 (AVX2, AVX-512, chosen
// at run time); other processors compute PointHeight one point at a time.
#if defined(__x86_64__)
#define MOUNDEX_POINT_LANES 1
#else
#define MOUNDEX_POINT_LANES 0
#endif

namespace moundex {
namespace {

void HeightsOneAtATime(const RunParameters& run, const PointBatch& points, double* heights) {
  for (int i = 0; i < points.count; ++i) {
    heights[i] = PointHeight(run, points.x[i], points.y[i], points.xi[i], points.t[i]);
  }
}

#if MOUNDEX_POINT_LANES
using point_kernels::PointHeightOf;

// The batch in groups of the vector's width; the last group is filled up with
// copies of its last point, whose heights are dropped. A whole group is read
// and written as vectors straight from the arrays (lanes stored one by one and
// read back as a vector would wait for each store).
template <class V>
MOUNDEX_LANE_INLINE V GroupOf(const double* values, int first, int count) {
  constexpr int Width = lanes::Lane<V>::Width;
  V v;
  if (first + Width <= count) {
    std::memcpy(&v, values + first, sizeof v);
  } else {
    for (int l = 0; l < Width; ++l) v[l] = values[first + l < count ? first + l : count - 1];
  }
  return v;
}

template <class V, bool Well>
MOUNDEX_LANE_INLINE void HeightsInLanes(const RunParameters& p, const PointBatch& points, double* heights) {
  constexpr int Width = lanes::Lane<V>::Width;
  for (int first = 0; first < points.count; first += Width) {
    const V vx = GroupOf<V>(points.x, first, points.count);
    const V vy = GroupOf<V>(points.y, first, points.count);
    const V vxi = GroupOf<V>(points.xi, first, points.count);
    const V vt = GroupOf<V>(points.t, first, points.count);
    const V vh = PointHeightOf<V, Well>(p, vx, vy, vxi, vt);
    if (first + Width <= points.count) {
      std::memcpy(heights + first, &vh, sizeof vh);
    } else {
      for (int l = 0; first + l < points.count; ++l) heights[first + l] = vh[l];
    }
  }
}

template <bool Well>
__attribute__((target("avx512f,avx512dq"))) void HeightsInEightLanes(const RunParameters& p, const PointBatch& points,
                                                                     double* heights) {
  HeightsInLanes<lanes::Double8, Well>(p, points, heights);
}

template <bool Well>
__attribute__((target("avx2"))) void HeightsInFourLanes(const RunParameters& p, const PointBatch& points,
                                                        double* heights) {
  HeightsInLanes<lanes::Double4, Well>(p, points, heights);
}

// The same 8-lane kernels in the instructions every x86-64 processor has (the
// compiler splits each vector into narrower ones), for the check of the 8-lane
// arithmetic on processors without AVX-512.
template <bool Well>
void HeightsInEightLanesAnywhere(const RunParameters& p, const PointBatch& points, double* heights) {
  HeightsInLanes<lanes::Double8, Well>(p, points, heights);
}

int WidestLanes() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return 8;
  if (__builtin_cpu_supports("avx2")) return 4;
  return 1;
}
#endif  // MOUNDEX_POINT_LANES

}  // namespace

int PointLaneWidth() {
#if MOUNDEX_POINT_LANES
  static const int width = WidestLanes();
  return width;
#else
  return 1;
#endif
}

void PointHeights(const RunParameters& run, const PointBatch& points, double* heights, int width) {
#if MOUNDEX_POINT_LANES
  const bool well = run.sourceKind == DischargeWell;
  if (width >= 8 && PointLaneWidth() >= 8) {
    return well ? HeightsInEightLanes<true>(run, points, heights) : HeightsInEightLanes<false>(run, points, heights);
  }
  if (width >= 4 && PointLaneWidth() >= 4) {
    return well ? HeightsInFourLanes<true>(run, points, heights) : HeightsInFourLanes<false>(run, points, heights);
  }
#else
  (void)width;
#endif
  HeightsOneAtATime(run, points, heights);
}

void PointHeightsInEightPortableLanes(const RunParameters& run, const PointBatch& points, double* heights) {
#if MOUNDEX_POINT_LANES
  if (run.sourceKind == DischargeWell) return HeightsInEightLanesAnywhere<true>(run, points, heights);
  HeightsInEightLanesAnywhere<false>(run, points, heights);
#else
  HeightsOneAtATime(run, points, heights);
#endif
}

void PointHeights(const RunParameters& run, const PointBatch& points, double* heights) {
  PointHeights(run, points, heights, PointLaneWidth());
}

}  // namespace moundex
