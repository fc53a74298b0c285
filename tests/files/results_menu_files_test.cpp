// The results options menu with held run files: READ FILES from the OPTIONS
// menu, item 5 in files mode, the file-number question, files mode left when no
// file is held, and a held run's title under its picture.
#include <gtest/gtest.h>

#include <string>

#include "files_fixture.h"
#include "moundex/flow/program.h"
#include "moundex/params/run_parameters.h"

namespace moundex {
namespace {

using testing::TestData;
using testing::TextAt;
using testing::TrimmedRow;
using testing::WriteBytes;

// Title, recharge pit, OPTIONS 4: READ FILES of drive A without the catalogue.
const std::string ReadFromStart = " 1\n4\na\nn\n";
// READ ANOTHER FILE from the results menu.
std::string ReadAnother(const std::string& name) { return "5\na\nn\n" + name + "\n"; }

class FilesMenu : public testing::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ResetProgramRecords();
    WriteBytes(Drive('A') / "WELL.DAT", TestData("run_file_default_well_boundary.dat"));
  }
  // A second run file: the default pit run with no stream, written by CREATE FILE.
  void SavePitRun(const std::string& name) {
    ASSERT_FALSE(RunWithKeys(" 1\n2\n0\n\n5\na\n" + name + "\n", RunProgram));
    ResetProgramRecords();
    session_.display->keys.clear();
  }
};

TEST_F(FilesMenu, ReadFilesFromTheOptionsMenuLeadsToTheMenuInFilesMode) {
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "well\n", RunProgram));
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(14), "       5) READ ANOTHER FILE");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");  // no results pause first
  EXPECT_TRUE(programState.filesMode);
  EXPECT_EQ(programState.fileCount, 1);
}

TEST_F(FilesMenu, OptionsShowTheHeldRun) {
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "well\n1\n", RunProgram));
  EXPECT_EQ(TrimmedRow(3), "     DISCHARGE RATE =  500  GPM");
  EXPECT_EQ(TrimmedRow(15), "  BOUNDARY DISTANCE =  200  FEET");
  // The picture of a held run has its title under it, centred, on row 18.
  SetUp();
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "well\n3\nn", RunProgram));
  const std::string title = "WELL AT 15 TO 15 BY 15 DAYS";
  // x = 278 - 6 * 27 = 116 pixels: the label's cell starts at column 14.
  EXPECT_EQ(TextAt(18, 14, static_cast<int>(title.size())), title);
  EXPECT_EQ(TrimmedRow(19).find("MOUND AT"), std::string::npos);
}

TEST_F(FilesMenu, FileNumberQuestionWithSeveralFiles) {
  SavePitRun("pit");
  // One file: no question.
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "well\n1\n", RunProgram));
  EXPECT_EQ(TrimmedRow(3), "     DISCHARGE RATE =  500  GPM");

  // Three files: the list, and a number outside 1 to 3 draws it again.
  SetUp();
  SavePitRun("pit");
  EXPECT_FALSE(
      RunWithKeys(ReadFromStart + "well\n" + ReadAnother("pit") + ReadAnother("well") + "1\n4\n0\n", RunProgram));
  EXPECT_EQ(programState.fileCount, 3);
  EXPECT_EQ(TrimmedRow(3), " 1 ) WELL");
  EXPECT_EQ(TrimmedRow(5), " 2 ) PIT");
  EXPECT_EQ(TrimmedRow(7), " 3 ) WELL");
  EXPECT_EQ(TrimmedRow(10), "INPUT FILE NUMBER");

  // 1.5 and 2.5 both choose file 2 (the pit).
  for (const char* number : {"1.5", "2.5"}) {
    SetUp();
    SavePitRun("pit");
    EXPECT_FALSE(RunWithKeys(
        ReadFromStart + "well\n" + ReadAnother("pit") + ReadAnother("well") + "1\n" + number + "\n", RunProgram));
    EXPECT_EQ(TrimmedRow(3), "      RECHARGE RATE =  6  FT/DAY") << number;
  }

  // Two files: not asked for item 5, which reads a third.
  SetUp();
  SavePitRun("pit");
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "well\n" + ReadAnother("pit") + "5\n", RunProgram));
  EXPECT_EQ(TrimmedRow(1), "READ FILES");
}

TEST_F(FilesMenu, StopAtTheFirstNameLeavesFilesModeAtTheFirstOption) {
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n", RunProgram));
  EXPECT_EQ(TrimmedRow(14), "       5) READ ANOTHER FILE");
  EXPECT_EQ(programState.fileCount, 0);
  SetUp();
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n4\n", RunProgram));
  EXPECT_FALSE(programState.filesMode);
  EXPECT_EQ(TextAt(14, 8, 15), "5) CREATE FILE ");
}

TEST_F(FilesMenu, AFileReadRightAfterFilesModeWasLeftIsShownAsTheFirstHeldFile) {
  // Item 5 of that menu is still READ ANOTHER FILE; it reads into slot 1.
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n" + ReadAnother("well"), RunProgram));
  EXPECT_TRUE(programState.filesMode);
  EXPECT_EQ(programState.fileCount, 1);
  EXPECT_EQ(TrimmedRow(14), "       5) READ ANOTHER FILE");
  SetUp();
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n" + ReadAnother("well") + "1\n", RunProgram));
  EXPECT_EQ(TrimmedRow(3), "     DISCHARGE RATE =  500  GPM");
  EXPECT_EQ(TrimmedRow(15), "  BOUNDARY DISTANCE =  200  FEET");
  // STOP again: files mode stays left.
  SetUp();
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n5\na\nn\nstop\n", RunProgram));
  EXPECT_FALSE(programState.filesMode);
  EXPECT_EQ(TextAt(14, 8, 15), "5) CREATE FILE ");
}

// READ FILES answered with STOP leaves no run at hand: CREATE FILE writes
// nothing (a file of no run is one READ FILES refuses) and the single graphic
// display has no points; the menu comes back after either.
TEST_F(FilesMenu, WithNoRunAtHandNothingIsWrittenOrDrawn) {
  const std::vector<std::string> namesBefore = NamesOn('A');
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n1\n\n5\n", RunProgram));
  EXPECT_TRUE(ShownAtWait(1, "NO RUN TO WRITE. PLEASE MAKE A RUN FIRST", true));
  EXPECT_EQ(session_.display->sleptSeconds, 3);
  EXPECT_EQ(NamesOn('A'), namesBefore);
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");

  SetUp();
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "stop\n3\nn", RunProgram));
  EXPECT_EQ(TrimmedRow(1), "NO GRAPHICS POINTS, PLEASE REENTER");
  EXPECT_EQ(TrimmedRow(3), "OPTIONS");
  EXPECT_EQ(TrimmedRow(23).substr(0, 30), "TYPE THE NUMBER OF YOUR CHOICE");
  for (int row = 1; row <= PageRows; ++row) EXPECT_EQ(TrimmedRow(row).find("MOUND AT"), std::string::npos);
}

TEST_F(FilesMenu, AnotherRunAfterReadingKeepsTheHeldRunsParameters) {
  EXPECT_FALSE(RunWithKeys(ReadFromStart + "well\n1\n\n7\n2\n2\n", RunProgram));
  EXPECT_FALSE(programState.filesMode);
  EXPECT_EQ(programState.fileCount, 0);
  EXPECT_EQ(runParameters.dischargeRate, 500);
  EXPECT_EQ(runParameters.basinWidth, 1);
}

TEST_F(FilesMenu, TheEleventhFileIsRefusedFromTheMenu) {
  std::string keys = ReadFromStart + "well\n";
  for (int i = 2; i <= 10; ++i) keys += ReadAnother("well");
  // The eleventh: no READ FILES dialogue, the menu at once (its message is
  // cleared with the screen, as the menu is drawn again).
  EXPECT_FALSE(RunWithKeys(keys + "5\n", RunProgram));
  EXPECT_EQ(programState.fileCount, 10);
  EXPECT_EQ(programState.heldRuns[10].start, 9 * 30);
  EXPECT_EQ(TrimmedRow(14), "       5) READ ANOTHER FILE");
  EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE");
}

}  // namespace
}  // namespace moundex
