// Every row of the disk error recovery: the message, the wait, where the dialogue
// goes on, what is kept in memory and what is left on the disk. Conditions a test
// cannot make happen are injected; a missing file, a missing drive folder, a short
// or foreign file, and a full or read-only disk (where a tmpfs can be mounted)
// are real.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "moundex/files/disk_recovery.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/solutions/value_store.h"

namespace moundex {
namespace {

using testing::DiskOperation;
using testing::ReadBytes;
using testing::TestData;
using testing::TrimmedRow;
using testing::WriteBytes;

constexpr const char* CreateDrivePrompt = "Which drive do you want to create the file on? (A, B, C or D)";
constexpr const char* ReadTitle = "READ FILES";

class Recovery : public testing::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ComputeRunOf(RechargePit, NoStream);
    computedValues_ = resultGrid.values;
  }
  // One held file already read, and slot 2 being filled.
  void StartReadingSecondFile() {
    WriteBytes(Drive('A') / "HELD.DAT", TestData("run_file_default_well_boundary.dat"));
    BeginHeldFiles();
    session_.display->Type("a\nn\nheld\n");
    ReadFilesDialog();
    ++programState.fileCount;
    heldValues_ = resultGrid.values;
  }
  void ExpectNothingReadIntoMemory() const {
    EXPECT_EQ(programState.fileCount, 1);
    EXPECT_EQ(programState.heldRuns[2].name, "");
    EXPECT_TRUE(resultGrid.values == heldValues_);
  }
  std::array<double, ResultGridSize> computedValues_{};
  std::array<double, ResultGridSize> heldValues_{};
};

struct Row {
  const char* what;
  DiskOperation operation;  // where the fault is injected
  DiskCondition condition;
  const char* message;
  int messageRow;
  bool pausing;  // 3 seconds, else a key
};

TEST_F(Recovery, CreateFileRowsRestartCreateFile) {
  const Row rows[] = {
      {"device error", DiskOperation::WriteFile, DiskCondition::DeviceError,
       "The disk is not present or is damaged. Please fix and press any key", 11, false},
      {"device error in the test", DiskOperation::FindFile, DiskCondition::DeviceError,
       "The disk is not present or is damaged. Please fix and press any key", 11, false},
      {"disk full", DiskOperation::WriteFile, DiskCondition::DiskFull,
       "there is not enough room on the disk please insert a new one and press any key.", 11, false},
      {"write protected", DiskOperation::WriteFile, DiskCondition::WriteProtected,
       "The disk is write protected. Please fix and press any key.", 11, false},
      {"drive not ready", DiskOperation::WriteFile, DiskCondition::DriveNotReady,
       "The disk drive is open or empty.  Please fix and press any key", 11, false},
      {"media error", DiskOperation::FindFile, DiskCondition::MediaError,
       "Unformatted disk or disk crash. Please insert a new disk and press any key", 11, false},
      {"name taken meanwhile", DiskOperation::WriteFile, DiskCondition::FileExists,
       "FILE ALREADY EXISTS. PLEASE RENAME.", 11, true},
  };
  for (const Row& row : rows) {
    SetUp();
    WriteBytes(Drive('A') / "OTHER.DAT", "kept");
    disk_->FailOnce(row.operation, row.condition);
    // The failure, the key (for the messages that ask for one), then the dialogue
    // again from its drive question, where the run is written after all.
    const std::string keys = std::string("a\nmyrun\n") + (row.pausing ? "" : " ") + "a\nmyrun\n";
    ASSERT_TRUE(RunWithKeys(keys, CreateFileDialog)) << row.what;
    EXPECT_TRUE(ShownAtWait(row.messageRow, row.message, row.pausing)) << row.what;
    EXPECT_TRUE(ShownAtWait(2, CreateDrivePrompt, false)) << row.what;
    EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"MYRUN.DAT", "OTHER.DAT"})) << row.what;
    EXPECT_EQ(ReadBytes(Drive('A') / "OTHER.DAT"), "kept");
    EXPECT_TRUE(resultGrid.values == computedValues_) << row.what;
    EXPECT_TRUE(session_.display->keys.empty()) << row.what;
  }
}

TEST_F(Recovery, ReadFilesRowsRestartReadFilesForTheSameSlot) {
  const Row rows[] = {
      {"device error", DiskOperation::ReadFile, DiskCondition::DeviceError,
       "The disk is not present or is damaged. Please fix and press any key", 8, false},
      {"drive not ready", DiskOperation::FindFile, DiskCondition::DriveNotReady,
       "The disk drive is open or empty.  Please fix and press any key", 8, false},
      {"media error", DiskOperation::ReadFile, DiskCondition::MediaError,
       "Unformatted disk or disk crash. Please insert a new disk and press any key", 8, false},
      {"catalogue device error", DiskOperation::ListDrive, DiskCondition::DeviceError,
       "The disk is not present or is damaged. Please fix and press any key", 1, false},
  };
  for (const Row& row : rows) {
    SetUp();
    StartReadingSecondFile();
    disk_->FailOnce(row.operation, row.condition);
    const bool catalogue = row.operation == DiskOperation::ListDrive;
    const std::string keys = std::string(catalogue ? "a\ny\n" : "a\nn\nheld\n") + " a\nn\nstop\n";
    ASSERT_TRUE(RunWithKeys(keys, ReadFilesDialog)) << row.what;
    EXPECT_TRUE(ShownAtWait(row.messageRow, row.message, row.pausing)) << row.what;
    EXPECT_EQ(programState.fileCount, 1) << row.what;  // slot 2 kept through the restart, then given back
    EXPECT_TRUE(ShownAtWait(1, ReadTitle, false)) << row.what;
    EXPECT_TRUE(resultGrid.values == heldValues_) << row.what;
  }
}

TEST_F(Recovery, MissingFilesAndEmptyCatalogues) {
  // A name not on the disk: 3 seconds, then READ FILES again.
  StartReadingSecondFile();
  ASSERT_TRUE(RunWithKeys("a\nn\nnosuch\na\nn\nstop\n", ReadFilesDialog));
  EXPECT_TRUE(ShownAtWait(8, "File doesn't exist please reenter file name", true));
  EXPECT_EQ(session_.display->sleptSeconds, 3);
  EXPECT_EQ(programState.fileCount, 1);

  // A catalogue with no run file: the directory line, then a key.
  SetUp();
  StartReadingSecondFile();
  std::filesystem::remove(Drive('A') / "HELD.DAT");
  ASSERT_TRUE(RunWithKeys("a\ny\n a\nn\nstop\n", ReadFilesDialog));
  EXPECT_TRUE(ShownAtWait(2, "Please insert the data disk and press a key", false));
  EXPECT_TRUE(ShownAtWait(1, "A:\\", false));
  EXPECT_EQ(session_.display->sleptSeconds, 0);
}

TEST_F(Recovery, AMissingDriveFolderInBothDialogues) {
  ASSERT_TRUE(RunWithKeys("d\nmyrun\n a\nstop\n", CreateFileDialog));
  EXPECT_TRUE(ShownAtWait(11, "The disk drive is open or empty.  Please fix and press any key", false));
  EXPECT_TRUE(ShownAtWait(2, CreateDrivePrompt, false));

  StartReadingSecondFile();
  ASSERT_TRUE(RunWithKeys("d\ny\n a\nn\nstop\n", ReadFilesDialog));
  EXPECT_TRUE(ShownAtWait(1, "The disk drive is open or empty.  Please fix and press any key", false));
  ExpectNothingReadIntoMemory();
}

TEST_F(Recovery, ShortAndForeignFilesAreNotLegalDataFiles) {
  const std::string whole = TestData("run_file_default_well_boundary.dat");
  const std::string files[] = {
      whole.substr(0, whole.find("YES")),    // the leading items only, part of them
      whole.substr(0, whole.find("-13.7")),  // the 21 leading items, no values
      whole.substr(0, whole.rfind(" 0 ")),   // one value short
      " 6 \r\n 10000 \r\n .15 \r\n 15 \r\n 15 \r\n 15 \r\n 15 \r\n 7 \r\n 400 \r\n 100 \r\n 25 \r\n 1 \r\n 1 \r\n"
      " 0 \r\n .5 \r\n 1 \r\n 200 \r\n 500 \r\n 2 \r\nYES\r\nYES\r\n 1 \r\n 2 \r\n",  // site option 7
  };
  for (const std::string& file : files) {
    SetUp();
    StartReadingSecondFile();
    WriteBytes(Drive('A') / "BAD.DAT", file);
    ASSERT_TRUE(RunWithKeys("a\nn\nbad\na\nn\nstop\n", ReadFilesDialog));
    EXPECT_TRUE(ShownAtWait(8, "The file isn't a legal data file. Plese respecify", true)) << file.size();
    EXPECT_EQ(session_.display->sleptSeconds, 3);
    ExpectNothingReadIntoMemory();
  }
}

TEST_F(Recovery, AFailedFirstReadThenStopLeavesTheComputedRunAsItWas) {
  // Slot 1 lies at cell 0, over the run just computed.
  const std::string whole = TestData("run_file_default_well_boundary.dat");
  WriteBytes(Drive('A') / "SHORT.DAT", whole.substr(0, whole.rfind(" 0 ")));
  BeginHeldFiles();
  ASSERT_TRUE(RunWithKeys("a\nn\nshort\na\nn\nstop\n", ReadFilesDialog));
  EXPECT_TRUE(ShownAtWait(8, "The file isn't a legal data file. Plese respecify", true));
  EXPECT_EQ(programState.fileCount, 0);
  EXPECT_TRUE(resultGrid.values == computedValues_);
}

TEST_F(Recovery, ConditionsWithoutAnEntryEndTheProgram) {
  struct Case {
    const char* what;
    bool create;
    DiskOperation operation;
    DiskCondition condition;
  };
  const Case cases[] = {
      {"unmapped while writing", true, DiskOperation::WriteFile, DiskCondition::Unmapped},
      {"disk full while reading", false, DiskOperation::ReadFile, DiskCondition::DiskFull},
      {"write protected while reading", false, DiskOperation::ReadFile, DiskCondition::WriteProtected},
      {"unmapped catalogue", false, DiskOperation::ListDrive, DiskCondition::Unmapped},
  };
  for (const Case& c : cases) {
    SetUp();
    StartReadingSecondFile();
    disk_->FailOnce(c.operation, c.condition);
    session_.display->Type(c.create ? "a\nmyrun\n" : c.operation == DiskOperation::ListDrive ? "a\ny\n"
                                                                                            : "a\nn\nheld\n");
    try {
      c.create ? CreateFileDialog() : ReadFilesDialog();
      ADD_FAILURE() << c.what << " did not end the program";
    } catch (const DiskFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find("injected fault"), std::string::npos) << failure.what();
    }
  }
  // The report names the operation, the file and the system's reason.
  const DiskResult failure = SystemFailure(EISDIR, "read", "A/RUN.DAT");
  try {
    RecoverDiskError(failure, DiskPhase::ReadReading);
    ADD_FAILURE();
  } catch (const DiskFailure& report) {
    EXPECT_STREQ(report.what(), "cannot read A/RUN.DAT: Is a directory");
  }
}

// Drive B on a small tmpfs, with the run computed.
class MountedRecovery : public testing::MountedDriveTest<'B'> {
 protected:
  void SetUp() override {
    MountedDriveTest::SetUp();
    ComputeRunOf(RechargePit, NoStream);
  }
};

TEST_F(MountedRecovery, AFullDiskLeavesNoPartFileAndCreateFileStartsAgain) {
  FillDisk("FILL.BIN");
  ASSERT_TRUE(RunWithKeys("b\nmyrun\n a\nstop\n", CreateFileDialog));
  EXPECT_TRUE(ShownAtWait(11, "there is not enough room on the disk please insert a new one and press any key.",
                          false));
  EXPECT_TRUE(ShownAtWait(2, CreateDrivePrompt, false));
  EXPECT_EQ(NamesOn('B'), std::vector<std::string>{"FILL.BIN"});
}

TEST_F(MountedRecovery, AReadOnlyDiskIsWriteProtected) {
  MakeReadOnly();
  ASSERT_TRUE(RunWithKeys("b\nmyrun\n a\nstop\n", CreateFileDialog));
  EXPECT_TRUE(ShownAtWait(11, "The disk is write protected. Please fix and press any key.", false));
  EXPECT_TRUE(NamesOn('B').empty());
}

}  // namespace
}  // namespace moundex
