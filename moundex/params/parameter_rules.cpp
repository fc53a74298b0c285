/*
 * Keeps one constant table that ties a numeric field of the run record to its test and to the
 * texts its editor shows for a pit and for a well. RuleOf finds the row by pointer to member, and
 * TestOf takes the test from that row. PassesTest then judges a value handed to it, reading the
 * run just for the basin length. Nothing here changes a run or shows a message.
 */
#include "moundex/params/parameter_rules.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace moundex {

namespace {

using P = RunParameters;
using T = ParameterTest;

// EditValue prints the lines it gets without looking for an empty prompt, so a field must not be
// sent there for a source marked with this.
constexpr EditorLines OwnEditor{};
constexpr EditorLines TransmissivityLines{"TRANSMISSIVITY ", " SQ.FT/DAY", "INPUT NEW TRANSMISSIVITY >0  "};
constexpr EditorLines SpecificYieldLines{"SPECIFIC YIELD = ", "", "INPUT NEW SPECIFIC YIELD >0 & <1  "};
constexpr EditorLines AngleLines{"ANGLE FROM THE X-AXIS = ", " DEGREES", "INPUT NEW ANGLE BETWEEN -90 & 90  "};

// Every numeric field of the record but the source kind and site option.
const ParameterRule Rules[] = {
    {&P::rechargeRate, T::Positive, {"RECHARGE RATE = ", " ft./day", "INPUT NEW RECHARGE RATE >0 "}, OwnEditor},
    {&P::dischargeRate, T::Positive, OwnEditor, {"WELL DISCHARGE = ", " gpm", "NEW DISCHARGE RATE >0 "}},
    {&P::transmissivity, T::Positive, TransmissivityLines, TransmissivityLines},
    {&P::specificYield, T::SpecificYieldRange, SpecificYieldLines, SpecificYieldLines},
    {&P::beginningTime, T::None, OwnEditor, OwnEditor},
    {&P::finalTime, T::None, OwnEditor, OwnEditor},
    {&P::timeIncrement, T::None, OwnEditor, OwnEditor},
    // The well's prompt names the recharge period too.
    {&P::periodEnd,
     T::Positive,
     {"END OF RECHARGE PERIOD = ", " DAYS", "INPUT NEW END OF RECHARGE PERIOD >0 "},
     {"END OF DISCHARGE PERIOD= ", " DAYS", "INPUT NEW END OF RECHARGE PERIOD >0 "}},
    {&P::beginningDistance, T::AlwaysZero, OwnEditor, OwnEditor},
    // The editor refuses 0, although the checks take it with a stream or
    // boundary: a run file may hold it.
    {&P::finalDistance, T::Positive, OwnEditor, OwnEditor},
    {&P::distanceIncrement, T::None, OwnEditor, OwnEditor},
    // "THICKHESS" is the program's own spelling, kept; the prompt spells it right.
    {&P::depthOrThickness,
     T::AboveOneFoot,
     {"DEPTH TO WATER", " ft.", "INPUT NEW DEPTH TO WATER >1 ft. "},
     {"SATURATED THICKHESS", " ft.", "INPUT NEW SATURATED THICKNESS >1 ft. "}},
    {&P::angle, T::AngleRange, AngleLines, AngleLines},
    {&P::siteDistance, T::BeyondHalfLength, OwnEditor, OwnEditor},
    {&P::basinWidth, T::Positive, OwnEditor, OwnEditor},
    {&P::basinLength, T::Positive, {"BASIN LENGTH = ", " ft.", "INPUT NEW BASIN LENGTH >0 "}, OwnEditor},
};

}  // namespace

const ParameterRule& RuleOf(double RunParameters::*field) {
  // The first matching row wins, so a second row for the same field would have no effect.
  const ParameterRule* rule =
      std::find_if(std::begin(Rules), std::end(Rules), [&](const ParameterRule& r) { return r.field == field; });
  // A numeric field added to the record without a row is found out here, at run time, not when
  // compiling.
  if (rule == std::end(Rules)) throw std::logic_error("a field without a parameter rule");
  return *rule;
}

ParameterTest TestOf(double RunParameters::*field) { return RuleOf(field).test; }

// NaN fails every test but None, because each comparison with it is false.
bool PassesTest(ParameterTest test, double value, const RunParameters& run) {
  switch (test) {
    case ParameterTest::None:
      return true;
    case ParameterTest::Positive:
      return value > 0;
    case ParameterTest::AboveOneFoot:
      return value > 1;
    case ParameterTest::SpecificYieldRange:
      // Refuses 1 itself: the bound is about 0.99999988.
      return value > 0 && value <= LargestSpecificYield;
    case ParameterTest::AngleRange:
      return value >= -90 && value <= 90;
    case ParameterTest::AlwaysZero:
      return value == 0;
    case ParameterTest::BeyondHalfLength:
      // Strictly more: with a basin length of 200, 100 is refused and 100.5 taken. A later change
      // of the length can make a stored distance fail.
      return value > run.basinLength / 2;
  }
  return false;
}

// The match is exact, so "yes" and an empty flag are refused.
bool IsFlagValue(const std::string& flag) { return flag == "YES" || flag == "NO"; }

}  // namespace moundex
