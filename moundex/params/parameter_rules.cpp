#include "moundex/params/parameter_rules.h"

namespace moundex {

namespace {

struct NumberRule {
  double RunParameters::*field;
  ParameterTest test;
};

// Every numeric field of the record but the source kind and site option.
const NumberRule NumberRules[] = {
    {&RunParameters::rechargeRate, ParameterTest::Positive},
    {&RunParameters::dischargeRate, ParameterTest::Positive},
    {&RunParameters::transmissivity, ParameterTest::Positive},
    {&RunParameters::specificYield, ParameterTest::SpecificYieldRange},
    {&RunParameters::beginningTime, ParameterTest::None},
    {&RunParameters::finalTime, ParameterTest::None},
    {&RunParameters::timeIncrement, ParameterTest::None},
    {&RunParameters::periodEnd, ParameterTest::Positive},
    {&RunParameters::beginningDistance, ParameterTest::AlwaysZero},
    // The editor refuses 0, although the checks take it with a stream or
    // boundary: a run file may hold it.
    {&RunParameters::finalDistance, ParameterTest::Positive},
    {&RunParameters::distanceIncrement, ParameterTest::None},
    {&RunParameters::depthOrThickness, ParameterTest::AboveOneFoot},
    {&RunParameters::angle, ParameterTest::AngleRange},
    {&RunParameters::siteDistance, ParameterTest::BeyondHalfLength},
    {&RunParameters::basinWidth, ParameterTest::Positive},
    {&RunParameters::basinLength, ParameterTest::Positive},
};

}  // namespace

ParameterTest TestOf(double RunParameters::*field) {
  for (const NumberRule& rule : NumberRules) {
    if (rule.field == field) return rule.test;
  }
  return ParameterTest::None;
}

bool PassesTest(ParameterTest test, double value, const RunParameters& run) {
  switch (test) {
    case ParameterTest::None:
      return true;
    case ParameterTest::Positive:
      return value > 0;
    case ParameterTest::AboveOneFoot:
      return value > 1;
    case ParameterTest::SpecificYieldRange:
      return value > 0 && value <= LargestSpecificYield;
    case ParameterTest::AngleRange:
      return value >= -90 && value <= 90;
    case ParameterTest::AlwaysZero:
      return value == 0;
    case ParameterTest::BeyondHalfLength:
      return value > run.basinLength / 2;
  }
  return false;
}

bool IsFlagValue(const std::string& flag) { return flag == "YES" || flag == "NO"; }

}  // namespace moundex
