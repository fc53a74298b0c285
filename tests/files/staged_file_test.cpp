// Files written aside and put in place: nothing is seen before they are placed,
// a taken name is kept, several files are placed or none, and nothing is left
// of a file that never took its name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "folder_listing.h"
#include "moundex/files/platform/write_aside.h"
#include "test_files.h"

namespace moundex {
namespace {

using testing::FolderListing;
using testing::ReadBytes;
using testing::WriteBytes;

class StagedFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testing::MakeScratchFolder("staged"); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(StagedFiles, NothingIsSeenUntilTheFileIsPlacedAndNothingLeftWhenItIsNot) {
  WriteBytes(Path("RUN.DAT"), "earlier");
  const auto before = FolderListing(folder_);
  {
    StagedFile file;
    ASSERT_FALSE(file.Write(folder_, "RUN.DAT", "new").Failed());
    ASSERT_FALSE(file.Write(folder_, "NEW.DAT", "new").Failed());  // written again: the first is dropped
    EXPECT_EQ(FolderListing(folder_), before);
  }
  EXPECT_EQ(FolderListing(folder_), before);
}

TEST_F(StagedFiles, ATakenNameIsKeptAndAFreeOneTaken) {
  WriteBytes(Path("RUN.DAT"), "earlier");
  const auto before = FolderListing(folder_);
  StagedFile taken;
  ASSERT_FALSE(taken.Write(folder_, "RUN.DAT", "new").Failed());
  EXPECT_EQ(taken.PutInPlace(WriteMode::KeepExisting).condition, DiskCondition::FileExists);
  EXPECT_EQ(FolderListing(folder_), before);

  EXPECT_FALSE(WriteFileAside(folder_, "NEW.DAT", "new", WriteMode::KeepExisting).Failed());
  EXPECT_FALSE(WriteFileAside(folder_, "RUN.DAT", "replaced", WriteMode::ReplaceExisting).Failed());
  EXPECT_EQ(FolderListing(folder_).size(), 2u);
  EXPECT_EQ(ReadBytes(Path("NEW.DAT")), "new");
  EXPECT_EQ(ReadBytes(Path("RUN.DAT")), "replaced");
}

// Two files placed, then taken back: the replaced one returns, the new one goes.
TEST_F(StagedFiles, PlacedFilesAreTakenBackOrKept) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "taken back");
    WriteBytes(Path("run.csv"), "earlier");
    ASSERT_EQ(::chmod(Path("run.csv").c_str(), 0600), 0);
    std::filesystem::remove(Path("run.png"));
    const auto before = FolderListing(folder_);
    StagedFile csv, png;
    ASSERT_FALSE(csv.Write(folder_, "run.csv", "csv", 0600).Failed());
    ASSERT_FALSE(png.Write(folder_, "run.png", "png").Failed());
    ASSERT_FALSE(csv.PutInPlace(WriteMode::ReplaceExisting, Undoable::Yes).Failed());
    ASSERT_FALSE(png.PutInPlace(WriteMode::KeepExisting, Undoable::Yes).Failed());
    if (keep) {
      csv.Finish();
      png.Finish();
      EXPECT_EQ(FolderListing(folder_).size(), 2u);
      EXPECT_EQ(ReadBytes(Path("run.csv")), "csv");
      EXPECT_EQ(testing::DescribeEntry(Path("run.csv")).substr(0, 9), "file 384 ");
      EXPECT_EQ(ReadBytes(Path("run.png")), "png");
    } else {
      png.Undo();
      csv.Undo();
      EXPECT_EQ(FolderListing(folder_), before);
    }
  }
}

// A name that no longer holds the file this process placed is never removed.
TEST_F(StagedFiles, UndoRemovesOnlyTheFileItPlaced) {
  StagedFile file;
  ASSERT_FALSE(file.Write(folder_, "run.png", "ours").Failed());
  ASSERT_FALSE(file.PutInPlace(WriteMode::KeepExisting, Undoable::Yes).Failed());
  std::filesystem::remove(Path("run.png"));
  WriteBytes(Path("run.png"), "someone else's");
  file.Undo();
  EXPECT_EQ(ReadBytes(Path("run.png")), "someone else's");
}

TEST_F(StagedFiles, AFolderThatIsNotThereIsADriveNotReady) {
  StagedFile file;
  EXPECT_EQ(file.Write(Path("gone"), "RUN.DAT", "x").condition, DiskCondition::DriveNotReady);
  EXPECT_TRUE(FolderListing(folder_).empty());
}

// The folder writer of a batch: from several threads at once every file takes
// its name whole, a taken name is kept as it was, and a file may replace
// another only when asked.
TEST_F(StagedFiles, ManyNewFilesFromSeveralThreadsTakeTheirNamesWhole) {
  WriteBytes(Path("TAKEN.DAT"), "earlier");
  NewFilesFolder folder(folder_);
  constexpr int Threads = 4;
  constexpr int FilesEach = 50;
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < Threads; ++t) {
    writers.emplace_back([&, t] {
      for (int n = 0; n < FilesEach; ++n) {
        const std::string name = "F" + std::to_string(t) + "_" + std::to_string(n) + ".DAT";
        if (folder.Write(name, name + " contents", WriteMode::KeepExisting).Failed()) ++failures;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(folder.Write("TAKEN.DAT", "new", WriteMode::KeepExisting).condition, DiskCondition::FileExists);
  EXPECT_EQ(ReadBytes(Path("TAKEN.DAT")), "earlier");
  EXPECT_FALSE(folder.Write("TAKEN.DAT", "replaced", WriteMode::ReplaceExisting).Failed());
  EXPECT_EQ(ReadBytes(Path("TAKEN.DAT")), "replaced");
  folder.Flush();

  const auto listing = FolderListing(folder_);
  ASSERT_EQ(listing.size(), static_cast<std::size_t>(Threads * FilesEach + 1));
  for (int t = 0; t < Threads; ++t) {
    for (int n = 0; n < FilesEach; ++n) {
      const std::string name = "F" + std::to_string(t) + "_" + std::to_string(n) + ".DAT";
      EXPECT_EQ(ReadBytes(Path(name)), name + " contents");
    }
  }
}

TEST_F(StagedFiles, NewFilesInAFolderThatIsNotThereAreADriveNotReady) {
  NewFilesFolder folder(Path("gone"));
  EXPECT_EQ(folder.Write("RUN.DAT", "x", WriteMode::KeepExisting).condition, DiskCondition::DriveNotReady);
  EXPECT_TRUE(FolderListing(folder_).empty());
}

}  // namespace
}  // namespace moundex
