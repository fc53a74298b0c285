// The one reset of the program's state, which every fixture and the export
// command start from: each piece back as the program starts with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/flow/program.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/screen_image_save.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/value_store.h"
#include "run_setup.h"

namespace moundex {
namespace {

using testing::ComputeCurrentRun;

class ProgramStateReset : public testing::RunTest {
 protected:
  void ComputeDefaultPitRun() {
    Choose(RechargePit, NoStream);
    BeginRun();
    ComputeCurrentRun();
  }
};

TEST_F(ProgramStateReset, RestoresEveryPieceTheProgramStartsWith) {
  // Every piece moved from its start: a run and its printouts (the table's line
  // count far past a screenful), a label, a line, the image error handling, and
  // the console's cursor, colour and channel.
  ComputeDefaultPitRun();
  for (int i = 0; i < 6; ++i) PrintResults();
  Label("LABEL", 300, 200);
  DrawLine(10, 20, 30, 40);
  SetImageErrorHandling(ImageErrorHandling::Full);
  MoveCursor(12, 40);
  SetTextColour(5);
  OpenPrintChannel("LPT1:");

  ResetProgramState();
  EXPECT_TRUE(runParameters == RunParameters{});
  EXPECT_TRUE(programState == ProgramState{});
  EXPECT_TRUE(resultGrid == ResultGrid{});
  EXPECT_TRUE(plotGeometry == ProfilePlotGeometry{});
  EXPECT_TRUE(graphicsLabel == GraphicsLabel{});
  EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::Off);
  EXPECT_FALSE(PrintChannelOnPrinter());
  EXPECT_TRUE(std::all_of(Page().pixels.begin(), Page().pixels.end(), [](std::uint8_t pixel) { return pixel == 0; }));
  EXPECT_EQ(Page().cursorRow, 1);
  EXPECT_EQ(Page().cursorColumn, 1);
  // Text comes in the text colour again.
  PrintText(Stream::Screen, "A", TextEnd::SameLine);
  EXPECT_EQ(Page().Pixel(3, 3) & 15u, 0u);
  ClearScreen();

  // The last point drawn is the origin again: a line drawn on from it starts there.
  DrawLineTo(3, 0);
  EXPECT_NE(Page().Pixel(0, 0), 0);
  EXPECT_EQ(Page().Pixel(30, 40), 0);

  // The table counts its lines afresh: a run of five rows shown with pauses
  // does not pause (with no key to give, a pause would end the test's input).
  ResetProgramState();
  LoadDefaults();
  ComputeDefaultPitRun();
  ClearScreen();
  EXPECT_NO_THROW(ResultsTableBody(TablePaging::PauseOnScreen));
}

}  // namespace
}  // namespace moundex
