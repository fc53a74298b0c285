// The held-run table: computed runs written and read back, placed one after the
// other in the value store, restored as the current run, up to ten of them, and
// the limits of the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_fixture.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/console/screen_page.h"
#include "moundex/present/single_graphic.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/value_store.h"

namespace moundex {
namespace {

using testing::ReadBytes;
using testing::TestData;
using testing::TrimmedRow;
using testing::WriteBytes;

// Reads go through the same prompts a user answers: the fixture queues the keys, runs the dialogue
// and then looks at programState, resultGrid and the screen. Held runs share one value store, so
// most checks here are about where a run starts in it and which cells belong to it.
class HeldRuns : public testing::FilesTest {
 protected:
  // Reads the named file of drive A into the next slot through the dialogue.
  void ReadIntoNextSlot(const std::string& name) {
    // The keys are queued before the dialogue runs, and both branches below take the same answers.
    // A refused first read leaves fileCount at 0, so the next call begins the table again instead
    // of asking for a second slot.
    session_.display->Type("a\nn\n" + name + "\n");
    if (programState.fileCount == 0) {
      BeginHeldFiles();
      ReadFilesDialog();
    } else {
      NextFileSlot();
    }
  }
  // Shows held file k as the results options do.
  void Select(int k) {
    // SelectedFileSlot() takes no argument, so the choice of k has to be in programState before it
    // is called.
    programState.filesMode = true;
    programState.selectedFile = k;
    RestoreHeldFile(SelectedFileSlot());
  }
};

TEST_F(HeldRuns, ComputedRunsReadBackGiveTheirParametersValuesAndPrintouts) {
  struct Case {
    const char* what;
    int source, site;
    const char* mound;
    const char* stream;
    double depth, finalTime;
  };
  // Only the three cases with StreamInVicinity and a stream answer of "YES" have a stream table.
  // The others say "YES" without a stream, or have the stream and say "NO", and so exercise the
  // extra cell.
  const Case cases[] = {
      {"pit stream", RechargePit, StreamInVicinity, "YES", "YES", 25, 30},
      {"pit no stream", RechargePit, NoStream, "YES", "YES", 25, 45},
      {"pit boundary", RechargePit, ImpermeableBoundary, "YES", "YES", 25, 30},
      {"well stream", DischargeWell, StreamInVicinity, "YES", "YES", 25, 30},
      {"well no stream", DischargeWell, NoStream, "YES", "YES", 25, 15},
      {"well boundary", DischargeWell, ImpermeableBoundary, "YES", "YES", 25, 30},
      {"stream table only", RechargePit, StreamInVicinity, "NO", "YES", 25, 30},
      {"profile only", DischargeWell, StreamInVicinity, "YES", "NO", 25, 30},
      {"surface reached", RechargePit, NoStream, "YES", "YES", 5, 45},
  };
  for (const Case& c : cases) {
    // Each case needs an empty held-run table: the two reads below must bring fileCount to exactly
    // 2, and the first copy must start the store.
    SetUp();
    runParameters.calculateMoundProfile = c.mound;
    runParameters.calculateStreamDischarge = c.stream;
    runParameters.depthOrThickness = c.depth;
    runParameters.finalTime = c.finalTime;
    ComputeRunOf(c.source, c.site);
    // Parameters, values and printout are all kept aside here, because reading and restoring the
    // file overwrites the globals they come from.
    const RunParameters computed = runParameters;
    const int n = programState.valueCount;
    // Cells 0 to n are n + 1 values: with a stream table the last one belongs to the run,
    // otherwise it is only the extra cell.
    const std::vector<double> values(resultGrid.values.begin(), resultGrid.values.begin() + n + 1);
    const std::string computedPrintout = Printout();
    ASSERT_FALSE(WriteRunFile('A', "RUN.DAT").Failed()) << c.what;

    // Read twice, so that the second copy lies after the first.
    ReadIntoNextSlot("run");
    ReadIntoNextSlot("run");
    ASSERT_EQ(programState.fileCount, 2) << c.what;
    // A held run takes n + 23 cells: its n + 1 values and 22 others. With n = 7 the next run
    // starts at cell 30.
    EXPECT_EQ(programState.heldRuns[2].start, n + 23) << c.what;
    for (int k = 1; k <= 2; ++k) {
      // Blank parameters make sure that what is compared below came from the held run and was not
      // left by the computation or by the previous k.
      runParameters = RunParameters{};
      Select(k);
      const RunParameters& back = runParameters;
      EXPECT_EQ(back.sourceKind, computed.sourceKind) << c.what;
      EXPECT_EQ(back.siteOption, computed.siteOption) << c.what;
      EXPECT_EQ(back.finalTime, computed.finalTime) << c.what;
      EXPECT_EQ(back.depthOrThickness, computed.depthOrThickness) << c.what;
      EXPECT_EQ(back.calculateMoundProfile, computed.calculateMoundProfile) << c.what;
      EXPECT_EQ(back.calculateStreamDischarge, computed.calculateStreamDischarge) << c.what;
      EXPECT_EQ(programState.valueCount, n) << c.what;
      const int first = HeldRunFirstValue(k);
      // Every stored value to its 16 digits; the cell after a profile-only run is 0.
      const bool streamTable = c.site == StreamInVicinity && std::string(c.stream) == "YES";
      for (int i = 0; i <= n; ++i) {
        const double expected = (i == n && !streamTable) ? 0.0 : values[static_cast<std::size_t>(i)];
        // The tolerance is relative, so an expected 0 allows no difference at all.
        EXPECT_NEAR(resultGrid.values[static_cast<std::size_t>(first + i)], expected, std::abs(expected) * 1e-15)
            << c.what << " value " << i;
      }
      // The end is one past the last stored value, so the extra cell of a run without a stream
      // table lies outside it.
      EXPECT_EQ(StoredRunEnd(runParameters, programState.valueCount, first), first + n + (streamTable ? 1 : 0))
          << c.what;
      EXPECT_EQ(Printout(), computedPrintout) << c.what << " held file " << k;
    }
  }
}

TEST_F(HeldRuns, AHeldRunIsDrawnAsTheComputedRunWasWithItsTitleInPlaceOfTheCaption) {
  for (const int site : {StreamInVicinity, ImpermeableBoundary}) {
    SetUp();
    runParameters.finalTime = 45;
    runParameters.angle = 30;
    ComputeRunOf(RechargePit, site);
    ASSERT_TRUE(ShowSingleGraphic(PictureRequest::FromResultsMenu));
    // A copy of the page, since the held run is drawn over it later.
    const ScreenPage computed = Page();
    ASSERT_FALSE(WriteRunFile('A', "RUN.DAT").Failed());
    ReadIntoNextSlot("run");
    ReadIntoNextSlot("run");
    // The second copy does not start at cell 0, so a drawing that ignored the run's place in the
    // store would show up here.
    Select(2);
    ASSERT_TRUE(ShowSingleGraphic(PictureRequest::FromResultsMenu));
    // Above the caption rows (row 18 on) the two pictures are the same pixels.
    constexpr int CaptionTop = 17 * 14;
    int differing = 0;
    int profilePixels = 0;
    for (int y = 0; y < CaptionTop; ++y) {
      for (int x = 0; x < PageWidth; ++x) {
        differing += Page().Pixel(x, y) != computed.Pixel(x, y);
        profilePixels += computed.Pixel(x, y) == 3;
      }
    }
    EXPECT_EQ(differing, 0) << site;
    // Two empty pages would also have no differing pixels; this count shows that something was
    // drawn to compare.
    EXPECT_GT(profilePixels, 200) << site;
    EXPECT_NE(TrimmedRow(18).find("RUN AT 15 TO 45 BY 15 DAYS"), std::string::npos) << TrimmedRow(18);
    EXPECT_EQ(TrimmedRow(19).find("MOUND AT"), std::string::npos);
  }
}

TEST_F(HeldRuns, ARunWithoutAStreamTableWritesItsExtraCellAs0) {
  // A longer run leaves its values in the store; the shorter run after it holds
  // one cell more than it stored.
  runParameters.finalDistance = 800;
  ComputeRunOf(RechargePit, NoStream);
  runParameters.finalDistance = 400;
  ComputeRunOf(RechargePit, NoStream);
  ASSERT_EQ(programState.valueCount, 5);
  // Cell 5 is left from the 800 ft run. Were it already 0, the record's 0 below would prove
  // nothing.
  ASSERT_NE(resultGrid.values[5], 0);
  const RunFileRecord record = RecordOfComputedRun();
  ASSERT_EQ(record.values.size(), 6u);
  EXPECT_EQ(record.values[5], 0);
  EXPECT_EQ(record.values[4], resultGrid.values[4]);
}

TEST_F(HeldRuns, TenHeldAndTheEleventhRefused) {
  WriteBytes(Drive('A') / "RUN.DAT", TestData("run_file_default_well_boundary.dat"));
  for (int k = 1; k <= 10; ++k) {
    ReadIntoNextSlot("run");
    ASSERT_EQ(programState.fileCount, k);
    // The file has a valueCount of 7, so each run takes 30 cells and the starts are 0, 30, 60 and
    // so on up to 270.
    EXPECT_EQ(programState.heldRuns[static_cast<std::size_t>(k)].start, (k - 1) * (23 + 7));
  }
  // The entry after the last held run already has its start, so heldRuns needs an index 11
  // although only ten runs can be held. At 300 of 4000 cells the store has room, and the refusal
  // is about the number of files alone.
  EXPECT_EQ(programState.heldRuns[11].start, 10 * 30);
  const std::vector<double> held(resultGrid.values.begin(), resultGrid.values.end());
  ClearScreen();
  MoveCursor(5, 1);
  // No keys are supplied, as the refusal comes without asking for a file.
  EXPECT_TRUE(RunWithKeys("", NextFileSlot));
  EXPECT_EQ(TrimmedRow(5), "There are too many files in memory.  The file cannot be read");
  EXPECT_EQ(programState.fileCount, 10);
  EXPECT_TRUE(programState.anotherFileRead);
  EXPECT_TRUE(std::equal(held.begin(), held.end(), resultGrid.values.begin()));
}

TEST_F(HeldRuns, OutOfMemoryGivesTheSlotBackAndChangesNothing) {
  // Builds a run file that announces n and then holds n + 1 values, the extra cell included.
  auto fileWithCount = [](int n) {
    std::string text =
        " 6 \r\n 10000 \r\n .15 \r\n 15 \r\n 15 \r\n 15 \r\n 15 \r\n 2 \r\n 400 \r\n 100 \r\n 25 \r\n 200 \r\n"
        " 200 \r\n 0 \r\n 100 \r\n " +
        std::to_string(n) + " \r\n 200 \r\n 500 \r\n 1 \r\nYES\r\nYES\r\n";
    for (int i = 0; i <= n; ++i) text += " 1 \r\n";
    return text;
  };
  // Needs 3978 + 23 = 4001 cells, one more than the store has; the next file needs exactly 4000.
  WriteBytes(Drive('A') / "HUGE.DAT", fileWithCount(4000 - 22));
  WriteBytes(Drive('A') / "BIG.DAT", fileWithCount(4000 - 23));
  WriteBytes(Drive('A') / "SMALL.DAT", fileWithCount(0));
  const std::vector<double> before(resultGrid.values.begin(), resultGrid.values.end());

  ReadIntoNextSlot("huge");
  EXPECT_EQ(TrimmedRow(1), "OUT OF MEMORY; FILE CAN'T BE READ");
  EXPECT_EQ(programState.fileCount, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), resultGrid.values.begin()));

  ReadIntoNextSlot("big");
  ASSERT_EQ(programState.fileCount, 1);
  EXPECT_EQ(programState.heldRuns[2].start, 4000);
  // Even with n = 0 a run needs 23 cells, and the big one has left none.
  ReadIntoNextSlot("small");
  EXPECT_EQ(TrimmedRow(1), "OUT OF MEMORY; FILE CAN'T BE READ");
  EXPECT_EQ(programState.fileCount, 1);
  EXPECT_EQ(programState.heldRuns[2].name, "");
  EXPECT_EQ(session_.display->sleptSeconds, 0);  // no pause before the caller's menu
}

TEST_F(HeldRuns, RestoringAHeldRunDerivesItsQuantitiesAgain) {
  WriteBytes(Drive('A') / "RUN.DAT", TestData("run_file_default_well_boundary.dat"));
  ReadIntoNextSlot("run");
  // The half-extent stored in the file is replaced by the derived one.
  resultGrid.values[static_cast<std::size_t>(programState.heldRuns[1].start) + BasinHalfExtentItem] = 12345;
  Select(1);
  // Restoring works the half-extent out again, so the 12345 put into the store does not reach
  // plotGeometry.
  EXPECT_EQ(plotGeometry.basinHalfExtent, 0.5);
  EXPECT_EQ(plotGeometry.lastDistanceIndex, 4);
  EXPECT_EQ(runParameters.sourceKind, DischargeWell);
  EXPECT_EQ(runParameters.siteOption, ImpermeableBoundary);
  EXPECT_EQ(programState.valueCount, 7);
  EXPECT_EQ(HeldRunFirstValue(1), 20);
  // One more than valueCount, because the extra cell is counted: cells 20 to 27. The stored run
  // itself ends before cell 27, as a boundary run has no stream table.
  EXPECT_EQ(HeldRunValueCount(1), 8);
  EXPECT_EQ(StoredRunEnd(runParameters, programState.valueCount, HeldRunFirstValue(1)), 27);
}

}  // namespace
}  // namespace moundex
