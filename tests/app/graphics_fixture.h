// Shared set-up of the picture tests: a scripted session and the geometry of the
// default runs, derived as a run derives it; the hand figures of that layout are
// checked against it in graphics_frame_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include "moundex/console/screen_page.h"
#include "moundex/flow/program.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"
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
// boundary at 200 ft) with its derived layout, kept as the checks before a run
// keep it.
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
  programState.heldRuns[0].start = -HeldRecordValuesOffset;
  CheckParameters(runParameters, plotGeometry);
}

// The default stream run with a final distance of 0: the profile ends on the
// stream line at 200 ft.
inline void UseStreamRunToTheLine() {
  UseDefaultRun(RechargePit, StreamInVicinity);
  runParameters.finalDistance = 0;
  CheckParameters(runParameters, plotGeometry);
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    StartScriptedSession();
    Page().Clear();
    UseDefaultRun(RechargePit, NoStream);
  }
};

}  // namespace moundex::testing
