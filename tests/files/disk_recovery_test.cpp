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

// A condition the table has no entry for, injected or real: one line with the
// file and the reason, a key, and the dialogue again from its drive question,
// where the run is written or the file read after all.
TEST_F(Recovery, ConditionsWithoutAnEntryAreShownAndTheDialogueStartsAgain) {
  struct Case {
    const char* what;
    bool create;
    DiskOperation operation;  // injected there; Count: a real drive folder D that links to itself
    DiskCondition condition;
    const char* keys;  // up to the failure
    int row;
    std::string report;  // the end of the report's row
  };
  const Case cases[] = {
      {"unmapped while writing", true, DiskOperation::WriteFile, DiskCondition::Unmapped, "a\nmyrun\n", 11,
       "cannot use MYRUN.DAT: injected fault. Press any key"},
      {"disk full while reading", false, DiskOperation::ReadFile, DiskCondition::DiskFull, "a\nn\nheld\n", 8,
       ": injected fault. Press any key"},
      {"write protected while reading", false, DiskOperation::ReadFile, DiskCondition::WriteProtected, "a\nn\nheld\n",
       8, ": injected fault. Press any key"},
      {"unmapped catalogue", false, DiskOperation::ListDrive, DiskCondition::Unmapped, "a\ny\n", 1,
       ": injected fault. Press any key"},
      {"a looping drive folder at CREATE FILE", true, DiskOperation::Count, DiskCondition::None, "d\nmyrun\n", 11,
       "/D: Too many levels of symbolic links"},
      {"a looping drive folder at READ FILES", false, DiskOperation::Count, DiskCondition::None, "d\ny\n", 1,
       "/D: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SetUp();
    StartReadingSecondFile();
    const std::vector<std::string> namesBefore = NamesOn('A');
    if (c.operation == DiskOperation::Count) {
      std::filesystem::create_symlink("D", Drive('D'));
    } else {
      disk_->FailOnce(c.operation, c.condition);
    }
    // After the key: CREATE FILE writes on drive A; READ FILES reads HELD again.
    ASSERT_TRUE(RunWithKeys(std::string(c.keys) + (c.create ? " a\nmyrun\n" : " a\nn\nheld\n"),
                            c.create ? CreateFileDialog : ReadFilesDialog))
        << c.what;
    bool shown = false;
    for (const testing::WatchingDisplay::Shown& at : watching_->shown) {
      const std::string line = at.screen.substr(static_cast<std::size_t>(c.row - 1) * (PageColumns + 1), PageColumns);
      const std::string trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
      shown = shown || (!at.pausing && trimmed.rfind("cannot ", 0) == 0 && trimmed.size() <= 79 &&
                        trimmed.size() >= c.report.size() &&
                        trimmed.compare(trimmed.size() - c.report.size(), c.report.size(), c.report) == 0);
    }
    EXPECT_TRUE(shown) << c.what << ": " << c.report;
    EXPECT_TRUE(ShownAtWait(c.create ? 2 : 1, c.create ? CreateDrivePrompt : ReadTitle, false)) << c.what;
    std::vector<std::string> namesAfter = namesBefore;
    if (c.create) namesAfter.push_back("MYRUN.DAT");
    EXPECT_EQ(NamesOn('A'), namesAfter) << c.what;
    if (c.create) {
      EXPECT_EQ(programState.fileCount, 2) << c.what;
      EXPECT_TRUE(resultGrid.values == heldValues_) << c.what << ": the held run intact";
    } else {
      EXPECT_EQ(programState.fileCount, 2) << c.what;
      EXPECT_EQ(programState.heldRuns[2].name, "HELD") << c.what;
    }
    EXPECT_TRUE(session_.display->keys.empty()) << c.what;
  }
}

// Esc at any of the recovery's waits for a key gives the dialogue up: CREATE
// FILE writes nothing, READ FILES gives its slot back, and nothing held changes.
TEST_F(Recovery, EscAtAWaitGivesTheDialogueUp) {
  struct Case {
    const char* what;
    bool create;
    DiskOperation operation;
    DiskCondition condition;
    const char* keys;
  };
  const Case cases[] = {
      {"write protected", true, DiskOperation::WriteFile, DiskCondition::WriteProtected, "a\nmyrun\n\x1b"},
      {"full", true, DiskOperation::WriteFile, DiskCondition::DiskFull, "a\nmyrun\n\x1b"},
      {"no entry, writing", true, DiskOperation::WriteFile, DiskCondition::Unmapped, "a\nmyrun\n\x1b"},
      {"device error in the test", true, DiskOperation::FindFile, DiskCondition::DeviceError, "a\nmyrun\n\x1b"},
      {"catalogue without a run file", false, DiskOperation::ListDrive, DiskCondition::FileNotFound, "a\ny\n\x1b"},
      {"drive not ready, reading", false, DiskOperation::FindFile, DiskCondition::DriveNotReady, "a\nn\nheld\n\x1b"},
      {"no entry, reading", false, DiskOperation::ReadFile, DiskCondition::Unmapped, "a\nn\nheld\n\x1b"},
  };
  for (const Case& c : cases) {
    SetUp();
    StartReadingSecondFile();
    disk_->FailOnce(c.operation, c.condition);
    ASSERT_TRUE(RunWithKeys(c.keys, c.create ? CreateFileDialog : ReadFilesDialog)) << c.what;
    EXPECT_EQ(NamesOn('A'), std::vector<std::string>{"HELD.DAT"}) << c.what;
    EXPECT_EQ(programState.fileCount, c.create ? 2 : 1) << c.what;
    EXPECT_TRUE(resultGrid.values == heldValues_) << c.what;
  }
}

TEST(RecoveryReport, TheReportOfAFailureFitsOneRow) {
  struct Case {
    DiskResult failure;
    std::string line;
  };
  const std::string longFolder = "/" + std::string(60, 'f');
  const Case cases[] = {
      {SystemFailure(EISDIR, "read", "A/RUN.DAT"), "cannot read A/RUN.DAT: Is a directory. Press any key"},
      // A long path loses its start, down to 79 columns.
      {SystemFailure(EACCES, "open", longFolder + "/SECRET.DAT"),
       "cannot open ...fffffffffffffffffff/SECRET.DAT: Permission denied. Press any key"},
      // Where even its last part leaves no room for the tail, the tail goes.
      {SystemFailure(ELOOP, "use the folder of drive D", longFolder + "/D"),
       "cannot use the folder of drive D ...ffffff/D: Too many levels of symbolic links"},
      // A name that cannot be shortened is cut at the end of the row.
      {Failure(DiskCondition::Unmapped, "create", "/" + std::string(100, 'x'), "reason"),
       "cannot create /" + std::string(64, 'x')},
  };
  for (const Case& c : cases) {
    const std::string line = OneLineReport(c.failure, UnhandledFailureTail);
    EXPECT_EQ(line, c.line);
    EXPECT_LE(line.size(), 79u);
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
  EXPECT_TRUE(
      ShownAtWait(11, "there is not enough room on the disk please insert a new one and press any key.", false));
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
