// Shared set-up of the picture tests: a scripted session and the geometry of the
// default runs, filled in by hand with the layout figures of those runs.
#pragma once

#include <gtest/gtest.h>

#include "moundex/console/screen_page.h"
#include "moundex/records/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "scripted_display.h"

namespace moundex::testing {

inline int PixelAt(int x, int y) { return Page().Pixel(x, y); }

inline int CountPixels(int colour) {
  int count = 0;
  for (const std::uint8_t pixel : Page().pixels) count += pixel == colour;
  return count;
}

// The default run (pit, 15 days, 0 to 400 ft by 100 ft, depth 25 ft, stream or
// boundary at 200 ft) with its derived layout.
inline void UseDefaultRun(int sourceKind, int siteOption) {
  ResetProgramRecords();
  LoadDefaults();
  runParameters.sourceKind = sourceKind;
  runParameters.siteOption = siteOption;
  if (sourceKind == DischargeWell) {
    runParameters.basinWidth = 1;
    runParameters.basinLength = 1;
  }
  programState.baseLevel = sourceKind == RechargePit ? 159 : 20;
  programState.fileStart[0] = -20;
  ProfilePlotGeometry& g = plotGeometry;
  g = ProfilePlotGeometry{};
  g.cosAngle = 1;
  g.firstTimeIndex = 1;
  g.lastTimeIndex = 1;
  g.lastDistanceIndex = 4;
  g.basinHalfExtent = sourceKind == RechargePit ? 100 : 0.5;
  g.pixelsPerFootY = static_cast<double>(190.43f) / runParameters.depthOrThickness;
  if (siteOption == NoStream) {
    g.originX = 278;
    g.pixelsPerFootX = 278.0 / 400;
  } else {
    g.pixelsPerFootX = 544.0 / (200 + 400);
    g.originX = 400 * g.pixelsPerFootX;
  }
  g.basinHalfExtentPx = g.basinHalfExtent * g.pixelsPerFootX;
}

// The default stream run with a final distance of 0: the profile ends on the
// stream line at 200 ft.
inline void UseStreamRunToTheLine() {
  UseDefaultRun(RechargePit, StreamInVicinity);
  runParameters.finalDistance = 0;
  plotGeometry.lastDistanceIndex = 2;
  plotGeometry.pixelsPerFootX = 544.0 / 200;
  plotGeometry.originX = 0;
  plotGeometry.basinHalfExtentPx = 100 * plotGeometry.pixelsPerFootX;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScriptedSession();
    Page().Clear();
    UseDefaultRun(RechargePit, NoStream);
  }
};

}  // namespace moundex::testing
