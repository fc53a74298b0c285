// The run file: 21 leading items, one per line in the free numeric format (or as
// text), then the run's stored values; and the reading of such a text item by
// item, which takes the leading characters of each item and ignores what follows
// the items it needs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "moundex/params/run_parameters.h"

namespace moundex {

// Items 1 to 19, by their place among them; a held run keeps them in this order in
// the cells of its record.
enum RunFileItem : int {
  RechargeRateItem,
  TransmissivityItem,
  SpecificYieldItem,
  BeginningTimeItem,
  FinalTimeItem,
  TimeIncrementItem,
  PeriodEndItem,
  SiteOptionItem,
  FinalDistanceItem,
  DistanceIncrementItem,
  DepthOrThicknessItem,
  BasinWidthItem,
  BasinLengthItem,
  AngleItem,
  BasinHalfExtentItem,
  ValueCountItem,
  SiteDistanceItem,
  DischargeRateItem,
  SourceKindItem,
  NumberItemCount,
};

struct RunFileRecord {
  std::array<double, NumberItemCount> items{};
  std::string moundProfile;     // item 20
  std::string streamDischarge;  // item 21
  std::vector<double> values;   // cells 0 to valueCount of the run
};

// Items 1 to 19 of a run with these parameters.
std::array<double, NumberItemCount> ItemsOfRun(const RunParameters& run, double basinHalfExtent, int valueCount);
// The parameters of items 1 to 19 (the half-extent and value count are derived
// values, not parameters, and are left out).
void ParametersFromItems(const double* items, RunParameters& run);

// The file text: each item and value in the free numeric format and one blank,
// texts unchanged, every line ended by CR LF.
std::string RunFileText(const RunFileRecord& record);

enum class RunFileReading {
  Read,
  EndedEarly,   // the file ended before an item was complete
  Foreign,      // no run of this program could have written it
  OutOfMemory,  // its record would not fit the value store from its start
};

// Reads a run file's text for a held record that would begin at cell `start`.
// Nothing outside `record` is changed, whatever the outcome.
RunFileReading ReadRunFileText(std::string_view text, int start, RunFileRecord& record);

// Whether the leading items are those of a run this program could have made:
// a whole value count of 0 or more, source kind 1 or 2, site option 1 to 3,
// finite numbers, and parameters that pass every check before a run.
bool IsRunOfThisProgram(const RunFileRecord& record);

}  // namespace moundex
