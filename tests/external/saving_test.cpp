// Saving run files and screen images from a session, on the file systems where
// the usual ways fail: one without no-replace renames or hard links, a folder
// holding a file named as another process's temporary file would be, and a
// save killed before its file was in place; and a saved run that holds the
// largest double, read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "process_runner.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

// The default pit run with no stream, then CREATE FILE of PIT on drive A.
constexpr const char* CreatePitFile = " 1\n2\n0\n\n5\nA\nPIT\n";
// The default pit run, then its single graphic display saved on drive A.
constexpr const char* SavePicture = " 1\n2\n0\n\n3\nY\nA\n\n";
constexpr const char* ExitKeys = "8\n";

struct Save {
  const char* what;
  std::string keys;
  std::vector<std::string> written;  // the names the save adds to the drive
};

const std::vector<Save>& Saves() {
  static const std::vector<Save> saves = {
      {"CREATE FILE", std::string(CreatePitFile) + ExitKeys, {"PIT.DAT"}},
      {"screen image", std::string(SavePicture) + ExitKeys, {"mound.pic", "mound.pic.png"}},
  };
  return saves;
}

std::vector<std::string> HeadlessOn(const std::string& drive) {
  return {MOUNDEX_BINARY, "--display", "headless", "--printer", "/dev/null", "--drive", "A=" + drive};
}

// What a save of these keys writes where nothing gets in its way.
std::map<std::string, std::string> PlainSaveListing(const std::string& keys) {
  const std::string drive = MakeTemporaryDirectory("plain-save");
  ProcessOptions options;
  options.input = keys;
  const ProcessResult result = RunProcess(HeadlessOn(drive), options);
  EXPECT_EQ(result.status, 0) << result.errors;
  return testing::FolderListing(drive);
}

TEST(Saving, WorksWhereTheFileSystemHasNoNoReplaceRenameNorLinks) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  for (const Save& save : Saves()) {
    SCOPED_TRACE(save.what);
    const std::string drive = MakeTemporaryDirectory("no-links");
    std::vector<std::string> command = {strace, "-f",
                                        "-o",   "/dev/null",
                                        "-E",   SanitizerOptionsUnderTrace(),
                                        "-e",   "inject=renameat2:error=EINVAL",
                                        "-e",   "inject=link:error=EOPNOTSUPP",
                                        "-e",   "inject=linkat:error=EOPNOTSUPP"};
    for (const std::string& word : HeadlessOn(drive)) command.push_back(word);
    ProcessOptions options;
    options.input = save.keys;
    const ProcessResult result = RunProcess(command, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(testing::FolderListing(drive), PlainSaveListing(save.keys));
  }
}

// A file named as a temporary file of a process with our number once was is
// neither taken for the save's own nor removed.
TEST(Saving, AFileNamedLikeAnotherProcesssTemporaryFileIsLeftAlone) {
  for (const Save& save : Saves()) {
    SCOPED_TRACE(save.what);
    const std::string drive = MakeTemporaryDirectory("pid-collision");
    std::string script = "for n in 0 1 2; do echo theirs > \"$1/.moundex-$$-$n.tmp\"; done; exec";
    for (const std::string& word : HeadlessOn(drive)) script += " '" + word + "'";
    ProcessOptions options;
    options.input = save.keys;
    const ProcessResult result = RunProcess({"/bin/sh", "-c", script, "sh", drive}, options);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::map<std::string, std::string> others = testing::FolderListing(drive);
    for (const std::string& name : save.written) EXPECT_EQ(others.erase(name), 1u) << name;
    ASSERT_EQ(others.size(), 3u);
    for (const auto& [name, entry] : others) {
      EXPECT_EQ(name.rfind(".moundex-", 0), 0u) << name;
      EXPECT_EQ(entry, testing::DescribeEntry(drive + "/" + name));
      EXPECT_EQ(testing::ReadBytes(drive + "/" + name), "theirs\n");
    }
  }
}

// The largest double typed as the transmissivity is written with 16 digits,
// rounded up past it; the program's own file still reads back, with it.
TEST(Saving, ARunOfTheLargestDoubleReadsBack) {
  const std::string drive = MakeTemporaryDirectory("largest");
  ProcessOptions options;
  options.input = " 1\n2\n2\n1.7976931348623157E308\n0\n\n5\nA\nBIG\n8\n";
  const ProcessResult saved = RunProcess(HeadlessOn(drive), options);
  ASSERT_EQ(saved.status, 0) << saved.errors;
  EXPECT_NE(testing::ReadBytes(drive + "/BIG.DAT").find("\r\n 1.797693134862316D+308 \r\n"), std::string::npos);
  const ProcessResult exported = RunProcess({MOUNDEX_BINARY, "export", drive + "/BIG.DAT", "--csv"});
  EXPECT_EQ(exported.status, 0) << exported.errors;
  EXPECT_NE(exported.output.find("parameter,TRANSMISSIVITY (SQ.FT/DAY),,,1.7976931348623157e+308,\r\n"),
            std::string::npos)
      << exported.output;
}

// The process strace started for the command.
pid_t TracedChild(pid_t strace) {
  std::ifstream children("/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// Whether the process holds open a file of the folder (a file being written).
bool HoldsAFileIn(pid_t pid, const std::string& folder) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(fd.path(), error).string().rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// Killed while it flushes the file it is writing, a save leaves nothing; a
// SIGTERM then waits until the file is in place. On a plain folder and on a
// tmpfs.
TEST(Saving, AKilledSaveLeavesNothingBehind) {
  const std::string strace = UsableStrace();
  if (strace.empty()) GTEST_SKIP() << "strace cannot trace here";
  struct Kill {
    int signal;
    const char* fsyncDelay;  // microseconds
  };
  for (const bool tmpfs : {false, true}) {
    for (const Kill kill : {Kill{SIGKILL, "30000000"}, Kill{SIGTERM, "500000"}}) {
      for (const Save& save : Saves()) {
        SCOPED_TRACE(std::string(save.what) + (tmpfs ? " on a tmpfs, " : ", ") + ::strsignal(kill.signal));
        std::string drive = MakeTemporaryDirectory("killed-save");
        if (tmpfs) {
          drive += "/tmpfs";
          fs::create_directory(drive);
          if (::geteuid() != 0 || ::mount("tmpfs", drive.c_str(), "tmpfs", 0, "size=1m") != 0) {
            std::printf("skipped here: a tmpfs drive\n");
            break;
          }
        }
        testing::WriteBytes(drive + "/KEEP.DAT", "an earlier run\n");
        const auto before = testing::FolderListing(drive);
        std::vector<std::string> command = {strace, "-f",
                                            "-o",   "/dev/null",
                                            "-E",   SanitizerOptionsUnderTrace(),
                                            "-e",   std::string("inject=fsync:delay_enter=") + kill.fsyncDelay};
        for (const std::string& word : HeadlessOn(drive)) command.push_back(word);
        const std::string keys = MakeTemporaryDirectory("killed-save-keys") + "/keys";
        testing::WriteBytes(keys, save.keys);
        std::string script = "exec";
        for (const std::string& word : command) script += " '" + word + "'";
        ProcessOptions options;
        BackgroundProcess saving({"/bin/sh", "-c", script + " <'" + keys + "'"}, options);
        pid_t child = -1;
        ASSERT_TRUE(WaitUntil(
            [&] {
              child = TracedChild(saving.Pid());
              return child > 0 && HoldsAFileIn(child, drive);
            },
            std::chrono::seconds(10)));
        ASSERT_EQ(::kill(child, kill.signal), 0);
        if (kill.signal == SIGKILL) {
          // Killed first, so that strace, ended too, leaves it nothing to go on with.
          ::kill(saving.Pid(), SIGKILL);
        }
        EXPECT_GE(saving.WaitForExit(std::chrono::seconds(10)), 0);
        EXPECT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(child) + "/fd/0"); },
                              std::chrono::seconds(10)));
        std::map<std::string, std::string> after = testing::FolderListing(drive);
        EXPECT_EQ(after.erase("KEEP.DAT"), 1u);
        if (kill.signal == SIGKILL) {
          EXPECT_TRUE(after.empty()) << after.begin()->first;
        } else {
          // The file being flushed, whole (and what the save went on to write
          // before it ended), and nothing else.
          const std::map<std::string, std::string> plain = PlainSaveListing(save.keys);
          EXPECT_TRUE(after.count(save.written.front()));
          for (const auto& [name, entry] : after) {
            EXPECT_TRUE(plain.count(name) && plain.at(name) == entry) << name << ": " << entry;
          }
        }
        if (tmpfs) ::umount2(drive.c_str(), MNT_DETACH);
      }
    }
  }
}

}  // namespace
}  // namespace moundex::external
