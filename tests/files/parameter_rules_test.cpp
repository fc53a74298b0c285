// The parameter screen and the batch table read one rule of each parameter: the
// same text typed into an editor and written in a cell is kept by both or by
// neither, each with its own way of saying no.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "moundex/commands/case_table.h"
#include "moundex/params/checks.h"
#include "moundex/params/parameter_screen.h"
#include "moundex/params/run_parameters.h"
#include "program_session.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::TextAt;

// One field as each of the two reaches it: the keys that open its editor and the
// keys after the typed value (the other prompts of a group editor), and its
// column in the batch table.
struct Field {
  int kind;
  int site;
  const char* keysBefore;
  const char* keysAfter;
  const char* column;
  double RunParameters::*field;
};

using P = RunParameters;
const Field Fields[] = {
    {RechargePit, NoStream, "1\n", "", "RECHARGE RATE (FT/DAY)", &P::rechargeRate},
    {DischargeWell, NoStream, "1\n", "", "DISCHARGE RATE (GPM)", &P::dischargeRate},
    {RechargePit, NoStream, "2\n", "", "TRANSMISSIVITY (SQ.FT/DAY)", &P::transmissivity},
    {DischargeWell, NoStream, "3\n", "", "SPECIFIC YIELD", &P::specificYield},
    {RechargePit, NoStream, "4\n", "15\n15\n", "BEGINNING TIME (DAYS)", &P::beginningTime},
    {RechargePit, NoStream, "4\n15\n", "15\n", "FINAL TIME (DAYS)", &P::finalTime},
    {RechargePit, NoStream, "4\n15\n15\n", "", "TIME INCREMENT (DAYS)", &P::timeIncrement},
    {RechargePit, NoStream, "5\n", "", "TIME OF CUT OFF (DAYS)", &P::periodEnd},
    {DischargeWell, StreamInVicinity, "5\n", "", "TIME OF CUT OFF (DAYS)", &P::periodEnd},
    {RechargePit, StreamInVicinity, "6\n", "100\n", "FINAL DISTANCE (FT)", &P::finalDistance},
    {RechargePit, NoStream, "6\n", "100\n", "FINAL DISTANCE (FT)", &P::finalDistance},
    {RechargePit, NoStream, "6\n400\n", "", "DISTANCE INCREMENT (FT)", &P::distanceIncrement},
    {RechargePit, NoStream, "7\n", "", "DEPTH (FT)", &P::depthOrThickness},
    {DischargeWell, NoStream, "7\n", "", "SATURATED THICKNESS (FT)", &P::depthOrThickness},
    {DischargeWell, NoStream, "8\n", "", "ANGLE (DEGREES)", &P::angle},
    {RechargePit, StreamInVicinity, "9\n", "", "STREAM DISTANCE (FT)", &P::siteDistance},
    {RechargePit, ImpermeableBoundary, "9\n", "", "BOUNDARY DISTANCE (FT)", &P::siteDistance},
    {DischargeWell, StreamInVicinity, "9\n", "", "STREAM DISTANCE (FT)", &P::siteDistance},
    {DischargeWell, ImpermeableBoundary, "9\n", "", "BOUNDARY DISTANCE (FT)", &P::siteDistance},
    {RechargePit, StreamInVicinity, "12\n", "", "WIDTH (FT)", &P::basinWidth},
    {RechargePit, ImpermeableBoundary, "13\n", "", "LENGTH (FT)", &P::basinLength},
};

// The edges of every editor's test, tried on every field: half the default basin
// length of a pit (100) and of a well (0.5), 0, 1, the largest specific yield and
// the two ends of the angle, each with a value on either side.
const char* const Values[] = {"-90.5",     "-90",       "-1", "0",    "0.5", "0.6",   "1",     "1.01",
                              "0.9999998", "0.9999999", "90", "90.5", "100", "100.5", "1e-300"};

class ScreenAndBatchTable : public testing::ProgramSession {
 protected:
  // Whether the screen keeps the value typed: the editor takes it and the screen
  // drawn again still shows it.
  bool ScreenKeeps(const Field& f, const std::string& typed) {
    Start(f.kind, f.site);
    EXPECT_FALSE(RunUntilKeysEnd(f.keysBefore + typed + "\n" + f.keysAfter, [] { EditParameters(runParameters); }));
    return TextAt(1, 1, 2) == "1)" && runParameters.*f.field == std::strtod(typed.c_str(), nullptr);
  }
};

BatchCase BatchRow(const Field& f, const std::string& cell) {
  const std::string source = f.kind == RechargePit ? "RECHARGE PIT" : "DISCHARGE WELL";
  const CaseTable table = ReadCaseTable(std::string("SOURCE,SITE,") + f.column + "\n" + source + "," +
                                        SiteOptionName(f.site) + "," + cell + "\n");
  EXPECT_EQ(table.rows.size(), 1u);
  if (table.rows.empty()) return BatchCase{};
  BatchCase row = CaseNamed(table, 0);
  ReadCaseRun(table, 0, row);
  return row;
}

TEST_F(ScreenAndBatchTable, KeepAndRefuseTheSameValuesOfEveryField) {
  for (const Field& f : Fields) {
    for (const std::string value : Values) {
      SCOPED_TRACE(std::string(f.column) + " site " + std::to_string(f.site) + " value " + value);
      const bool screenKeeps = ScreenKeeps(f, value);
      const BatchCase row = BatchRow(f, value);
      if (f.field == &RunParameters::finalDistance && !screenKeeps) {
        // The table leaves the final distance to the checks, which take 0 with a
        // stream or boundary (the profile then runs up to it), as a run file may
        // hold it although the editor refuses it.
        EXPECT_EQ(row.refusal, "");
        const bool upToTheSite = std::strtod(value.c_str(), nullptr) == 0 && f.site != NoStream;
        EXPECT_EQ(FirstCheckRefusal(row.run).empty(), upToTheSite);
      } else {
        EXPECT_EQ(row.refusal.empty(), screenKeeps) << row.refusal;
      }
    }
  }
}

}  // namespace
}  // namespace moundex
