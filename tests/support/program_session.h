// The fixture of the scripted program tests: fresh program records, a scripted
// display and memory printer, and a routine of the program run on typed keys
// until it returns or the keys run out. Header-only, for the tests that link the
// program itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "moundex/console/display.h"
#include "moundex/files/platform/disk.h"
#include "moundex/flow/program.h"
#include "moundex/params/run_parameters.h"
#include "scripted_display.h"
#include "test_files.h"

namespace moundex::testing {

// Types the keys and runs the routine; true when it returned by itself, false
// when it was still waiting for keys.
template <typename Routine>
bool RunRoutineWithKeys(ScriptedDisplay& display, const std::string& keys, Routine routine) {
  display.Type(keys);
  try {
    routine();
    return true;
  } catch (const InputEnded&) {
    return false;
  }
}

class ProgramSession : public ::testing::Test {
 protected:
  void SetUp() override { StartSession(); }
  void TearDown() override { InstallDisk(nullptr); }

  // The program's start-up state (defaults not loaded) and a fresh console, with
  // every drive a scratch folder of its own, so that nothing a session saves
  // lands in the folder the tests run in.
  void StartSession() {
    ResetProgramState();
    session_ = StartScriptedSession();
    const std::string drives = MakeScratchFolder("session-drives");
    DriveFolders folders;
    for (std::size_t d = 0; d < folders.size(); ++d) folders[d] = drives;
    InstallDisk(MakeFolderDisk(folders));
  }

  // A fresh console with the defaults loaded and this source and site chosen, as
  // the screens after the two menus find the records.
  void Start(int kind, int site) {
    StartSession();
    LoadDefaults();
    runParameters.sourceKind = kind;
    runParameters.siteOption = site;
  }

  // Types the keys and runs the routine; true when it returned by itself, false
  // when it was still waiting for keys.
  template <typename Routine>
  bool RunUntilKeysEnd(const std::string& keys, Routine routine) {
    return RunRoutineWithKeys(*session_.display, keys, routine);
  }

  // The whole program from its title screen.
  bool RunWith(const std::string& keys) { return RunUntilKeysEnd(keys, RunProgram); }

  ScriptedSession session_{};
};

// A scripted keyboard that notes how deep in the stack each key is asked for: a
// call nested per round trip through a screen pushes each later key deeper.
class StackDepthDisplay : public ScriptedDisplay {
 public:
  int WaitForKey() override {
    const char marker = 0;
    const auto at = reinterpret_cast<std::uintptr_t>(&marker);
    lowest = std::min(lowest, at);
    highest = std::max(highest, at);
    return ScriptedDisplay::WaitForKey();
  }
  std::uintptr_t Spread() const { return highest - lowest; }
  std::uintptr_t lowest = UINTPTR_MAX;
  std::uintptr_t highest = 0;
};

// More than any flat loop needs between two keys, far less than a thousand
// nested round trips.
inline constexpr std::uintptr_t FlatStackSpread = 8192;

}  // namespace moundex::testing
