// The rule of every parameter the screen edits: what its editor takes and, for
// the editors of one value, the lines they show. The parameter screen's editors
// test typed values with these rules, and the batch table tests its cells with
// the same ones, each with messages of its own.
#pragma once

#include <string>
#include <string_view>

#include "moundex/params/run_parameters.h"

namespace moundex {

// The largest specific yield taken: the single-precision value just below 1.
inline constexpr double LargestSpecificYield = 0.99999988079071044921875;

enum class ParameterTest {
  None,                // any value: the times and the distance increment, judged by the checks
  Positive,            // more than 0
  AboveOneFoot,        // more than 1
  SpecificYieldRange,  // more than 0, at most LargestSpecificYield
  AngleRange,          // -90 to 90, both taken
  AlwaysZero,          // never edited: the beginning distance
  BeyondHalfLength,    // more than half the basin length of the same run
};

// The lines of an editor of one value: the current line (text, the value, unit)
// and the prompt. An empty prompt: no such editor for the source, or the field
// has an editor of its own (the times, the distances, the site distance, the
// basin width).
struct EditorLines {
  std::string_view text;
  std::string_view unit;
  std::string_view prompt;
};

struct ParameterRule {
  double RunParameters::*field;
  ParameterTest test;
  EditorLines pit;
  EditorLines well;
};

// The rule of a numeric field of the record (every one but the source kind and
// site option has one).
const ParameterRule& RuleOf(double RunParameters::*field);
ParameterTest TestOf(double RunParameters::*field);

// Whether the value passes the test for the run it is part of (the run gives the
// basin length).
bool PassesTest(ParameterTest test, double value, const RunParameters& run);

// The rule of the two flags: "YES" or "NO", nothing else.
bool IsFlagValue(const std::string& flag);

}  // namespace moundex
