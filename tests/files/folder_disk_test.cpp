// The drive folders: the error mapping, names found without regard to case,
// files written whole or not at all and never over another, the catalogue's
// pattern and order, and a real full and read-only disk where one can be mounted.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "moundex/console/platform/command_line.h"
#include "moundex/files/platform/disk.h"

namespace moundex {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Feeds errno values straight to the mapping, with no disk involved, then builds one complete
// failure to check its code and its text.
TEST(DiskErrors, SystemErrorsMapOntoTheRecoveryConditions) {
  struct Case {
    int error;
    DiskCondition condition;
  };
  // Several system errors may share one condition: ENOSPC, EDQUOT and EFBIG all count as a full
  // disk. EISDIR and EMFILE have no recovery condition and come out as Unmapped.
  const Case cases[] = {
      {ENOENT, DiskCondition::FileNotFound},  {EIO, DiskCondition::DeviceError},
      {ENOSPC, DiskCondition::DiskFull},      {EDQUOT, DiskCondition::DiskFull},
      {EFBIG, DiskCondition::DiskFull},       {EACCES, DiskCondition::WriteProtected},
      {EPERM, DiskCondition::WriteProtected}, {EROFS, DiskCondition::WriteProtected},
      {ENOMEDIUM, DiskCondition::MediaError}, {EMEDIUMTYPE, DiskCondition::MediaError},
      {EEXIST, DiskCondition::FileExists},    {EISDIR, DiskCondition::Unmapped},
      {EMFILE, DiskCondition::Unmapped},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionOfSystemError(c.error), c.condition) << c.error;
  // EIO is a DeviceError in the table above, and its code is 57. The description joins the
  // operation, the path and the system's own text for the error.
  const DiskResult failure = SystemFailure(EIO, "read", "A/RUN.DAT");
  EXPECT_EQ(failure.Code(), 57);
  EXPECT_EQ(failure.Describe(), "cannot read A/RUN.DAT: Input/output error");
}

// A pattern has to cover the whole name, so RUN.DATA fails against *.DAT. The dot is literal, so
// RUNDAT fails too, while the star may run across earlier dots, as in a.b.Dat. A question mark
// stands for one character: A? takes AB but not ABC.
TEST(DiskErrors, PatternsMatchWithoutRegardToCase) {
  EXPECT_TRUE(MatchesPattern("RUN.DAT", "*.DAT"));
  EXPECT_TRUE(MatchesPattern("run.dat", "*.DAT"));
  EXPECT_TRUE(MatchesPattern("a.b.Dat", "*.DAT"));
  EXPECT_TRUE(MatchesPattern("PIC1.pic", "*.pic"));
  EXPECT_TRUE(MatchesPattern("PIC1.PIC", "*.pic"));
  EXPECT_FALSE(MatchesPattern("RUN.DATA", "*.DAT"));
  EXPECT_FALSE(MatchesPattern("RUNDAT", "*.DAT"));
  EXPECT_TRUE(MatchesPattern("AB", "A?"));
  EXPECT_FALSE(MatchesPattern("ABC", "A?"));
}

class Folders : public testing::FilesTest {};

// Relies on the fixture leaving drive D without a folder. Looking up the folder, writing and
// listing must all report the same condition, so callers can handle them alike.
TEST_F(Folders, AMissingFolderIsADriveNotReady) {
  std::string folder;
  EXPECT_EQ(CurrentDisk().DriveFolder('D', folder).condition, DiskCondition::DriveNotReady);
  // Now the path exists but is a plain file, which must count as not ready just as a missing
  // folder does.
  WriteBytes(Drive('D'), "a file, not a folder");
  EXPECT_EQ(CurrentDisk().DriveFolder('D', folder).condition, DiskCondition::DriveNotReady);
  EXPECT_EQ(CurrentDisk().WriteFile('D', "RUN.DAT", "x", WriteMode::KeepExisting).condition,
            DiskCondition::DriveNotReady);
  DriveListing listing;
  EXPECT_EQ(CurrentDisk().ListDrive('D', "*.DAT", listing).condition, DiskCondition::DriveNotReady);
  EXPECT_FALSE(CurrentDisk().DriveFolder('A', folder).Failed());
  EXPECT_EQ(folder, Drive('A').string());
}

TEST_F(Folders, NamesAreFoundExactlyFirstThenWithoutRegardToCase) {
  std::string path;
  EXPECT_EQ(CurrentDisk().FindFile('A', "RUN.DAT", path).condition, DiskCondition::FileNotFound);
  WriteBytes(Drive('A') / "run.Dat", "lower");
  ASSERT_FALSE(CurrentDisk().FindFile('A', "RUN.DAT", path).Failed());
  EXPECT_EQ(path, (Drive('A') / "run.Dat").string());
  // Both spellings now lie side by side, which needs a case-sensitive file system. The exact one
  // must win whatever order the folder is read in.
  WriteBytes(Drive('A') / "RUN.DAT", "exact");
  ASSERT_FALSE(CurrentDisk().FindFile('A', "RUN.DAT", path).Failed());
  EXPECT_EQ(path, (Drive('A') / "RUN.DAT").string());
  // A folder of that name is not a run file.
  std::filesystem::create_directory(Drive('B') / "RUN.DAT");
  EXPECT_EQ(CurrentDisk().FindFile('B', "RUN.DAT", path).condition, DiskCondition::FileNotFound);
}

// KeepExisting refuses a name that is taken and leaves the old bytes alone, while ReplaceExisting
// swaps them.
TEST_F(Folders, WritingPutsTheWholeFileInPlaceAndNeverReplaces) {
  ASSERT_FALSE(CurrentDisk().WriteFile('A', "RUN.DAT", "first", WriteMode::KeepExisting).Failed());
  EXPECT_EQ(ReadBytes(Drive('A') / "RUN.DAT"), "first");
  EXPECT_EQ(CurrentDisk().WriteFile('A', "RUN.DAT", "second", WriteMode::KeepExisting).condition,
            DiskCondition::FileExists);
  EXPECT_EQ(ReadBytes(Drive('A') / "RUN.DAT"), "first");
  // A screen image may replace its file.
  ASSERT_FALSE(CurrentDisk().WriteFile('A', "RUN.DAT", "third", WriteMode::ReplaceExisting).Failed());
  EXPECT_EQ(ReadBytes(Drive('A') / "RUN.DAT"), "third");
  // After two writes and one refusal the folder holds a single name, so no partial or temporary
  // file stays behind.
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{"RUN.DAT"});
}

// The order ignores case: sorting by bytes would put alpha.dat after ZED.DAT. A folder that fits
// the pattern is listed and flagged, although FindFile passes over such a folder.
TEST_F(Folders, CatalogueListsMatchingEntriesSortedWithFreeSpace) {
  for (const char* name : {"ZED.DAT", "alpha.dat", "Mid.DAT", "NOTE.TXT"}) WriteBytes(Drive('A') / name, "x");
  std::filesystem::create_directory(Drive('A') / "SUB.DAT");
  DriveListing listing;
  ASSERT_FALSE(CurrentDisk().ListDrive('A', "*.DAT", listing).Failed());
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : listing.entries) names.push_back(entry.name + (entry.isDirectory ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"alpha.dat", "Mid.DAT", "SUB.DAT/", "ZED.DAT"}));
  // The free space is that of the host's own file system, so no exact figure can be expected.
  EXPECT_GT(listing.freeBytes, 0u);
}

using MountedDisk = testing::MountedDriveTest<'A'>;

// Needs the right to mount, else SetUp skips it. The file of 204800 bytes cannot fit the 65536 of
// the tmpfs, so the write fails for real, and the partial data must be gone afterwards.
TEST_F(MountedDisk, AFullDiskLeavesNothingBehind) {
  WriteBytes(Drive('A') / "KEEP.DAT", "kept");
  const DiskResult result =
      CurrentDisk().WriteFile('A', "BIG.DAT", std::string(200 * 1024, 'x'), WriteMode::KeepExisting);
  EXPECT_EQ(result.condition, DiskCondition::DiskFull);
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{"KEEP.DAT"});
  EXPECT_EQ(ReadBytes(Drive('A') / "KEEP.DAT"), "kept");
}

// KEEP.DAT has to be written before the remount, as nothing can be added after it. Reading must
// still work on the protected disk.
TEST_F(MountedDisk, AReadOnlyDiskIsWriteProtected) {
  WriteBytes(Drive('A') / "KEEP.DAT", "kept");
  MakeReadOnly();
  EXPECT_EQ(CurrentDisk().WriteFile('A', "NEW.DAT", "x", WriteMode::KeepExisting).condition,
            DiskCondition::WriteProtected);
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{"KEEP.DAT"});
  std::string contents;
  EXPECT_FALSE(CurrentDisk().ReadFile((Drive('A') / "KEEP.DAT").string(), contents).Failed());
  EXPECT_EQ(contents, "kept");
}

}  // namespace
}  // namespace moundex

namespace moundex {
namespace {

// Both spellings of the option are accepted, and the letter in either case picks the index, A
// being 0 and D being 3. The text is split at the first equals sign, so b=x=y gives drive B the
// folder x=y. A drive not named keeps an empty folder.
TEST(DriveOption, FoldersPerLetterOnceEach) {
  const CommandLine options = ParseCommandLine({"--drive", "a=/runs", "--drive=D=rel/dir", "--drive", "b=x=y"});
  EXPECT_EQ(options.driveFolders[0], "/runs");
  EXPECT_EQ(options.driveFolders[1], "x=y");
  EXPECT_EQ(options.driveFolders[2], "");
  EXPECT_EQ(options.driveFolders[3], "rel/dir");
  // In turn: a letter past D, an empty folder, no equals sign, two letters, no argument at all,
  // and one drive given twice in different case.
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{"--drive", "E=/x"},
                                             {"--drive", "A="},
                                             {"--drive", "A"},
                                             {"--drive", "AB=/x"},
                                             {"--drive"},
                                             {"--drive", "A=/x", "--drive", "a=/y"}}) {
    EXPECT_THROW(ParseCommandLine(wrong), UsageError) << wrong.back();
  }
  EXPECT_NE(HelpText(options).find("--drive L=DIR"), std::string::npos);
}

}  // namespace
}  // namespace moundex
