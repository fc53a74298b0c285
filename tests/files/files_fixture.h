// The fixture of the run-file tests: fresh records and console, drives A to C as
// folders of a fresh temporary folder (D is a folder that does not exist), a
// fault-injecting disk over them, and computed runs to write.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fault_injecting_disk.h"
#include "moundex/console/display.h"
#include "moundex/console/text_console.h"
#include "moundex/files/platform/disk.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/run_computation.h"
#include "program_session.h"
#include "run_setup.h"
#include "test_files.h"

namespace moundex::testing {

// A scripted keyboard that keeps the screen as it stands at every wait: for a key
// (a message that asks for one stays until it is pressed) or for the 3 seconds of
// a transient message.
class WatchingDisplay : public ScriptedDisplay {
 public:
  struct Shown {
    bool pausing;  // the 3-second pause, else a wait for a key
    std::string screen;
  };
  int WaitForKey() override {
    if (!keys.empty()) shown.push_back({false, Screen()});
    return ScriptedDisplay::WaitForKey();
  }
  void Sleep(double seconds) override {
    shown.push_back({true, Screen()});
    ScriptedDisplay::Sleep(seconds);
  }
  static std::string Screen() {
    std::string screen;
    for (int row = 1; row <= PageRows; ++row) screen += RowText(row) + "\n";
    return screen;
  }
  std::vector<Shown> shown;
};

class FilesTest : public RunTest {
 protected:
  // Also called again inside a test, for a fresh start per case.
  void SetUp() override {
    RemoveFolders();
    RunTest::SetUp();
    auto display = std::make_unique<WatchingDisplay>();
    watching_ = display.get();
    session_.display = display.get();
    InstallDisplay(std::move(display));
    std::string pattern = (std::filesystem::temp_directory_path() / "moundex-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    DriveFolders folders;
    for (int d = 0; d < DriveCount; ++d) {
      folders[static_cast<std::size_t>(d)] = (root_ / std::string(1, static_cast<char>('A' + d))).string();
      if (d < 3) std::filesystem::create_directory(folders[static_cast<std::size_t>(d)]);
    }
    auto disk = std::make_unique<FaultInjectingDisk>(MakeFolderDisk(folders));
    disk_ = disk.get();
    InstallDisk(std::move(disk));
  }

  void TearDown() override {
    InstallDisk(nullptr);
    RemoveFolders();
  }

  void RemoveFolders() {
    if (root_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    root_.clear();
  }

  std::filesystem::path Drive(char letter) const { return root_ / std::string(1, letter); }
  // The names in a drive's folder, sorted.
  std::vector<std::string> NamesOn(char letter) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Drive(letter))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A whole run of this source and site with the current parameters, as the run
  // sequence leaves the records before the results menu.
  void ComputeRunOf(int source, int site) {
    Choose(source, site);
    BeginRun();
    OpenPrintChannel("LPT1:");
    ComputeCurrentRun();
    OpenPrintChannel("SCRN:");
    session_.printer->output.clear();
  }

  // The printout; the Enter its stream table waits for between output times is
  // typed ahead.
  std::string Printout() {
    session_.printer->output.clear();
    session_.display->Type(std::string(20, '\n'));
    PrintResults();
    session_.display->keys.clear();
    std::string printed = session_.printer->output;
    session_.printer->output.clear();
    return printed;
  }

  // Types the keys and runs the routine; true when it returned by itself, false
  // when it was still waiting for keys.
  template <typename Routine>
  bool RunWithKeys(const std::string& keys, Routine routine) {
    return RunRoutineWithKeys(*session_.display, keys, routine);
  }

  // Whether the text stood on row `row` at some wait, and whether that wait was
  // the 3-second pause.
  bool ShownAtWait(int row, const std::string& text, bool pausing) const {
    for (const WatchingDisplay::Shown& shown : watching_->shown) {
      const std::string line = shown.screen.substr(static_cast<std::size_t>(row - 1) * (PageColumns + 1),
                                                   static_cast<std::size_t>(PageColumns));
      if (shown.pausing == pausing && line.compare(0, text.size(), text) == 0) return true;
    }
    return false;
  }

  std::filesystem::path root_;
  WatchingDisplay* watching_ = nullptr;
  FaultInjectingDisk* disk_ = nullptr;
};

// The run-file fixture with a small tmpfs mounted as one drive, where the test
// may mount one (the test is skipped otherwise).
template <char DriveLetter>
class MountedDriveTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (::geteuid() != 0 || ::mount("tmpfs", Drive(DriveLetter).c_str(), "tmpfs", 0, MountOptions) != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(Drive(DriveLetter).c_str(), MNT_DETACH);
    FilesTest::TearDown();
  }
  void MakeReadOnly() {
    ASSERT_EQ(::mount("tmpfs", Drive(DriveLetter).c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, MountOptions), 0);
  }
  // Fills the disk up to its last page.
  void FillDisk(const std::string& name) {
    std::ofstream out(Drive(DriveLetter) / name, std::ios::binary);
    const std::string page(4096, 'x');
    for (int i = 0; i < 64 && out; ++i) out << page;
  }
  static constexpr const char* MountOptions = "size=64k";
  bool mounted_ = false;
};

}  // namespace moundex::testing
