// Whole sessions of the moundex command on drives that fail in ways the disk
// error recovery has no entry for: a drive folder or a run file no one may read
// (with the privileges dropped), a folder where the screen image or its PNG
// goes, and a drive folder that is a link to itself. Each session goes on to
// EXIT; its printout shows the run intact, and every file left is checked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

// Title, recharge pit, no stream, the defaults, the run and its pause.
constexpr const char* DefaultPitRun = " 1\n2\n0\n\n";
// RESULTS PRINTOUT, then EXIT.
constexpr const char* PrintAndExit = "4\n8\n";
constexpr unsigned NobodyId = 65534;

std::string ExpectedPrintout() {
  return ReadWholeFile(std::string(TEST_DATA_DIR) + "/printout_default_pit_no_stream.txt");
}

// Every entry under `folder` with its kind and, for a file, its bytes.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
    const fs::file_status status = fs::symlink_status(entry.path());
    std::string line = fs::relative(entry.path(), folder).string();
    if (fs::is_symlink(status))
      line += " -> " + fs::read_symlink(entry.path()).string();
    else if (fs::is_directory(status))
      line += "/";
    else if (fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_read) != fs::perms::none)
      line += " = " + ReadWholeFile(entry.path().string());
    entries.push_back(line);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

class DiskFailureSession : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = MakeTemporaryDirectory("disk-failure");
    for (const char* drive : {"A", "B"}) fs::create_directory(directory_ + "/" + drive);
  }
  void TearDown() override {
    // Folders made unreadable for a session are opened again to be removed.
    for (const auto& entry :
         fs::recursive_directory_iterator(directory_, fs::directory_options::skip_permission_denied)) {
      if (!fs::is_symlink(fs::symlink_status(entry.path()))) ::chmod(entry.path().c_str(), 0755);
    }
  }
  std::string Path(const std::string& name) const { return directory_ + "/" + name; }

  // Runs the session with drives A and B (and C, D when given) in the folder;
  // the printout goes to a file there. `unprivileged`: as a user without
  // privileges (dropped with setpriv when the test runs as root).
  ProcessResult Run(const std::string& keys, const std::vector<std::string>& moreDrives = {},
                    bool unprivileged = false) {
    std::vector<std::string> command = {MOUNDEX_BINARY,       "--display", "headless",       "--printer",
                                        Path("printout.txt"), "--drive",   "A=" + Path("A"), "--drive",
                                        "B=" + Path("B")};
    for (const std::string& drive : moreDrives) command.insert(command.end(), {"--drive", drive});
    if (unprivileged && ::geteuid() == 0) {
      command.insert(command.begin(), {ProgramPath("setpriv"), "--reuid=" + std::to_string(NobodyId),
                                       "--regid=" + std::to_string(NobodyId), "--clear-groups"});
      // The user without privileges needs the drives it writes, which are this
      // test's own; the folders above are never changed (CanDropPrivileges).
      for (const char* writable : {"", "/A", "/B"}) ::chmod((directory_ + writable).c_str(), 0777);
    }
    ProcessOptions options;
    options.input = keys;
    options.directory = directory_;
    return RunProcess(command, options);
  }
  // Skips a session that needs an unprivileged user the test cannot become, or
  // who could not reach the scratch folder: every folder above it must let
  // others search it.
  bool CanDropPrivileges() const {
    if (::geteuid() != 0) return true;
    if (ProgramPath("setpriv").empty()) return false;
    for (fs::path p = fs::path(directory_).parent_path(); p != p.root_path(); p = p.parent_path()) {
      struct stat info {};
      if (::stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
  }

  void ExpectEndedByExitWithTheRunIntact(const ProcessResult& result) {
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(ReadWholeFile(Path("printout.txt")), ExpectedPrintout());
  }

  std::string directory_;
};

TEST_F(DiskFailureSession, AnUnreadableDriveFolderAtTheComparisonsReadAFile) {
  if (!CanDropPrivileges())
    GTEST_SKIP() << "cannot run the program without privileges, or that user could not reach the scratch folder";
  fs::create_directory(Path("NX"));
  ::chmod(Path("NX").c_str(), 0);
  // MULTIPLE GRAPHIC DISPLAY, READ A FILE from C with the catalogue: the report
  // and a key, READ FILES again on C, Esc gives it up; the comparison menu's
  // EXIT TO PREVIOUS MENU, then the printout of the run computed before.
  const ProcessResult result = Run(std::string(DefaultPitRun) +
                                       "6\n3\nc\ny\n c\ny\n\x1b"
                                       "4\n" +
                                       PrintAndExit,
                                   {"C=" + Path("NX")}, true);
  ExpectEndedByExitWithTheRunIntact(result);
  EXPECT_EQ(Listing(Path("A")), std::vector<std::string>{});
}

TEST_F(DiskFailureSession, AnUnreadableRunFileAtReadFiles) {
  if (!CanDropPrivileges())
    GTEST_SKIP() << "cannot run the program without privileges, or that user could not reach the scratch folder";
  WriteWholeFile(Path("A/SECRET.DAT"), "not for you");
  ::chmod(Path("A/SECRET.DAT").c_str(), 0);
  // READ A FILE of SECRET on A: the report, a key, READ FILES again, STOP.
  const ProcessResult result =
      Run(std::string(DefaultPitRun) + "6\n3\na\nn\nsecret\n a\nn\nstop\n4\n" + PrintAndExit, {}, true);
  ExpectEndedByExitWithTheRunIntact(result);
  EXPECT_EQ(Listing(Path("A")), std::vector<std::string>{"SECRET.DAT"});
}

TEST_F(DiskFailureSession, ALoopingDriveFolderInEveryDialogue) {
  ASSERT_EQ(::symlink("loop", Path("loop").c_str()), 0);
  // CREATE FILE on D: the report, a key, CREATE FILE again, written on B. READ
  // A FILE of the comparison on D: the report, Esc. The picture saved on D: its
  // code and the report, a key, the drive again, saved on B.
  const std::string keys = std::string(DefaultPitRun) + "5\nd\nrun\n b\nrun\n" +
                           "6\n3\nd\ny\n\x1b"
                           "4\n" +
                           "3\nyd\n b\n\n" + PrintAndExit;
  const ProcessResult result = Run(keys, {"D=" + Path("loop")});
  ExpectEndedByExitWithTheRunIntact(result);
  const std::vector<std::string> onB = Listing(Path("B"));
  ASSERT_EQ(onB.size(), 3u);
  EXPECT_EQ(onB[0].substr(0, 12), "RUN.DAT =  6");
  EXPECT_EQ(onB[1].substr(0, 13), "mound.pic = \xFD");
  EXPECT_EQ(onB[2].substr(0, 17), "mound.pic.png = \x89");
  EXPECT_EQ(fs::file_size(Path("B/mound.pic")), 16391u);
  EXPECT_TRUE(fs::is_symlink(Path("loop")));
}

TEST_F(DiskFailureSession, AFolderWhereTheImageGoes) {
  fs::create_directory(Path("A/mound.pic"));
  // The save on A: its code and the report, a key, the drive again, saved on B.
  const ProcessResult result = Run(std::string(DefaultPitRun) + "3\nya\n b\n\n" + PrintAndExit);
  ExpectEndedByExitWithTheRunIntact(result);
  EXPECT_EQ(Listing(Path("A")), std::vector<std::string>{"mound.pic/"});
  EXPECT_EQ(fs::file_size(Path("B/mound.pic")), 16391u);
  EXPECT_TRUE(fs::is_regular_file(Path("B/mound.pic.png")));
}

TEST_F(DiskFailureSession, AFolderWhereThePngGoesAndAPhotoOfTheUsersOwn) {
  WriteWholeFile(Path("A/mound.png"), "my photo\n");
  fs::create_directory(Path("A/mound.pic.png"));
  // The image is written and kept; the PNG's notice pauses; the session goes on.
  const ProcessResult result = Run(std::string(DefaultPitRun) + "3\nya\n\n" + PrintAndExit);
  ExpectEndedByExitWithTheRunIntact(result);
  const std::vector<std::string> onA = Listing(Path("A"));
  ASSERT_EQ(onA.size(), 3u);
  EXPECT_EQ(onA[0].substr(0, 13), "mound.pic = \xFD");
  EXPECT_EQ(onA[1], "mound.pic.png/");
  EXPECT_EQ(onA[2], "mound.png = my photo\n");
  EXPECT_EQ(fs::file_size(Path("A/mound.pic")), 16391u);
}

}  // namespace
}  // namespace moundex::external
