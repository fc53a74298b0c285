#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"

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

}  // namespace moundex
