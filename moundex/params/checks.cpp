// The consistency checks made before a run, and the two tests of a file base name.
// A failed check shows its message and leads the user to the place to correct it;
// after that editing all checks are tried again from the first.
#include "moundex/params/checks.h"

#include <cmath>
#include <string_view>

#include "moundex/console/text_console.h"
#include "moundex/params/parameter_screen.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"

namespace moundex {

namespace {

constexpr double DistanceMultipleTolerance = 1E-12;
constexpr double TimeMultipleTolerance = 1E-13;

constexpr int LowerMessageRow = 17;

// Where a failed check leads: the parameter list under the message, or the editor
// of one item.
enum class Correction { ParameterList, Editor };

struct CheckFailure {
  const char* message;
  bool clearFirst;
  int row;
  Correction correction;
  int item;  // the editor, for Correction::Editor
};

bool NotWholeMultiple(double value, double increment, double tolerance) {
  const double q = value / increment;
  return std::fabs(std::floor(q + 0.5) - q) > tolerance;
}

// The output time index of a time: the quotient rounded, a half upwards.
double TimeIndexOf(const RunParameters& p, double time) { return std::floor(time / p.timeIncrement + 0.5); }

// Times that are multiples of the increment yet give no output time to compute.
// An increment so much larger than the beginning time that it rounds to time 0:
bool IncrementBeyondBeginningTime(const RunParameters& p) { return TimeIndexOf(p, p.beginningTime) < 1; }

bool FinalTimeBeforeBeginningTime(const RunParameters& p) {
  return TimeIndexOf(p, p.finalTime) < TimeIndexOf(p, p.beginningTime);
}

// Output times so many increments from time 0 that consecutive ones could not
// be told apart.
bool TimesTooManyIncrements(const RunParameters& p) {
  return TimeIndexOf(p, p.beginningTime) > TimeIndexLimit || TimeIndexOf(p, p.finalTime) > TimeIndexLimit;
}

bool AnyTimeNotPositive(const RunParameters& p) {
  return p.beginningTime <= 0 || p.periodEnd <= 0 || p.finalTime <= 0 || p.timeIncrement <= 0;
}

bool DistancesNotPositive(const RunParameters& p) {
  // A final distance of 0 runs the profile up to the stream or boundary, so only
  // without one is it refused.
  return p.finalDistance < 0 || p.distanceIncrement <= 0 || (p.finalDistance == 0 && p.siteOption == NoStream);
}

bool NoStreamResultAsked(const RunParameters& p) {
  return p.siteOption == StreamInVicinity && !ProfileAsked(p) && !StreamTableAsked(p);
}

bool StreamInsideBasin(const RunParameters& p) {
  return p.siteOption == StreamInVicinity && p.basinLength / 2 >= p.siteDistance;
}

// The seven checks in their order; true with the first failure in `failure`.
bool FirstFailedCheck(const RunParameters& p, CheckFailure& failure) {
  if (AnyTimeNotPositive(p)) {
    failure = {"PLEASE MAKE ALL TIMES POSITIVE.", true, 1, Correction::ParameterList, 0};
  } else if (DistancesNotPositive(p)) {
    failure = {"PLEASE MAKE FINAL DISTANCE AND      DISTANCE INCREMENT POSITIVE", true, LowerMessageRow,
               Correction::Editor, 6};
  } else if (NotWholeMultiple(p.finalDistance, p.distanceIncrement, DistanceMultipleTolerance)) {
    // "INTERGER" here and below is the program's own spelling, kept as it always read.
    failure = {"PLEASE MAKE FINAL DISTANCE AN INTERGER  MULTIPLE OF THE DISTANCE INCREMENT.", true, LowerMessageRow,
               Correction::Editor, 6};
  } else if (NotWholeMultiple(p.finalTime, p.timeIncrement, TimeMultipleTolerance) ||
             NotWholeMultiple(p.beginningTime, p.timeIncrement, TimeMultipleTolerance)) {
    failure = {"PLEASE MAKE BEGINNING AND FINAL TIMES   INTERGER MULTIPLES OF TIME INCREMENT.", true, LowerMessageRow,
               Correction::Editor, 4};
  } else if (IncrementBeyondBeginningTime(p)) {
    failure = {"PLEASE MAKE THE TIME INCREMENT AT MOST  THE BEGINNING TIME.", true, LowerMessageRow, Correction::Editor,
               4};
  } else if (FinalTimeBeforeBeginningTime(p)) {
    // Times that are whole multiples can still give no output time at all: the
    // message names the fault, and the times editor follows as for the others.
    failure = {"PLEASE MAKE THE FINAL TIME NO EARLIER   THAN THE BEGINNING TIME.", true, LowerMessageRow,
               Correction::Editor, 4};
  } else if (TimesTooManyIncrements(p)) {
    failure = {"PLEASE MAKE THE TIME INCREMENT LARGER:  A TIME CAN BE AT MOST 9D+15 INCREMENTS.", true, LowerMessageRow,
               Correction::Editor, 4};
  } else if (NoStreamResultAsked(p)) {
    // The message names the flags 12) and 13) although the screen numbers them 10)
    // and 11); it always read so, and is kept.
    failure = {"12) AND/OR 13) MUST BE YES", false, 1, Correction::ParameterList, 0};
  } else if (StreamInsideBasin(p)) {
    failure = {"PLEASE MAKE THE STREAM DISTANCE LARGER  THAN HALF THE BASIN LENGTH.", false, 1, Correction::Editor, 9};
  } else if (p.finalDistance == 0 && p.angle == 90) {
    failure = {"THE ANGLE CAN'T BE 90 DEG IF THE FINAL  DISTANCE IS 0", true, 1, Correction::Editor, 8};
  } else {
    return false;
  }
  return true;
}

// With a final distance of 0 the profile runs until it meets the stream or
// boundary line. Along the line or away from it (an angle of -90 degrees, or one
// so near +-90 that its cosine comes out negative) it never meets it: the run
// would need values without end, although the distance count it yields is
// negative and so counts no values at all.
bool ProfileNeverReachesLine(const RunParameters& p, const ProfilePlotGeometry& geometry) {
  return ProfileAsked(p) && p.finalDistance == 0 && geometry.cosAngle < 0;
}

// The profile values and, with a stream table, its spacing factor must fit in the
// value store; the stream table itself stops on its own when the store fills.
bool RunFitsValueStore(const RunParameters& p, const ProfilePlotGeometry& geometry) {
  if (ProfileNeverReachesLine(p, geometry)) return false;
  return ProfileValueCount(p, geometry) + (StreamTableAsked(p) ? 1 : 0) <= ResultGridSize;
}

constexpr CheckFailure StoreLimitFailure = {"THE RUN NEEDS MORE THAN 4001 VALUES: PLEASE USE FEWER TIMES OR DISTANCES.",
                                            true, 1, Correction::ParameterList, 0};

// The seven checks, then the limit of the value store: true with the first
// failure in `failure`.
bool FailedCheck(const RunParameters& run, CheckFailure& failure) {
  if (FirstFailedCheck(run, failure)) return true;
  if (RunFitsValueStore(run, DeriveRunQuantities(run))) return false;
  failure = StoreLimitFailure;
  return true;
}

void ShowFailure(RunParameters& run, const CheckFailure& failure) {
  if (failure.clearFirst) ClearScreen();
  MoveCursor(failure.row, 1);
  PrintText(Stream::Screen, failure.message, TextEnd::EndLine);
  if (failure.correction == Correction::ParameterList) {
    PrintText(Stream::Screen, "", TextEnd::EndLine);
    ShowParameterList(run);
  } else {
    EditItem(run, failure.item);
  }
}

}  // namespace

void CheckParameters(RunParameters& run, ProfilePlotGeometry& geometry) {
  for (;;) {
    CheckFailure failure{};
    if (!FailedCheck(run, failure)) {
      geometry = DeriveRunQuantities(run);
      if (!RunValuesFinite(run, geometry)) {
        // A value beyond the range of numbers could be neither shown nor kept.
        failure = {ValuesTooLargeMessage, true, 1, Correction::ParameterList, 0};
      } else {
        return;
      }
    }
    ShowFailure(run, failure);
  }
}

bool PassesEveryCheck(const RunParameters& run) {
  CheckFailure failure{};
  return !FailedCheck(run, failure);
}

std::string FirstCheckRefusal(const RunParameters& run) {
  CheckFailure failure{};
  return FailedCheck(run, failure) ? failure.message : "";
}

bool BadFileNameForm(std::string_view name) {
  constexpr std::size_t LongestBaseName = 8;
  return name.empty() || name.size() > LongestBaseName || name.find_first_of(".*?|<>") != std::string_view::npos;
}

bool BadFileNameCharacter(std::string_view name) { return name.find_first_of("[]\"\\,/") != std::string_view::npos; }

}  // namespace moundex
