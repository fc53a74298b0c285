// The value store of a run and the quantities derived from the run record before
// a run or a display.
#pragma once

#include <array>

#include "moundex/params/run_parameters.h"

namespace moundex {

inline constexpr int ResultGridSize = ValueStoreLastIndex + 1;  // 4001 values

struct ResultGrid {
  std::array<double, ResultGridSize> values{};
  int writePosition = 0;  // next index a run writes; 0 at start and after ANOTHER RUN
  bool operator==(const ResultGrid&) const = default;
};

struct ProfilePlotGeometry {
  double angleRadians = 0;
  double cosAngle = 0;           // cos of the angle; an exact 0 becomes SmallOffset
  long long firstTimeIndex = 0;  // output time k is k x timeIncrement
  long long lastTimeIndex = 0;
  int firstDistanceIndex = 0;
  long long lastDistanceIndex = 0;  // may be huge or negative near +-90 degrees
  double basinHalfExtent = 0;       // ft along the profile line
  double pixelsPerFootY = 0;
  double pixelsPerFootX = 0;
  double originX = 0;
  double basinHalfExtentPx = 0;
  bool operator==(const ProfilePlotGeometry&) const = default;
};

extern ResultGrid resultGrid;
extern ProfilePlotGeometry plotGeometry;

// Both as the program starts: an empty store and no derived quantities.
void ResetValueStore();

}  // namespace moundex
