// Held run files for the tests of the displays that use them: runs computed as
// the run sequence computes them, then placed in the value store as READ FILES
// and READ ANOTHER FILE leave them. Header-only, for the tests that link the
// program itself.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "moundex/files/held_runs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"
#include "run_setup.h"
#include "scripted_display.h"

namespace moundex::testing {

using AdjustRun = std::function<void(RunParameters&)>;

struct HeldRun {
  std::string name;
  RunFileRecord record;
};

// A run of the defaults of this source and site, changed by `adjust`, computed
// with channel 1 on the printer; the Enter a stream table waits for is typed.
inline RunFileRecord ComputedRunRecord(
    ScriptedDisplay& display, int source, int site, const AdjustRun& adjust = [](RunParameters&) {}) {
  ResetProgramRecords();
  LoadDefaults();
  ChooseRun(source, site);
  adjust(runParameters);
  EnterGraphicsMode();
  if (WaitsBeforeStreamTable()) display.Type("\n");
  ComputeCurrentRun();
  return RecordOfComputedRun();
}

// The runs held as files 1, 2, ...; READ ANOTHER FILE counts as used when there
// are several.
inline void HoldRuns(const std::vector<HeldRun>& runs) {
  ProgramState& s = programState;
  s.heldRuns[0].start = -HeldRecordValuesOffset;
  s.filesMode = true;
  BeginHeldFiles();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    s.fileCount = k;
    PlaceHeldRun(runs[i].record, k);
    s.heldRuns[static_cast<std::size_t>(k)].name = runs[i].name;
  }
  s.anotherFileRead = runs.size() > 1;
  s.selectedFile = 1;
}

inline void CompareHeldFiles(std::initializer_list<int> files) {
  programState.compareCount = static_cast<int>(files.size());
  int n = 1;
  for (const int k : files) programState.compareFiles[static_cast<std::size_t>(n++)] = k;
}

// Times 5 to 15 by 5 give three curves a run.
inline void ThreeOutputTimes(RunParameters& p) {
  p.beginningTime = 5;
  p.timeIncrement = 5;
}

}  // namespace moundex::testing
