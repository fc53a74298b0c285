// Keeping the comparison picture: the save question, the name dialogue with its
// catalogue, the screen image and the PNG written beside it, and every row of the
// image error handling, through injected faults and on real disks.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "held_runs.h"
#include "image_readers.h"
#include "moundex/console/platform/page_image.h"
#include "moundex/console/screen_page.h"
#include "moundex/files/disk_recovery.h"
#include "moundex/flow/program.h"
#include "moundex/present/comparison.h"
#include "moundex/present/graphics.h"
#include "moundex/present/screen_image_save.h"

namespace moundex::testing {
namespace {

// A watching keyboard that runs an action once, at the first wait for a key
// while the screen shows a text: the user fixing the disk before the key.
class FixingDisplay : public WatchingDisplay {
 public:
  int WaitForKey() override {
    if (fix && Screen().find(trigger) != std::string::npos) {
      fix();
      fix = nullptr;
    }
    return WatchingDisplay::WaitForKey();
  }
  std::string trigger;
  std::function<void()> fix;
};

constexpr const char* NoImagesMessage = "There are no graphics files";
constexpr const char* NamePrompt = "File to save the graphics under (without .pic) ";

class ImageSave : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    auto display = std::make_unique<FixingDisplay>();
    fixing_ = display.get();
    watching_ = display.get();
    session_.display = display.get();
    InstallDisplay(std::move(display));
    const RunFileRecord plain = ComputedRunRecord(*session_.display, RechargePit, NoStream, ThreeOutputTimes);
    const RunFileRecord wall = ComputedRunRecord(*session_.display, RechargePit, ImpermeableBoundary);
    HoldRuns({{"PLAIN", plain}, {"WALL", wall}});
    CompareHeldFiles({1, 2});
  }

  bool ShowWith(const std::string& keys) { return RunWithKeys(keys, ShowComparison); }

  // The page as it stood at the save: the pause prompt on its row came after it.
  static ScreenPage PictureAtSave(int pauseRow) {
    ScreenPage page = Page();
    for (int y = (pauseRow - 1) * CellHeight; y < pauseRow * CellHeight; ++y)
      for (int x = 0; x < PageWidth; ++x) page.Pixel(x, y) = 0;
    return page;
  }

  // The saved pair on drive A is the picture: the screen image by the merge of
  // page rows, the PNG (NAME.PIC.png) at 4:3 in whole blocks of pixels.
  void ExpectSavedPicture(const std::string& baseName, const std::string& extension, int pauseRow = 22,
                          char drive = 'A') {
    const ScreenPage picture = PictureAtSave(pauseRow);
    const std::string image = ReadBytes(Drive(drive) / (baseName + extension));
    ASSERT_EQ(image.size(), 16391u) << baseName << extension;
    const auto bits = DecodeScreenImage(std::vector<std::uint8_t>(image.begin(), image.end()));
    ASSERT_TRUE(bits);
    ScreenImageBits expected;
    for (int y = 0; y < PageHeight; ++y)
      for (int x = 0; x < PageWidth; ++x)
        if (picture.Pixel(x, y) != 0) expected.lit[static_cast<std::size_t>(y * 200 / 350) * PageWidth + x] = true;
    EXPECT_EQ(bits->lit, expected.lit) << baseName << extension;
    const std::string png = ReadBytes(Drive(drive) / (baseName + extension + ".png"));
    const auto decoded = DecodePng(std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_TRUE(decoded) << baseName << extension << ".png";
    EXPECT_TRUE(decoded->rgb == PageRgbAtReportSize(PageRgb(picture))) << baseName << extension << ".png";
  }

  bool ShownWhilePausing(const std::string& text) const {
    for (const WatchingDisplay::Shown& shown : watching_->shown)
      if (shown.pausing && shown.screen.find(text) != std::string::npos) return true;
    return false;
  }

  // Whether a row ending in `upper` (the code is written where the cursor stands)
  // stood over a report row ending in `lower` at a wait for a key, trailing
  // spaces aside.
  bool ShownInRowsAtKeyWait(const std::string& upper, const std::string& lower) const {
    for (const WatchingDisplay::Shown& shown : watching_->shown) {
      if (shown.pausing) continue;
      std::vector<std::string> rows;
      for (std::size_t at = 0; at < shown.screen.size(); at += PageColumns + 1) {
        const std::string row = shown.screen.substr(at, PageColumns);
        rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      }
      for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        if (rows[r].size() >= upper.size() &&
            rows[r].compare(rows[r].size() - upper.size(), upper.size(), upper) == 0 &&
            rows[r + 1].rfind("cannot ", 0) == 0 && rows[r + 1].size() >= lower.size() &&
            rows[r + 1].compare(rows[r + 1].size() - lower.size(), lower.size(), lower) == 0)
          return true;
    }
    return false;
  }

  bool ShownAnywhere(const std::string& text) const {
    for (const WatchingDisplay::Shown& shown : watching_->shown)
      if (shown.screen.find(text) != std::string::npos) return true;
    return false;
  }

  FixingDisplay* fixing_ = nullptr;
};

TEST_F(ImageSave, SavesTheScreenImageAndAPngUnderTheNameAsTyped) {
  ASSERT_TRUE(ShowWith("ya\nCmp\n\n"));
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"Cmp.PIC", "Cmp.PIC.png"}));
  ExpectSavedPicture("Cmp", ".PIC");
  EXPECT_EQ(programState.driveLetter, "A:");
  EXPECT_EQ(programState.fileBaseName, "Cmp");
  EXPECT_TRUE(ShownAtWait(1, "Which drive do you want to save the file on? (A, B, C or D) a", false));
  // A drive without images: the directory line, the message, the prompt below.
  EXPECT_TRUE(ShownAtWait(2, "A:\\", false));
  EXPECT_TRUE(ShownAtWait(3, NoImagesMessage, false));
  EXPECT_TRUE(ShownAtWait(4, NamePrompt, false));
  EXPECT_EQ(TrimmedRow(22), "PRESS <ENTER> TO CONTINUE");
  EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::Off);
}

TEST_F(ImageSave, CatalogueListsTheImagesOfBothSavesAndAnImageIsReplaced) {
  WriteBytes(Drive('A') / "old.pic", "single display");
  WriteBytes(Drive('A') / "OLD2.PIC", "comparison");
  WriteBytes(Drive('A') / "x.png", "picture");
  WriteBytes(Drive('A') / "R.DAT", "run");
  ASSERT_TRUE(ShowWith("yA\nOLD2\n\n"));
  EXPECT_TRUE(ShownAtWait(2, "A:\\", false));
  EXPECT_TRUE(ShownAtWait(3, "old     .pic      OLD2    .PIC", false));
  EXPECT_TRUE(ShownAtWait(5, NamePrompt, false)) << "row 4 holds the free space";
  EXPECT_FALSE(ShownAnywhere("x       .png"));
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"OLD2.PIC", "OLD2.PIC.png", "R.DAT", "old.pic", "x.png"}));
  ExpectSavedPicture("OLD2", ".PIC");
  EXPECT_EQ(ReadBytes(Drive('A') / "old.pic"), "single display");
}

TEST_F(ImageSave, SaveQuestionTakesYOrNInEitherCase) {
  // Another key writes the question again after the first one.
  ClearScreen();
  ASSERT_TRUE(ShowWith("xn\n"));
  const std::string question = "Do you want to save the graphics screen? (Y[es] N[o]) ";
  const std::string twice = question + question;
  EXPECT_TRUE(ShownAtWait(1, twice.substr(0, 80), false));
  EXPECT_TRUE(ShownAtWait(2, twice.substr(80), false));
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{});
  EXPECT_EQ(programState.saveAnswer, "N");
  EXPECT_EQ(disk_->Calls(DiskOperation::WriteFile), 0);
  // The key loses bits 5 and 7: y counts as Y, and so does the code 0xD9.
  for (const char* keys : {"Yb\nup\n\n", "yb\nlow\n\n",
                           "\xD9"
                           "b\nhigh\n\n"}) {
    ClearScreen();
    ASSERT_TRUE(ShowWith(keys)) << keys;
    EXPECT_EQ(programState.saveAnswer, "Y");
    EXPECT_EQ(programState.driveLetter, "B:");
  }
  EXPECT_EQ(NamesOn('B'),
            (std::vector<std::string>{"high.PIC", "high.PIC.png", "low.PIC", "low.PIC.png", "up.PIC", "up.PIC.png"}));
}

TEST_F(ImageSave, RefusedNamesAskForTheDriveAgain) {
  const std::string message =
      "Please reenter the filename without any of the special characters and no longer than eight characters long";
  for (const char* name : {"ninechars", "a.b", "a*", ""}) {
    watching_->shown.clear();
    session_.display->sleptSeconds = 0;
    ClearScreen();
    ASSERT_TRUE(ShowWith(std::string("ya\n") + name + "\nc\neightchr\n\n")) << name;
    EXPECT_TRUE(ShownWhilePausing(message.substr(0, 80) + "\n" + message.substr(80))) << name;
    EXPECT_EQ(session_.display->sleptSeconds, 3) << name;
    EXPECT_TRUE(ShownAtWait(1, "Which drive do you want to save the file on? (A, B, C or D) c", false)) << name;
    EXPECT_EQ(programState.driveLetter, "C:");
  }
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{});
  EXPECT_EQ(NamesOn('C'), (std::vector<std::string>{"eightchr.PIC", "eightchr.PIC.png"}));

  // A comma makes the reply two items: it is asked again before the name test.
  watching_->shown.clear();
  ClearScreen();
  ASSERT_TRUE(ShowWith("ya\na,b\nab\n\n"));
  EXPECT_TRUE(ShownAnywhere("Redo from start"));
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"ab.PIC", "ab.PIC.png"}));
}

TEST_F(ImageSave, EveryDiskErrorRowRedrawsAndSavesAgainUnderTheSameName) {
  struct Case {
    DiskCondition condition;
    const char* messageStart;
  };
  const Case cases[] = {
      {DiskCondition::DeviceError, "The disk is not formatted in IBM style."},
      {DiskCondition::DiskFull, "there is not enough room on the current disk."},
      {DiskCondition::WriteProtected, "The disk in the current drive is write protected."},
      {DiskCondition::DriveNotReady, "The disk drive door is open or there is no disk in the drive"},
      {DiskCondition::MediaError, "The disk in the current drive cannot be written to by the IBM"},
  };
  for (const Case& c : cases) {
    const std::string label = c.messageStart;
    std::filesystem::remove_all(Drive('A'));
    std::filesystem::create_directory(Drive('A'));
    WriteBytes(Drive('A') / "KEEP.PIC", "kept");
    WriteBytes(Drive('A') / "Cmp.pic", "the single display's image of the same name");
    watching_->shown.clear();
    disk_->FailOnce(DiskOperation::WriteFile, c.condition);
    const int writesBefore = disk_->Calls(DiskOperation::WriteFile);
    const int removalsBefore = disk_->Calls(DiskOperation::RemoveFile);
    std::vector<std::string> namesAtTheMessage;
    fixing_->trigger = c.messageStart;
    fixing_->fix = [&] { namesAtTheMessage = NamesOn('A'); };
    ClearScreen();
    ASSERT_TRUE(ShowWith("ya\nCmp\nk\n")) << label;
    EXPECT_TRUE(ShownAnywhere(c.messageStart)) << label;
    // The failed image, then the image and its PNG.
    EXPECT_EQ(disk_->Calls(DiskOperation::WriteFile) - writesBefore, 3) << label;
    EXPECT_EQ(namesAtTheMessage, (std::vector<std::string>{"Cmp.pic", "KEEP.PIC"})) << label;
    EXPECT_EQ(disk_->Calls(DiskOperation::RemoveFile) - removalsBefore, 0) << label;
    // The picture is drawn again (the message is gone) and saved whole.
    ExpectSavedPicture("Cmp", ".PIC");
    EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"Cmp.PIC", "Cmp.PIC.png", "Cmp.pic", "KEEP.PIC"})) << label;
    EXPECT_EQ(ReadBytes(Drive('A') / "KEEP.PIC"), "kept") << label;
    EXPECT_EQ(ReadBytes(Drive('A') / "Cmp.pic"), "the single display's image of the same name") << label;
  }
}

// Whatever keeps the PNG from being written, the image stays as written, a
// one-line notice says why, and the save ends as usual.
TEST_F(ImageSave, APngThatCannotBeWrittenNeverCostsTheImage) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> inTheWay;  // made on drive A first
    DiskCondition injected;                                      // on the PNG's write
    const char* reason;
  };
  const Case cases[] = {
      {"disk full", nullptr, DiskCondition::DiskFull, "injected fault"},
      {"read-only", nullptr, DiskCondition::WriteProtected, "injected fault"},
      {"a folder of its name", [](const std::filesystem::path& png) { std::filesystem::create_directory(png); },
       DiskCondition::None, "its name is not a regular file"},
      {"a FIFO of its name", [](const std::filesystem::path& png) { ASSERT_EQ(::mkfifo(png.c_str(), 0644), 0); },
       DiskCondition::None, "its name is not a regular file"},
      {"a dangling link of its name",
       [](const std::filesystem::path& png) { std::filesystem::create_symlink("nowhere", png); }, DiskCondition::None,
       "its name is not a regular file"},
  };
  // The image of a save that nothing stands in the way of, on drive B.
  ASSERT_TRUE(ShowWith("yb\nCmp\n\n"));
  const std::string savedWhole = ReadBytes(Drive('B') / "Cmp.PIC");
  for (const Case& c : cases) {
    std::filesystem::remove_all(Drive('A'));
    std::filesystem::create_directory(Drive('A'));
    WriteBytes(Drive('A') / "mine.png", "my photo");
    if (c.inTheWay) c.inTheWay(Drive('A') / "Cmp.PIC.png");
    const auto kindBefore = std::filesystem::symlink_status(Drive('A') / "Cmp.PIC.png").type();
    if (c.injected != DiskCondition::None) disk_->FailOnce(DiskOperation::WriteFile, c.injected, 1);
    watching_->shown.clear();
    session_.display->sleptSeconds = 0;
    ClearScreen();
    ASSERT_TRUE(ShowWith("ya\nCmp\n\n")) << c.what;
    EXPECT_TRUE(ShownWhilePausing(std::string("The PNG copy Cmp.PIC.png was not written: ") + c.reason)) << c.what;
    EXPECT_EQ(session_.display->sleptSeconds, 3) << c.what;
    EXPECT_EQ(TrimmedRow(22), "PRESS <ENTER> TO CONTINUE") << c.what;
    EXPECT_TRUE(ReadBytes(Drive('A') / "Cmp.PIC") == savedWhole) << c.what << ": the image as written";
    EXPECT_EQ(std::filesystem::symlink_status(Drive('A') / "Cmp.PIC.png").type(), kindBefore) << c.what;
    EXPECT_EQ(ReadBytes(Drive('A') / "mine.png"), "my photo") << c.what;
    EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::Off) << c.what;
  }
}

TEST_F(ImageSave, ACatalogueWithoutImagesOrASaveThatFindsNoFileAsksForTheName) {
  disk_->FailOnce(DiskOperation::WriteFile, DiskCondition::FileNotFound);
  ASSERT_TRUE(ShowWith("ya\nfirst\nsecond\n\n"));
  EXPECT_TRUE(ShownAnywhere(NoImagesMessage));
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"second.PIC", "second.PIC.png"}));
  ExpectSavedPicture("second", ".PIC");
}

// A failure without an entry writes its number (the system's error number when
// there is one), one line naming the file and the reason, waits for a key, and
// the dialogue starts again from the drive; the comparison is then saved.
TEST_F(ImageSave, AFailureWithoutAnEntryIsReportedAndTheDriveIsAskedAgain) {
  struct Case {
    const char* what;
    const char* keys;  // up to the key at the report
    std::function<void()> make;
    DiskCondition injected;  // on the image's write
    std::string code;
    std::string report;  // from the start of its row
  };
  const Case cases[] = {
      {"name taken meanwhile", "ya\nCmp\n", nullptr, DiskCondition::FileExists, " 58",
       "cannot use Cmp.PIC: injected fault. Press any key"},
      {"no system number", "ya\nCmp\n", nullptr, DiskCondition::Unmapped, " 1000",
       "cannot use Cmp.PIC: injected fault. Press any key"},
      {"a folder of the image's name", "ya\nCmp\n", [&] { std::filesystem::create_directory(Drive('A') / "Cmp.PIC"); },
       DiskCondition::None, " 21", "/A/Cmp.PIC: Is a directory. Press any key"},
      {"a drive folder that is a link to itself", "yd\n", [&] { std::filesystem::create_symlink("D", Drive('D')); },
       DiskCondition::None, " 40", "/D: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.make) c.make();
    if (c.injected != DiskCondition::None) disk_->FailOnce(DiskOperation::WriteFile, c.injected);
    ClearScreen();
    ASSERT_TRUE(ShowWith(std::string(c.keys) + " b\nCmp\n\n")) << c.what;
    EXPECT_TRUE(ShownInRowsAtKeyWait(c.code, c.report)) << c.what << ": " << c.code << " then " << c.report;
    EXPECT_EQ(programState.driveLetter, "B:") << c.what;
    ExpectSavedPicture("Cmp", ".PIC", 22, 'B');
    EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::Off) << c.what;
  }
  // What stood in the way is as it was.
  EXPECT_TRUE(std::filesystem::is_symlink(Drive('D')));
}

// Esc at any wait of the image error handling gives the save up: the menu the
// save was asked from comes back, and nothing is written.
TEST_F(ImageSave, EscAtADiskErrorWaitGivesUpTheSave) {
  struct Case {
    const char* what;
    const char* keys;
    DiskOperation operation;
    DiskCondition condition;
  };
  const Case cases[] = {
      {"write protected", "ya\nCmp\n\x1b", DiskOperation::WriteFile, DiskCondition::WriteProtected},
      {"no entry", "ya\nCmp\n\x1b", DiskOperation::WriteFile, DiskCondition::Unmapped},
      {"the catalogue's drive not ready", "ya\n\x1b", DiskOperation::ListDrive, DiskCondition::DriveNotReady},
  };
  for (const Case& c : cases) {
    SetUp();
    disk_->FailOnce(c.operation, c.condition);
    ClearScreen();
    ASSERT_TRUE(ShowWith(c.keys)) << c.what;
    EXPECT_TRUE(session_.display->keys.empty()) << c.what;
    EXPECT_NE(TrimmedRow(22), "PRESS <ENTER> TO CONTINUE") << c.what << ": no pause after giving up";
    EXPECT_EQ(NamesOn('A'), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::Off) << c.what;
  }
}

TEST_F(ImageSave, AMissingDriveFolderIsADriveWithoutDisk) {
  // Drive D's folder does not exist: the catalogue fails before any name is
  // typed, so the dialogue begins again with the drive.
  ASSERT_TRUE(ShowWith("yd\nka\nCmp\n\n"));
  EXPECT_TRUE(ShownAnywhere("The disk drive door is open or there is no disk in the drive please fix and"));
  EXPECT_EQ(programState.driveLetter, "A:");
  ExpectSavedPicture("Cmp", ".PIC");
  EXPECT_FALSE(std::filesystem::exists(Drive('D')));
}

// A small tmpfs as drive A, where the test may mount one.
class MountedImageDisk : public ImageSave {
 protected:
  void SetUp() override {
    ImageSave::SetUp();
    if (::geteuid() != 0 || ::mount("tmpfs", Drive('A').c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(Drive('A').c_str(), MNT_DETACH);
    ImageSave::TearDown();
  }
  void Remount(unsigned long flags) {
    ASSERT_EQ(::mount("tmpfs", Drive('A').c_str(), "tmpfs", MS_REMOUNT | flags, "size=64k"), 0);
  }
  bool mounted_ = false;
};

TEST_F(MountedImageDisk, AFullDiskLeavesNothingHalfWrittenAndTheRetrySaves) {
  WriteBytes(Drive('A') / "KEEP.PIC", "kept");
  WriteBytes(Drive('A') / "FILLER", std::string(56 * 1024, 'x'));
  fixing_->trigger = "there is not enough room on the current disk.";
  std::vector<std::string> namesAtTheMessage;
  fixing_->fix = [&] {
    namesAtTheMessage = NamesOn('A');
    std::filesystem::remove(Drive('A') / "FILLER");
  };
  ASSERT_TRUE(ShowWith("ya\nCmp\nk\n"));
  EXPECT_EQ(namesAtTheMessage, (std::vector<std::string>{"FILLER", "KEEP.PIC"}));
  ExpectSavedPicture("Cmp", ".PIC");
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"Cmp.PIC", "Cmp.PIC.png", "KEEP.PIC"}));
}

TEST_F(MountedImageDisk, AReadOnlyDiskIsWriteProtectedUntilFixed) {
  WriteBytes(Drive('A') / "KEEP.PIC", "kept");
  Remount(MS_RDONLY);
  fixing_->trigger = "The disk in the current drive is write protected.";
  fixing_->fix = [&] { Remount(0); };
  ASSERT_TRUE(ShowWith("ya\nCmp\nk\n"));
  ExpectSavedPicture("Cmp", ".PIC");
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"Cmp.PIC", "Cmp.PIC.png", "KEEP.PIC"}));
}

TEST_F(MountedImageDisk, ADiskThatStaysReadOnlyIsGivenUpWithEsc) {
  WriteBytes(Drive('A') / "KEEP.PIC", "kept");
  Remount(MS_RDONLY);
  // Two keys retry on the disk that is still read-only; Esc gives up.
  ASSERT_TRUE(ShowWith("ya\nCmp\nkk\x1b"));
  EXPECT_EQ(disk_->Calls(DiskOperation::WriteFile), 3);
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{"KEEP.PIC"});
  EXPECT_EQ(ReadBytes(Drive('A') / "KEEP.PIC"), "kept");
}

// Room for the image but not for its PNG: the image stays as written.
TEST_F(MountedImageDisk, RoomForTheImageButNotItsPngKeepsTheImage) {
  // 64 KiB with 20 KiB free: the image needs 16 KiB.
  ASSERT_TRUE(ShowWith("yb\nCmp\n\n"));
  const std::string savedWhole = ReadBytes(Drive('B') / "Cmp.PIC");
  WriteBytes(Drive('A') / "FILLER", std::string(44 * 1024, 'x'));
  ClearScreen();
  ASSERT_TRUE(ShowWith("ya\nCmp\n\n"));
  EXPECT_TRUE(ShownWhilePausing("The PNG copy Cmp.PIC.png was not written: No space left on device"));
  EXPECT_EQ(NamesOn('A'), (std::vector<std::string>{"Cmp.PIC", "FILLER"}));
  EXPECT_TRUE(ReadBytes(Drive('A') / "Cmp.PIC") == savedWhole);
  EXPECT_EQ(TrimmedRow(22), "PRESS <ENTER> TO CONTINUE");
}

// The save after SINGLE GRAPHIC DISPLAY of the results options.
class SingleGraphicSave : public ImageSave {
 protected:
  void SetUp() override {
    ImageSave::SetUp();
    ResetProgramRecords();
    LoadDefaults();
    ComputeRunOf(RechargePit, NoStream);
  }
  bool MenuWith(const std::string& keys) {
    return RunWithKeys(keys, [] { ResultsMenu(); });
  }
};

TEST_F(SingleGraphicSave, YesSavesThePictureAsMoundOnTheDriveChosen) {
  // y is Y; a drive reply that is not A to D is asked again on the next line.
  ASSERT_FALSE(MenuWith("3\nye\nb\n"));
  EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
  EXPECT_EQ(NamesOn('B'), (std::vector<std::string>{"mound.pic", "mound.pic.png"}));
  ExpectSavedPicture("mound", ".pic", 23, 'B');
  EXPECT_TRUE(ShownAtWait(24, "Which drive do you want to save the file on? (A, B, C or D) b", false) ||
              ShownAnywhere("(A, B, C or D) e\nWhich drive do you want to save the file on? (A, B, C or D) b"));
  EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::WithoutDeviceError);
}

TEST_F(SingleGraphicSave, NoSavesNothing) {
  ASSERT_FALSE(MenuWith("3\nxn"));
  EXPECT_EQ(programState.saveAnswer, "N");
  EXPECT_EQ(TrimmedRow(23), "PRESS <ENTER> TO CONTINUE");
  EXPECT_EQ(disk_->Calls(DiskOperation::WriteFile), 0);
  EXPECT_EQ(CurrentImageErrorHandling(), ImageErrorHandling::WithoutDeviceError) << "on whatever the answer";
}

TEST_F(SingleGraphicSave, ADiskErrorRedrawsTheSingleDisplayAndSavesAgain) {
  disk_->FailOnce(DiskOperation::WriteFile, DiskCondition::WriteProtected);
  ASSERT_FALSE(MenuWith("3\nya\nk"));
  EXPECT_TRUE(ShownAnywhere("The disk in the current drive is write protected.  Please fix and press any key"));
  EXPECT_EQ(disk_->Calls(DiskOperation::WriteFile), 3);
  ExpectSavedPicture("mound", ".pic", 23);
}

TEST_F(SingleGraphicSave, ADeviceErrorHasNoEntryAndTheDriveIsAskedAgain) {
  disk_->FailOnce(DiskOperation::WriteFile, DiskCondition::DeviceError);
  ASSERT_FALSE(MenuWith("3\nya\n b\n"));
  EXPECT_TRUE(ShownInRowsAtKeyWait(" 57", "cannot use mound.pic: injected fault. Press any key"));
  EXPECT_EQ(NamesOn('A'), std::vector<std::string>{});
  ExpectSavedPicture("mound", ".pic", 23, 'B');
}

TEST_F(SingleGraphicSave, EscAtADiskErrorWaitBringsTheMenuBack) {
  for (const DiskCondition condition : {DiskCondition::WriteProtected, DiskCondition::DeviceError}) {
    SetUp();
    disk_->FailOnce(DiskOperation::WriteFile, condition);
    ASSERT_FALSE(MenuWith("3\nya\n\x1b"));
    EXPECT_EQ(TrimmedRow(3), "OPTIONS") << static_cast<int>(condition);
    EXPECT_EQ(TrimmedRow(23), "TYPE THE NUMBER OF YOUR CHOICE") << static_cast<int>(condition);
    EXPECT_EQ(NamesOn('A'), std::vector<std::string>{});
  }
}

// The single display's save and the comparison's of one base name keep their
// own PNGs, and a user's NAME.png is never touched.
TEST_F(SingleGraphicSave, TheTwoSavesOfOneNameKeepTheirOwnPngs) {
  WriteBytes(Drive('A') / "mound.png", "my photo");
  programState.fileBaseName = "mound";
  ASSERT_FALSE(MenuWith("3\nya\n"));
  const std::string single = ReadBytes(Drive('A') / "mound.pic.png");
  SetImageErrorHandling(ImageErrorHandling::Full);
  DrawLine(0, 0, 639, 349, 3);
  SaveScreenImage("A:mound.PIC");
  EXPECT_EQ(NamesOn('A'),
            (std::vector<std::string>{"mound.PIC", "mound.PIC.png", "mound.pic", "mound.pic.png", "mound.png"}));
  EXPECT_EQ(ReadBytes(Drive('A') / "mound.pic.png"), single);
  EXPECT_NE(ReadBytes(Drive('A') / "mound.PIC.png"), single);
  EXPECT_EQ(ReadBytes(Drive('A') / "mound.png"), "my photo");
}

TEST_F(SingleGraphicSave, AMissingDriveFolderWaitsUntilItIsThere) {
  fixing_->trigger = "The disk drive door is open or there is no disk in the drive";
  fixing_->fix = [&] { std::filesystem::create_directory(Drive('D')); };
  ASSERT_FALSE(MenuWith("3\nyd\nk"));
  ExpectSavedPicture("mound", ".pic", 23, 'D');
}

// READ A FILE of the comparison menu, before and in files mode.
using CompareMenuReading = FilesTest;

TEST_F(CompareMenuReading, ReadsTheFirstFileAfreshThenFurtherOnesAndThenCompares) {
  WriteBytes(Drive('A') / "WELL.DAT", TestData("run_file_default_well_boundary.dat"));
  ComputeRunOf(RechargePit, NoStream);
  // Not in files mode: the file is read into slot 1 and files mode begins.
  ASSERT_TRUE(RunWithKeys("3\na\nn\nwell\n4\n", CompareMenu));
  EXPECT_TRUE(programState.filesMode);
  EXPECT_EQ(programState.fileCount, 1);
  EXPECT_FALSE(programState.anotherFileRead);
  EXPECT_EQ(programState.heldRuns[0].start, -HeldRecordValuesOffset);
  EXPECT_EQ(programState.heldRuns[1].name, "WELL");
  // In files mode: a further slot, and READ ANOTHER FILE counts as used, so the
  // files to compare are asked for.
  ASSERT_TRUE(RunWithKeys("3\na\nn\nwell\n2\n2\n1\n2\nn\n4\n", CompareMenu));
  EXPECT_EQ(programState.fileCount, 2);
  EXPECT_TRUE(programState.anotherFileRead);
  EXPECT_EQ(programState.compareCount, 2);
  EXPECT_TRUE(ShownAtWait(19, "              WELL AT 15 TO 15 BY 15 DAYS", false) ||
              ShownAtWait(19, "             WELL AT 15 TO 15 BY 15 DAYS", false));
  EXPECT_EQ(programState.titleLine, 2);
}

TEST_F(CompareMenuReading, AnEleventhFileIsRefusedAndTheMenuComesBack) {
  WriteBytes(Drive('A') / "WELL.DAT", TestData("run_file_default_well_boundary.dat"));
  std::string keys;
  for (int k = 1; k <= 10; ++k) keys += "3\na\nn\nwell\n";
  ComputeRunOf(RechargePit, NoStream);
  // The eleventh READ A FILE asks nothing: the menu comes back and 4 leaves it.
  ASSERT_TRUE(RunWithKeys(keys + "3\n4\n", CompareMenu));
  EXPECT_EQ(programState.fileCount, 10);
  EXPECT_TRUE(session_.display->keys.empty());
}

}  // namespace
}  // namespace moundex::testing
