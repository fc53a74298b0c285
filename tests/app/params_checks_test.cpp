// The checks before a run as scripted sessions: which parameters each check
// refuses, its message and row, where it leads the user, the bound on the values a
// run stores, and the two tests of a file base name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "moundex/console/screen_page.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "program_session.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::RowText;
using testing::TextAt;
using testing::TrimmedRow;

// The fixture calls CheckParameters straight on the global runParameters, with the user's answers
// given as a string of keys. A test calls Start for a source and a site, changes a few parameters,
// runs CheckWith, and then reads the page rows and derived_. Whether CheckWith returned true, the
// row of the message and the row of the cursor together tell which check refused and where the
// user was sent.
class Checks : public testing::ProgramSession {
 protected:
  void SetUp() override { Start(RechargePit, StreamInVicinity); }

  // This hides the base class Start and adds two steps. The well rule is applied here because the
  // checks run without the parameter screen before them; the well case with a stream at 0.6 passes
  // only when half the basin length is below 0.6. Clearing derived_ keeps results of an earlier
  // case in the same test from passing for new ones.
  void Start(int kind, int site) {
    ProgramSession::Start(kind, site);
    ApplyWellRule(runParameters);
    derived_ = ProfilePlotGeometry{};
  }

  // Runs the checks with the keys typed; true when they passed and returned,
  // false when the user was sent back and the keys ran out.
  bool CheckWith(const std::string& keys) {
    // The lambda captures this, so the checks write into the fixture's derived_, which can be read
    // once the call has returned.
    return RunUntilKeysEnd(keys, [this] { CheckParameters(runParameters, derived_); });
  }
  ProfilePlotGeometry derived_{};  // what the checks derive
};

using Change = std::function<void(RunParameters&)>;

// The rows are compared whole, so these texts must match the program letter for letter, with the
// runs of blanks inside them. A message reworded in the program has to be reworded here too.
const char* const AllTimesPositive = "PLEASE MAKE ALL TIMES POSITIVE.";
const char* const DistancesPositive = "PLEASE MAKE FINAL DISTANCE AND      DISTANCE INCREMENT POSITIVE";
const char* const DistanceMultiple = "PLEASE MAKE FINAL DISTANCE AN INTERGER  MULTIPLE OF THE DISTANCE INCREMENT.";
const char* const TimeMultiples = "PLEASE MAKE BEGINNING AND FINAL TIMES   INTERGER MULTIPLES OF TIME INCREMENT.";
const char* const IncrementAtMost = "PLEASE MAKE THE TIME INCREMENT AT MOST  THE BEGINNING TIME.";
const char* const FinalNoEarlier = "PLEASE MAKE THE FINAL TIME NO EARLIER   THAN THE BEGINNING TIME.";
const char* const FlagsBothNo = "12) AND/OR 13) MUST BE YES";
const char* const StreamInsideBasin = "PLEASE MAKE THE STREAM DISTANCE LARGER  THAN HALF THE BASIN LENGTH.";
const char* const AngleNinety = "THE ANGLE CAN'T BE 90 DEG IF THE FINAL  DISTANCE IS 0";
// 9D+15 is 9E15, a little below 2^53 (about 9.007E15), up to which a double holds every whole
// number. The case of one time at 1E16 increments lies beyond it.
const char* const TimesTooFar = "PLEASE MAKE THE TIME INCREMENT LARGER:  A TIME CAN BE AT MOST 9D+15 INCREMENTS.";
const char* const TooLarge = "THE VALUES ARE TOO LARGE TO COMPUTE: PLEASE CHECK RATE, TRANSMISSIVITY, YIELD.";
// The bound itself is allowed: a run of 4001 values passes and one of 4002 is refused, as the
// tests of the value store bound show.
const char* const TooManyValues = "THE RUN NEEDS MORE THAN 4001 VALUES: PLEASE USE FEWER TIMES OR DISTANCES.";

// Beginning time, final time and time increment.
Change Times(double beginning, double last, double increment) {
  // The three numbers are captured by value because the returned function runs later, when the
  // arguments of Times are gone.
  return [=](RunParameters& p) {
    p.beginningTime = beginning;
    p.finalTime = last;
    p.timeIncrement = increment;
  };
}

// A profile that ends on the site line (final distance 0) at this angle.
Change ToTheLineAt(double angle) {
  // The angle is in degrees. A final distance of 0 is accepted with a stream or a boundary, where
  // the profile's length then follows from the site distance and this angle; without a site it is
  // refused as not positive.
  return [angle](RunParameters& p) {
    p.finalDistance = 0;
    p.angle = angle;
  };
}

// What the user is led to: the parameter list from row 3, or an editor told by
// one of its lines and the prompt it waits at.
enum class LedTo { ParameterList, Times, Distances, Angle, StreamDistance };

// The message has its own row, 1 or 17, and is tested by the caller. This function looks at the
// rows around it, so that a right message followed by the wrong screen still fails.
void ExpectLedTo(LedTo place) {
  switch (place) {
    case LedTo::ParameterList:
      // Row 2 is the blank row between a message on row 1 and the list that starts on row 3.
      EXPECT_TRUE(TrimmedRow(2).empty());
      EXPECT_EQ(TrimmedRow(3).substr(0, 4), "1)  ");
      // The list's length depends on source and site, so the prompt is looked up at the cursor's
      // row instead of at a fixed one. Its closing blank is trimmed away here.
      EXPECT_EQ(TrimmedRow(Page().cursorRow), "      CONTINUE WITHOUT FURTHER CHANGES.");
      break;
    case LedTo::Times:
      EXPECT_EQ(TrimmedRow(2).substr(0, 15), "BEGINNING TIME ");
      EXPECT_EQ(TrimmedRow(9), "INPUT NEW BEGINNING TIME?");
      EXPECT_EQ(Page().cursorRow, 9);
      break;
    case LedTo::Distances:
      // The whole line can be compared because no case changes the beginning distance. The other
      // editors show values that differ between cases, so only the start of their line is
      // compared.
      EXPECT_EQ(TrimmedRow(2), "BEGINNING DISTANCE  0  FEET");
      EXPECT_EQ(TrimmedRow(12), "INPUT NEW FINAL DISTANCE ?");
      EXPECT_EQ(Page().cursorRow, 12);
      break;
    case LedTo::Angle:
      EXPECT_EQ(TrimmedRow(7).substr(0, 24), "ANGLE FROM THE X-AXIS = ");
      EXPECT_EQ(Page().cursorRow, 14);
      break;
    case LedTo::StreamDistance:
      EXPECT_EQ(TrimmedRow(4).substr(0, 20), "DISTANCE TO STREAM  ");
      EXPECT_EQ(Page().cursorRow, 8);
      break;
  }
}

// Every case starts from the defaults and breaks them in one way or a few. With the pit these are
// times 15 to 15 by 15, distances 0 to 400 by 100, a site distance of 200 and a basin 200 ft
// square.
TEST_F(Checks, EachFailureShowsItsMessageAndLeadsToItsCorrection) {
  struct Case {
    const char* name;
    int kind;
    int site;
    Change change;
    const char* message;
    int row;
    LedTo place;
  };
  // The time cases also fix the order of the checks. Times 20 to 12 by 5 are both out of order
  // and, at 12 / 5 = 2.4, no multiple, and the message about multiples is expected. Times 20 to 10
  // by 5 give the indices 4 and 2, so there the order alone is at fault.
  const Case cases[] = {
      {"beginning time 0", RechargePit, StreamInVicinity, [](RunParameters& p) { p.beginningTime = 0; },
       AllTimesPositive, 1, LedTo::ParameterList},
      {"period end 0", RechargePit, NoStream, [](RunParameters& p) { p.periodEnd = 0; }, AllTimesPositive, 1,
       LedTo::ParameterList},
      {"final time -15", RechargePit, StreamInVicinity, [](RunParameters& p) { p.finalTime = -15; }, AllTimesPositive,
       1, LedTo::ParameterList},
      {"time increment 0, before a bad increment", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         // Both increments are 0, yet the message about times is expected: the times are tested
         // before the distances.
         p.timeIncrement = 0;
         p.distanceIncrement = 0;
       },
       AllTimesPositive, 1, LedTo::ParameterList},
      {"final distance -100", RechargePit, StreamInVicinity, [](RunParameters& p) { p.finalDistance = -100; },
       DistancesPositive, 17, LedTo::Distances},
      {"distance increment 0", DischargeWell, StreamInVicinity, [](RunParameters& p) { p.distanceIncrement = 0; },
       DistancesPositive, 17, LedTo::Distances},
      {"final distance 0 without stream", RechargePit, NoStream, [](RunParameters& p) { p.finalDistance = 0; },
       DistancesPositive, 17, LedTo::Distances},
      {"450 by 100", RechargePit, StreamInVicinity, [](RunParameters& p) { p.finalDistance = 450; }, DistanceMultiple,
       17, LedTo::Distances},
      {"times 10 to 30 by 15", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         // 10 / 15 is no whole number while 30 / 15 is 2, so it is the beginning time that is
         // refused. The next case has the fault in the final time, with 40 / 15.
         p.beginningTime = 10;
         p.finalTime = 30;
       },
       TimeMultiples, 17, LedTo::Times},
      {"final time 40 by 15", DischargeWell, NoStream, [](RunParameters& p) { p.finalTime = 40; }, TimeMultiples, 17,
       LedTo::Times},
      // No output time at all: nothing would be computed, yet the run would look done.
      {"final time 10 before beginning time 60", RechargePit, NoStream, Times(60, 10, 10), FinalNoEarlier, 17,
       LedTo::Times},
      {"final time 10 before beginning time 20, both multiples of 5", RechargePit, NoStream, Times(20, 10, 5),
       FinalNoEarlier, 17, LedTo::Times},
      {"beginning after final time by one increment", DischargeWell, StreamInVicinity,
       [](RunParameters& p) { p.beginningTime = 30; }, FinalNoEarlier, 17, LedTo::Times},
      {"final time before the beginning time and not a multiple", RechargePit, NoStream, Times(20, 12, 5),
       TimeMultiples, 17, LedTo::Times},
      // 15 / 1E18 rounds to time index 0: the run would compute at time 0.
      {"increment far larger than the times", RechargePit, NoStream, [](RunParameters& p) { p.timeIncrement = 1E18; },
       IncrementAtMost, 17, LedTo::Times},
      {"beginning time below half the increment", RechargePit, NoStream,
       [](RunParameters& p) {
         // 1E-20 / 15 is so close to 0 that it rounds to time index 0 and is not reported as a
         // missing multiple. The message about the size of the increment must catch it.
         p.beginningTime = 1E-20;
         p.finalTime = 15;
       },
       IncrementAtMost, 17, LedTo::Times},
      {"one time 1E16 increments from time 0", RechargePit, NoStream, Times(1E16, 1E16, 1), TimesTooFar, 17,
       LedTo::Times},
      // The count of values comes from the true output times, 2.84E11 of them.
      {"times 3103 to 3387 by 1E-9", RechargePit, NoStream, Times(3103, 3387, 1E-9), TooManyValues, 1,
       LedTo::ParameterList},
      // Heights, heads or discharges beyond the range of doubles.
      {"recharge 1E308 with a stream", RechargePit, StreamInVicinity, [](RunParameters& p) { p.rechargeRate = 1E308; },
       TooLarge, 1, LedTo::ParameterList},
      {"stream table alone, recharge 1E308", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         // With the mound profile switched off, the overflow has to be noticed in the stream
         // calculation, not in the heights of the profile.
         p.rechargeRate = 1E308;
         p.calculateMoundProfile = "NO";
       },
       TooLarge, 1, LedTo::ParameterList},
      {"discharge 1E308", DischargeWell, NoStream, [](RunParameters& p) { p.dischargeRate = 1E308; }, TooLarge, 1,
       LedTo::ParameterList},
      {"discharge per foot beyond range", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         // 1E307 is itself within the range of doubles, which ends near 1.8E308. What overflows is
         // a value computed from it, so testing the input alone would not be enough.
         p.rechargeRate = 1E307;
         p.calculateMoundProfile = "NO";
       },
       TooLarge, 1, LedTo::ParameterList},
      {"both flags NO", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         p.calculateMoundProfile = "NO";
         p.calculateStreamDischarge = "NO";
       },
       FlagsBothNo, 1, LedTo::ParameterList},
      {"stream at half of 400", RechargePit, StreamInVicinity, [](RunParameters& p) { p.basinLength = 400; },
       StreamInsideBasin, 1, LedTo::StreamDistance},
      {"boundary, final distance 0 at 90", RechargePit, ImpermeableBoundary, ToTheLineAt(90), AngleNinety, 1,
       LedTo::Angle},
      {"times 1 to 1000 by 1, 5 distances", RechargePit, NoStream, Times(1, 1000, 1), TooManyValues, 1,
       LedTo::ParameterList},
      {"final distance 0 at 89.99 to a stream", RechargePit, StreamInVicinity, ToTheLineAt(89.99), TooManyValues, 1,
       LedTo::ParameterList},
      {"final distance 0 at -89.99 to a boundary", DischargeWell, ImpermeableBoundary, ToTheLineAt(-89.99),
       TooManyValues, 1, LedTo::ParameterList},
      // Along the line the profile never reaches it; check 7 catches only +90.
      {"final distance 0 at -90 to a boundary", RechargePit, ImpermeableBoundary, ToTheLineAt(-90), TooManyValues, 1,
       LedTo::ParameterList},
      {"final distance 0 at -90 to a stream", DischargeWell, StreamInVicinity, ToTheLineAt(-90), TooManyValues, 1,
       LedTo::ParameterList},
      {"final distance 0 just below 90, cosine below 0", RechargePit, StreamInVicinity, ToTheLineAt(89.99999999),
       TooManyValues, 1, LedTo::ParameterList},
  };
  // Start comes before the change, since the cases are written as departures from the defaults it
  // sets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.kind, c.site);
    c.change(runParameters);
    // No keys are typed, so the session ends at the first prompt the user is led to, and the page
    // still shows what stood there at that moment.
    EXPECT_FALSE(CheckWith(""));
    // The message stays on its row while the list or the editor is drawn.
    EXPECT_EQ(TrimmedRow(c.row), c.message);
    ExpectLedTo(c.place);
  }
}

// These are the near neighbours of the refused cases, so that a check made too strict fails here.
// A boundary at 200 with a basin 400 ft long passes, for example, while a stream at the same place
// is refused.
TEST_F(Checks, ParametersThatPassEveryCheck) {
  struct Case {
    const char* name;
    int kind;
    int site;
    Change change;
  };
  const Change defaults = [](RunParameters&) {};
  const Case cases[] = {
      {"pit defaults, stream", RechargePit, StreamInVicinity, defaults},
      {"pit defaults, no stream", RechargePit, NoStream, defaults},
      {"pit defaults, boundary", RechargePit, ImpermeableBoundary, defaults},
      {"well defaults, stream", DischargeWell, StreamInVicinity, defaults},
      {"well defaults, no stream", DischargeWell, NoStream, defaults},
      {"well defaults, boundary", DischargeWell, ImpermeableBoundary, defaults},
      {"0.3 by 0.1", RechargePit, NoStream,
       [](RunParameters& p) {
         // In doubles 0.3 / 0.1 gives 2.9999999999999996, so the test for a whole multiple has to
         // allow for rounding.
         p.finalDistance = 0.3;
         p.distanceIncrement = 0.1;
       }},
      {"times 15 to 30 by 15", RechargePit, StreamInVicinity, [](RunParameters& p) { p.finalTime = 30; }},
      {"one flag NO", RechargePit, StreamInVicinity, [](RunParameters& p) { p.calculateMoundProfile = "NO"; }},
      {"stream at 201 of 400", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         // Half of 400 is 200, and 201 is just beyond it; the refused case has the stream at
         // exactly 200.
         p.basinLength = 400;
         p.siteDistance = 201;
       }},
      {"boundary inside a long basin", RechargePit, ImpermeableBoundary, [](RunParameters& p) { p.basinLength = 400; }},
      {"well stream at 0.6", DischargeWell, StreamInVicinity, [](RunParameters& p) { p.siteDistance = 0.6; }},
      {"boundary, final distance 0 at 89", RechargePit, ImpermeableBoundary, ToTheLineAt(89)},
      {"stream, final distance 0 at -45", DischargeWell, StreamInVicinity, ToTheLineAt(-45)},
      {"stream table only, final distance 0 at -90", RechargePit, StreamInVicinity,
       [](RunParameters& p) {
         // At -90 degrees the profile would never reach the stream, and the same angle is refused
         // when the profile is wanted. With the profile switched off its length no longer counts.
         p.finalDistance = 0;
         p.angle = -90;
         p.calculateMoundProfile = "NO";
       }},
      // Far beyond the surface, yet the run stops at the first value there.
      {"recharge 1E300 without a stream", RechargePit, NoStream, [](RunParameters& p) { p.rechargeRate = 1E300; }},
      {"4001 values in one time", RechargePit, NoStream,
       [](RunParameters& p) {
         // Distances 0 to 4000 by 1 are 4001 values at the single output time, which is exactly
         // the bound.
         p.finalDistance = 4000;
         p.distanceIncrement = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.kind, c.site);
    c.change(runParameters);
    EXPECT_TRUE(CheckWith(""));
    // Rows 1 and 17 are the two rows on which the refused cases expect their message.
    EXPECT_TRUE(TrimmedRow(1).empty());
    EXPECT_TRUE(TrimmedRow(17).empty());
  }
}

TEST_F(Checks, PassingChecksDeriveTheRunQuantities) {
  // With an increment of 15, the times 15 to 45 have the indices 1 to 3, and 400 / 100 gives the
  // last distance index 4.
  runParameters.finalTime = 45;
  runParameters.angle = 30;
  EXPECT_TRUE(CheckWith(""));
  EXPECT_EQ(derived_.firstTimeIndex, 1);
  EXPECT_EQ(derived_.lastTimeIndex, 3);
  EXPECT_EQ(derived_.lastDistanceIndex, 4);
  EXPECT_NEAR(derived_.angleRadians, 30 * DegreesToRadians, 1e-15);

  // Output times far from time 0 keep their own index.
  runParameters.beginningTime = 1E10;
  // The second run goes on from the same parameters without a new Start. The indices 10000000000
  // and 10000000002 do not fit in 32 bits, and they must stay two apart instead of merging through
  // rounding.
  runParameters.finalTime = 1E10 + 2;
  runParameters.timeIncrement = 1;
  EXPECT_TRUE(CheckWith(""));
  EXPECT_EQ(derived_.firstTimeIndex, 10000000000LL);
  EXPECT_EQ(derived_.lastTimeIndex, 10000000002LL);
}

TEST_F(Checks, ValueStoreBoundCountsTheStreamTableSpacingFactor) {
  // Stream at 200, 1 ft steps to 3800 ft: 200 values before the stream, the one
  // at it and 3800 mirrored ones make 4001; the stream table adds its factor.
  struct Case {
    const char* streamTable;
    double finalDistance;
    bool passes;
  };
  // With the table the 3800 ft profile needs 4001 + 1 = 4002 values and is refused. One step less,
  // 3799 ft, brings it back to 200 + 1 + 3799 + 1 = 4001.
  const Case cases[] = {{"NO", 3800, true}, {"YES", 3800, false}, {"YES", 3799, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.streamTable) + " to " + std::to_string(c.finalDistance));
    Start(RechargePit, StreamInVicinity);
    runParameters.finalDistance = c.finalDistance;
    runParameters.distanceIncrement = 1;
    runParameters.calculateStreamDischarge = c.streamTable;
    EXPECT_EQ(CheckWith(""), c.passes);
    EXPECT_EQ(TrimmedRow(1), c.passes ? "" : TooManyValues);
  }

  // Without a stream nothing is mirrored, so distances 0 to 4001 by 1 make 4002 values, one too
  // many.
  Start(RechargePit, NoStream);
  runParameters.finalDistance = 4001;
  runParameters.distanceIncrement = 1;
  EXPECT_FALSE(CheckWith(""));
  EXPECT_EQ(TrimmedRow(1), TooManyValues);
}

TEST_F(Checks, CorrectedParametersPassAfterEditingEndsAgain) {
  struct Case {
    const char* name;
    Change change;
    const char* keys;  // the correction, then 0 to end editing
  };
  // The keys depend on where the failed check leads. From the list, 4 first picks the times and
  // three values follow; an editor opened by the checks takes its values at once. The closing 0
  // leaves the parameter screen that comes after either of them.
  const Case cases[] = {
      {"times from the list", [](RunParameters& p) { p.beginningTime = 0; }, "4\n15\n15\n15\n0\n"},
      {"distances in their editor", [](RunParameters& p) { p.finalDistance = 450; }, "400\n100\n0\n"},
      {"times in their editor", [](RunParameters& p) { p.beginningTime = 10; }, "15\n15\n15\n0\n"},
      {"stream distance in its editor", [](RunParameters& p) { p.basinLength = 400; }, "250\n0\n"},
      {"flags from the list",
       [](RunParameters& p) {
         p.calculateMoundProfile = "NO";
         p.calculateStreamDischarge = "NO";
       },
       "10\n0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(RechargePit, StreamInVicinity);
    c.change(runParameters);
    // True means that the checks ran again after editing and found no further fault, with no
    // prompt left waiting.
    EXPECT_TRUE(CheckWith(c.keys));
    EXPECT_EQ(derived_.lastTimeIndex, 1);
  }
}

TEST_F(Checks, EachAttemptStartsAgainFromTheFirstCheck) {
  // Fixing the distance brings the times' fault to light on the next attempt.
  runParameters.finalDistance = 450;
  // Two faults are planted: 450 is no multiple of 100, and 10 is no multiple of 15. The distance
  // message comes first, the keys correct the distances alone, and the second attempt must then
  // stop at the times.
  runParameters.beginningTime = 10;
  EXPECT_FALSE(CheckWith("400\n100\n0\n"));
  EXPECT_EQ(TrimmedRow(17), TimeMultiples);
  ExpectLedTo(LedTo::Times);
}

TEST(FileNameTests, NamesRefusedByFormOrCharacter) {
  struct Case {
    const char* name;
    bool badForm;
    bool badCharacter;
  };
  // The two tests are independent of each other: a star or a dot counts as bad form but not as a
  // bad character, a comma the other way round, and A.B,C fails both. Eight characters pass and
  // nine do not, and an empty name is bad form.
  const Case cases[] = {
      {"ABCDEFGH", false, false}, {"ABCDEFGHI", true, false}, {"", true, false},     {"A.B", true, false},
      {"A*", true, false},        {"A?", true, false},        {"A|B", true, false},  {"<A", true, false},
      {"A>", true, false},        {"A[", false, true},        {"]A", false, true},   {"A\"B", false, true},
      {"A\\B", false, true},      {"A,B", false, true},       {"A/B", false, true},  {"MY RUN", false, false},
      {"RUN-1", false, false},    {"C:RUN", false, false},    {";=+", false, false}, {"A.B,C", true, true},
  };
  for (const Case& c : cases) {
    // The brackets keep the empty name and the blank in MY RUN visible in a failure report.
    SCOPED_TRACE(std::string("[") + c.name + "]");
    EXPECT_EQ(BadFileNameForm(c.name), c.badForm);
    EXPECT_EQ(BadFileNameCharacter(c.name), c.badCharacter);
  }
}

}  // namespace
}  // namespace moundex
