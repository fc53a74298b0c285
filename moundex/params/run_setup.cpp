#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

void PrepareRunSetup() {
  programState.baseLevel = runParameters.sourceKind == RechargePit ? 159 : 20;
  // Entry 0 is the run just computed, whose values start at index 0: its record
  // starts earlier, like a held file's, so that its start plus the offset is its first value.
  programState.heldRuns[0].start = -HeldRecordValuesOffset;
  // Every run setup starts with listings going to the screen.
  ClosePrintChannel();
  OpenPrintChannel("SCRN:");
}

void ResetStateForAnotherRun() {
  ProgramState& s = programState;
  s.filesMode = false;
  s.anotherFileRead = false;
  s.fileCount = 0;
  s.selectedFile = 0;
  s.graphicsReplay = 0;
  s.titleLine = 0;
  s.compareCount = 0;
  s.compareFiles = {};
  resultGrid.writePosition = 0;
}

}  // namespace moundex
