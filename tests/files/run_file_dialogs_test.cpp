// CREATE FILE and READ FILES: drive and name replies, the names on disk, the
// catalogue and where the name prompt goes after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_fixture.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {
namespace {

using testing::ExpectMatchesReference;
using testing::ReadBytes;
using testing::TestData;
using testing::TextAt;
using testing::TrimmedRow;
using testing::WriteBytes;

// The blanks fill the message's 80-column row, and its sentence goes on in the row below with
// CHARACTERS LONG. CREATE FILE shows it on row 11, READ FILES on row 8.
constexpr const char* ReenterMessage =
    "PLEASE REENTER THE FILE NAME WITHOUT SPECIAL CHARACTERS AND LESS THAN 8         ";

class Dialogs : public testing::FilesTest {
 protected:
  // A run file of the default well boundary run on the drive.
  void PutRunFile(char drive, const std::string& name) {
    WriteBytes(Drive(drive) / name, TestData("run_file_default_well_boundary.dat"));
  }
  // The tests call ReadFilesDialog without the menu, so the list of held files is begun and files
  // mode set here first.
  void StartReading() {
    BeginHeldFiles();
    programState.filesMode = true;
  }
};

// The effect is that of a mask of hex 5F: a, hex 61, becomes 41, and hex E1 loses bit 7 as well.
// Digits and signs up to the question mark must be left out of it, as clearing bit 5 would turn
// the digit 1, hex 31, into a control character.
TEST(UpperCaseNames, CharactersAboveTheQuestionMarkLoseBits5And7) {
  EXPECT_EQ(UpperCaseName("myrun"), "MYRUN");
  EXPECT_EQ(UpperCaseName("a1-b 2;=+:"), "A1-B 2;=+:");
  EXPECT_EQ(UpperCaseName("`{|}~\x7f"), "@[\\]^_");
  EXPECT_EQ(UpperCaseName("\xe1\xc1"), "AA");
  EXPECT_EQ(UpperCaseName("stop"), "STOP");
}

TEST_F(Dialogs, CreateFileWritesTheRunByTheRules) {
  ComputeRunOf(DischargeWell, ImpermeableBoundary);
  ASSERT_TRUE(RunWithKeys("c\nmyrun\n", CreateFileDialog));
  EXPECT_EQ(programState.driveLetter, "C:");
  EXPECT_EQ(programState.fileBaseName, "MYRUN");
  EXPECT_EQ(NamesOn('C'), std::vector<std::string>{"MYRUN.DAT"});
  ExpectMatchesReference("run_file_default_well_boundary.dat", ReadBytes(Drive('C') / "MYRUN.DAT"));
  EXPECT_EQ(TrimmedRow(2), "Which drive do you want to create the file on? (A, B, C or D) c");
  EXPECT_EQ(TrimmedRow(22), "TYPE STOP TO RETURN TO THE MENU");
  EXPECT_EQ(TrimmedRow(10), "INPUT FILE NAME myrun");
  EXPECT_EQ(session_.display->sleptSeconds, 0);
}

TEST_F(Dialogs, DriveRepliesStartingWithAToD) {
  const char* replies[] = {"c\n", "C:\n", "cat\n", "\nx\nc\n"};
  for (const char* reply : replies) {
    SetUp();
    ComputeRunOf(RechargePit, NoStream);
    ASSERT_TRUE(RunWithKeys(std::string(reply) + "stop\n", CreateFileDialog)) << reply;
    EXPECT_EQ(programState.driveLetter, "C:") << reply;
  }
  // Each refused reply asks again on the row below it.
  EXPECT_EQ(TrimmedRow(2), "Which drive do you want to create the file on? (A, B, C or D)");
  // The page is that of the last reply in the list: the empty line was given on row 2, x on row 3
  // and c on row 4.
  EXPECT_EQ(TrimmedRow(4), "Which drive do you want to create the file on? (A, B, C or D) c");
}

TEST_F(Dialogs, NamesStopAndRefusedNames) {
  struct Case {
    const char* reply;
    bool refused;
    const char* fileOnDisk;  // nullptr: nothing written
  };
  // Eight letters are still taken and nine refused. A blank inside the name is allowed; a dot, a
  // comma or an empty name is not.
  const Case cases[] = {
      {"stop", false, nullptr},     {"STOP", false, nullptr},        {"abcdefgh", false, "ABCDEFGH.DAT"},
      {"abcdefghi", true, nullptr}, {"MY.RUN", true, nullptr},       {"a,b", true, nullptr},
      {"", true, nullptr},          {"my run", false, "MY RUN.DAT"},
  };
  for (const Case& c : cases) {
    SetUp();
    ComputeRunOf(RechargePit, NoStream);
    // A refused name starts the dialogue again; STOP then ends it.
    const std::string keys = std::string("a\n\"") + c.reply + "\"\n" + (c.refused ? "a\nstop\n" : "");
    // The quotes are not part of the name, or abcdefgh would be ten characters long and refused.
    // RunWithKeys gives false when the keys run out, so a refused name needs the second round of
    // replies to bring the dialogue to its end.
    ASSERT_TRUE(RunWithKeys(keys, CreateFileDialog)) << c.reply;
    EXPECT_EQ(ShownAtWait(11, ReenterMessage, true), c.refused) << c.reply;
    if (c.refused) {
      EXPECT_TRUE(ShownAtWait(12, "CHARACTERS LONG", true)) << c.reply;
    }
    EXPECT_EQ(session_.display->sleptSeconds, c.refused ? 3 : 0) << c.reply;
    // The whole listing of drive A is compared, so a file written under some other name fails the
    // test too.
    const std::vector<std::string> expected =
        c.fileOnDisk ? std::vector<std::string>{c.fileOnDisk} : std::vector<std::string>{};
    EXPECT_EQ(NamesOn('A'), expected) << c.reply;
  }
}

TEST_F(Dialogs, CreateFileNeverWritesOverAFileOfTheName) {
  for (const char* existing : {"MYRUN.DAT", "myrun.dat"}) {
    SetUp();
    ComputeRunOf(RechargePit, NoStream);
    WriteBytes(Drive('A') / existing, "someone's file");
    ASSERT_TRUE(RunWithKeys("a\nmyrun\na\nstop\n", CreateFileDialog));
    EXPECT_TRUE(ShownAtWait(11, "FILE ALREADY EXISTS. PLEASE RENAME.", true)) << existing;
    EXPECT_EQ(NamesOn('A'), std::vector<std::string>{existing});
    EXPECT_EQ(ReadBytes(Drive('A') / existing), "someone's file");
  }
}

TEST_F(Dialogs, ReadFilesWithoutTheCatalogue) {
  PutRunFile('B', "WELLB.DAT");
  StartReading();
  ASSERT_TRUE(RunWithKeys("b\nn\nwellb\n", ReadFilesDialog));
  EXPECT_EQ(programState.fileCount, 1);
  EXPECT_EQ(programState.heldRuns[1].name, "WELLB");
  // Held runs are counted from 1, and the entry after the last one holds the start of the next
  // file. This run takes 23 + 7 = 30 places, which is also why the tenth of ten such files starts
  // at 9 * 30.
  EXPECT_EQ(programState.heldRuns[2].start, 0 + 23 + 7);
  EXPECT_EQ(resultGrid.values[20], -13.78790586930502);
  EXPECT_EQ(TrimmedRow(7), "INPUT FILE NAME (WITHOUT .DAT):wellb");
  EXPECT_EQ(TrimmedRow(25), "TYPE STOP TO RETURN TO THE MENU.");
}

TEST_F(Dialogs, ReadFilesScreenBeforeTheName) {
  StartReading();
  EXPECT_FALSE(RunWithKeys("b\n", ReadFilesDialog));
  EXPECT_EQ(TrimmedRow(1), "READ FILES");
  EXPECT_EQ(TrimmedRow(2), "Which drive do you want to read the file from? (A, B, C or D) b");
  EXPECT_EQ(TrimmedRow(3), "DO YOU WISH TO SEE THE CATALOG");
  EXPECT_EQ(TrimmedRow(4), "(Y/ES,N/O)?");
  // Any other reply starts READ FILES again.
  StartReading();
  EXPECT_FALSE(RunWithKeys("b\nx\n", ReadFilesDialog));
  EXPECT_EQ(TrimmedRow(1), "READ FILES");
  // The drive question stands without a reply, which tells a restart from a second asking of the
  // catalogue question.
  EXPECT_EQ(TrimmedRow(2), "Which drive do you want to read the file from? (A, B, C or D)");
}

TEST_F(Dialogs, CatalogueRowsAndThePromptBelowThem) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> rows;
    int promptRow;
  };
  // Entries are sorted without regard to case, four to a row. A fourth entry completes its row and
  // an empty one follows, which moves the prompt from row 4 to row 5. Names with another
  // extension, a second dot or more than eight letters before .DAT are left out.
  const Case cases[] = {
      {{"ONE.DAT", "TWO.DAT", "three.dat", "NOTES.TXT"},
       {"A:\\", "ONE     .DAT      three   .dat      TWO     .DAT"},
       4},
      {{"A.DAT", "B.DAT", "C.DAT", "D.DAT"},
       {"A:\\", "A       .DAT      B       .DAT      C       .DAT      D       .DAT", ""},
       5},
      {{"TOOLONGNAME.DAT", "A.B.DAT", "OK.DAT"}, {"A:\\", "OK      .DAT"}, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const std::string& name : c.names) WriteBytes(Drive('A') / name, "x");
    StartReading();
    EXPECT_FALSE(RunWithKeys("a\ny\n", ReadFilesDialog));
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(TrimmedRow(static_cast<int>(i) + 1), c.rows[i]);
    // The number of free bytes depends on the machine, so just the ending of the row is compared;
    // it is 11 characters long.
    const std::string freeRow = TrimmedRow(c.promptRow - 1);
    EXPECT_EQ(freeRow.substr(freeRow.size() - 11), " Bytes free") << freeRow;
    EXPECT_EQ(TrimmedRow(c.promptRow), "INPUT FILE NAME (WITHOUT .DAT):");
  }
}

TEST_F(Dialogs, CatalogueShowsFoldersAsDir) {
  std::filesystem::create_directory(Drive('A') / "SUB.DAT");
  StartReading();
  EXPECT_FALSE(RunWithKeys("a\ny\n", ReadFilesDialog));
  // An entry is 18 columns wide: eight for the name, four for .DAT and six that are blank for a
  // file and hold the folder mark here.
  EXPECT_EQ(TextAt(2, 1, 18), "SUB     .DAT<DIR> ");
}

TEST_F(Dialogs, ARefusedNameInReadFilesIsAskedAgainInPlace) {
  PutRunFile('A', "WELLB.DAT");
  StartReading();
  // Unlike CREATE FILE, the drive is not asked again. The five letters of wellb cover the first
  // five of toolongname, so ngname stays on the row behind them.
  ASSERT_TRUE(RunWithKeys("a\nn\ntoolongname\nwellb\n", ReadFilesDialog));
  EXPECT_TRUE(ShownAtWait(8, ReenterMessage, true));
  EXPECT_EQ(session_.display->sleptSeconds, 3);
  // The message is blanked, and the new prompt is written over the old reply.
  EXPECT_EQ(TrimmedRow(7), "INPUT FILE NAME (WITHOUT .DAT):wellbngname");
  EXPECT_EQ(TrimmedRow(8), "");
  EXPECT_EQ(TrimmedRow(9), "");
  // The refused name has not used up a place of its own.
  EXPECT_EQ(programState.fileCount, 1);
}

// A count left at 1 would stand for a file that was not read, and the results menu would not leave
// files mode after STOP.
TEST_F(Dialogs, StopInReadFilesGivesTheSlotBack) {
  StartReading();
  ASSERT_TRUE(RunWithKeys("a\nn\nstop\n", ReadFilesDialog));
  EXPECT_EQ(programState.fileCount, 0);
}

}  // namespace
}  // namespace moundex
