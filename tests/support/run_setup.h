// The set-up of the tests that drive a run directly: fresh records with the
// defaults loaded, a source and site made ready as the parameter flow leaves
// them, and the start of the run sequence. Header-only, for the tests that link
// the program itself.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "moundex/flow/program.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/solutions/run_computation.h"
#include "scripted_display.h"

namespace moundex::testing {

// The lines of printed text, without their line ends.
// The first ten lines of the stream table of the default pit run with a stream,
// up to and including its first row.
inline const std::vector<std::string> DefaultPitStreamTableOpening = {
    "          DISCHARGE TO STREAM",
    "",
    "     DISTANCE   HEAD    DISCHARGE/",
    "     ALONG       AT        UNIT",
    "     STREAM    1 FOOT     LENGTH",
    "      (FT)      (FT)   (SQ.FT./DAY)",
    "",
    " 15  DAYS",
    "",
    "         0.0    0.037       372.3",
};

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The current record's run as the run sequence computes it once the checks
// passed, with the quantities they derive.
inline void ComputeCurrentRun() { ComputeRun(DeriveRunQuantities(runParameters)); }

// A run with a profile and a stream table waits for Enter before the table.
inline bool WaitsBeforeStreamTable() { return ProfileAsked(runParameters) && StreamTableAsked(runParameters); }

// The current parameters with this source and site, after the rules and the run
// set-up the parameter flow applies before a run.
inline void ChooseRun(int source, int site) {
  runParameters.sourceKind = source;
  runParameters.siteOption = site;
  ApplyWellRule(runParameters);
  ApplyPitRule(runParameters);
  PrepareRunSetup();
  programState.plotColour = 3;
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    session_ = StartScriptedSession();
    LoadDefaults();
  }
  static void Choose(int source, int site) { ChooseRun(source, site); }
  // The start of the run sequence; the Enter a stream table waits for is typed
  // ahead, as nothing before the table reads a key.
  void BeginRun() {
    EnterGraphicsMode();
    if (WaitsBeforeStreamTable()) session_.display->Type("\n");
  }
  ScriptedSession session_{};
};

}  // namespace moundex::testing
