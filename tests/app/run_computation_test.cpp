// The run computation: derived quantities, the values stored in their fixed order
// for every source and site, the surface stop, the bound of the value store and
// the labels shown during a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/live_run.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_computation.h"
#include "run_setup.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::ComputeCurrentRun;
using testing::TextAt;

class RunComputation : public testing::RunTest {
 protected:
  // The run as the run sequence makes it; stream runs get their Enter typed.
  void Run() {
    BeginRun();
    DrawProfileFrame(runParameters, DeriveRunQuantities(runParameters));
    ComputeCurrentRun();
  }
  std::vector<double> Stored(int from, int count) const {
    const auto first = resultGrid.values.begin() + from;
    return {first, first + count};
  }
};

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_NEAR(actual[n], expected[n], 0.0005) << "value " << n;
  }
}

struct DefaultRunCase {
  const char* name;
  int source;
  int site;
  int profileValues;
  std::vector<double> values;  // the worked values, to the printed decimals
  int valueCount;
};

class DefaultRuns : public RunComputation, public ::testing::WithParamInterface<DefaultRunCase> {};

TEST_P(DefaultRuns, StoreTheWorkedValuesInTheirOrder) {
  const DefaultRunCase& c = GetParam();
  Choose(c.source, c.site);
  Run();
  ExpectValues(Stored(0, static_cast<int>(c.values.size())), c.values);
  EXPECT_EQ(ProfileValueCount(runParameters, plotGeometry), c.profileValues);
  EXPECT_EQ(programState.valueCount, c.valueCount);
  if (c.site == StreamInVicinity) {
    EXPECT_EQ(resultGrid.values[7], 2.0);  // the spacing factor before the stream heads
  }
}

INSTANTIATE_TEST_SUITE_P(
    PitAndWell, DefaultRuns,
    ::testing::Values(DefaultRunCase{"PitNoStream", 1, 2, 5, {11.749, 10.176, 7.700, 6.187, 5.124}, 5},
                      // 0 ft, near 100, far 100, crossing, far 200, far 300, far 400.
                      DefaultRunCase{"PitStream", 1, 1, 7, {6.625, 3.989, 5.861, 0, 4.032, 3.052, 2.436}, 15},
                      DefaultRunCase{"PitBoundary", 1, 3, 7, {16.874, 16.363, 14.491, 15.399, 11.368, 9.323, 7.813}, 7},
                      DefaultRunCase{"WellNoStream", 2, 2, 5, {-11.732, -4.157, -3.097, -2.484, -2.056}, 5},
                      DefaultRunCase{"WellStream", 2, 1, 7, {-9.677, -1.673, -2.426, 0}, 17},
                      DefaultRunCase{"WellBoundary", 2, 3, 7, {-13.788}, 7}),
    [](const ::testing::TestParamInfo<DefaultRunCase>& runCase) { return std::string(runCase.param.name); });

TEST_F(RunComputation, FinalDistanceZeroRunsUpToTheLineWithoutFarSide) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.finalDistance = 0;
  runParameters.calculateStreamDischarge = "NO";
  runParameters.finalTime = 30;
  Run();
  EXPECT_EQ(plotGeometry.lastDistanceIndex, 2);
  EXPECT_EQ(plotGeometry.originX, 0);
  // Three values per output time, the crossing value 0 last.
  EXPECT_EQ(programState.valueCount, 6);
  EXPECT_EQ(ProfileValueCount(runParameters, plotGeometry), 6);
  EXPECT_NEAR(resultGrid.values[0], 6.625, 0.0005);
  EXPECT_NEAR(resultGrid.values[1], 3.989, 0.0005);
  EXPECT_EQ(resultGrid.values[2], 0);
  EXPECT_EQ(resultGrid.values[5], 0);

  Choose(RechargePit, ImpermeableBoundary);
  runParameters.angle = 30;
  runParameters.finalTime = 15;
  Run();
  EXPECT_EQ(plotGeometry.lastDistanceIndex, 3);  // 200 / 86.6 = 2.31 rounded up
  EXPECT_EQ(programState.valueCount, 4);         // the crossing value is the fourth
}

TEST_F(RunComputation, TimesAndIndicesAreRoundedNotTruncated) {
  Choose(RechargePit, NoStream);
  runParameters.beginningTime = 0.3;
  runParameters.finalTime = 0.7;
  runParameters.timeIncrement = 0.1;
  runParameters.finalDistance = 0.7;
  runParameters.distanceIncrement = 0.1;
  ProfilePlotGeometry geometry = DeriveRunQuantities(runParameters);
  EXPECT_EQ(geometry.firstTimeIndex, 3);
  EXPECT_EQ(geometry.lastTimeIndex, 7);
  EXPECT_EQ(geometry.lastDistanceIndex, 7);
  EXPECT_EQ(ProfileValueCount(runParameters, geometry), 5 * 8);

  runParameters.beginningTime = 30;
  runParameters.finalTime = 60;
  runParameters.timeIncrement = 15;
  geometry = DeriveRunQuantities(runParameters);
  EXPECT_EQ(geometry.firstTimeIndex, 2);
  EXPECT_EQ(geometry.lastTimeIndex, 4);
}

TEST_F(RunComputation, DerivedScalesOfTheProfilePicture) {
  Choose(RechargePit, NoStream);
  ProfilePlotGeometry geometry = DeriveRunQuantities(runParameters);
  EXPECT_EQ(geometry.cosAngle, 1);
  EXPECT_EQ(geometry.originX, 278);
  EXPECT_DOUBLE_EQ(geometry.pixelsPerFootX, 0.695);
  EXPECT_EQ(geometry.pixelsPerFootY * 25, 190.4300079345703);
  EXPECT_EQ(geometry.basinHalfExtent, 100);
  EXPECT_DOUBLE_EQ(geometry.basinHalfExtentPx, 69.5);

  Choose(RechargePit, StreamInVicinity);
  geometry = DeriveRunQuantities(runParameters);
  EXPECT_DOUBLE_EQ(geometry.pixelsPerFootX, 544.0 / 600);
  EXPECT_NEAR(geometry.originX, 362.67, 0.005);

  // Past the corner of the 200 x 200 basin the width decides.
  runParameters.angle = 60;
  geometry = DeriveRunQuantities(runParameters);
  EXPECT_NEAR(geometry.basinHalfExtent, 200 / (2 * std::sin(60 * DegreesToRadians)), 1e-12);
  runParameters.angle = -30;
  geometry = DeriveRunQuantities(runParameters);
  EXPECT_NEAR(geometry.basinHalfExtent, 100 / std::cos(30 * DegreesToRadians), 1e-12);
}

TEST_F(RunComputation, SteepAnglesWithFinalDistanceZero) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.finalDistance = 0;
  runParameters.angle = 89.9;
  ProfilePlotGeometry geometry = DeriveRunQuantities(runParameters);
  EXPECT_EQ(geometry.lastDistanceIndex, 1146);
  EXPECT_EQ(ProfileValueCount(runParameters, geometry), 1147);

  // cos(-90 degrees) with this pi is slightly negative: the profile never meets
  // the line and no value is stored.
  Choose(RechargePit, ImpermeableBoundary);
  runParameters.finalDistance = 0;
  runParameters.angle = -90;
  Run();
  EXPECT_LT(plotGeometry.cosAngle, 0);
  EXPECT_LT(plotGeometry.lastDistanceIndex, 0);
  EXPECT_EQ(ProfileValueCount(runParameters, plotGeometry), 0);
  EXPECT_EQ(programState.valueCount, 0);
}

TEST_F(RunComputation, HugeQuotientsStayInRangeAndAreCountedCheaply) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.finalDistance = 0;
  runParameters.distanceIncrement = 1e-300;
  ProfilePlotGeometry geometry = DeriveRunQuantities(runParameters);
  EXPECT_GT(geometry.lastDistanceIndex, 1'000'000'000'000'000LL);
  EXPECT_GT(ProfileValueCount(runParameters, geometry), ResultGridSize);

  runParameters.angle = -90;
  geometry = DeriveRunQuantities(runParameters);
  EXPECT_LT(geometry.lastDistanceIndex, -1'000'000'000'000'000LL);
  EXPECT_EQ(ProfileValueCount(runParameters, geometry), 0);

  LoadDefaults();
  Choose(RechargePit, NoStream);
  runParameters.finalTime = 1e300;
  runParameters.timeIncrement = 1;
  geometry = DeriveRunQuantities(runParameters);
  EXPECT_GT(geometry.lastTimeIndex, 0);
  EXPECT_GT(ProfileValueCount(runParameters, geometry), ResultGridSize);
}

TEST_F(RunComputation, ProfileValueCountMatchesWhatRunsStore) {
  struct Case {
    int source, site;
    double finalDistance, angle, finalTime;
  };
  const Case cases[] = {
      {1, 2, 400, 0, 45},   {1, 1, 400, 0, 45}, {1, 3, 400, 25, 30}, {2, 3, 0, 45, 30},
      {1, 3, 800, -60, 15}, {2, 1, 0, 0, 15},   {1, 3, 100, 0, 15},
  };
  for (const Case& c : cases) {
    Choose(c.source, c.site);
    runParameters.finalDistance = c.finalDistance;
    runParameters.angle = c.angle;
    runParameters.finalTime = c.finalTime;
    runParameters.periodEnd = 200;
    runParameters.depthOrThickness = 1000;
    runParameters.calculateStreamDischarge = "NO";
    Run();
    EXPECT_EQ(ProfileValueCount(runParameters, plotGeometry), programState.valueCount)
        << c.source << " " << c.site << " " << c.finalDistance << " " << c.angle;
  }
  Choose(RechargePit, StreamInVicinity);
  runParameters.calculateMoundProfile = "NO";
  ProfilePlotGeometry geometry = DeriveRunQuantities(runParameters);
  EXPECT_EQ(ProfileValueCount(runParameters, geometry), 0);
}

TEST_F(RunComputation, SurfaceAtTheFirstValueStopsTheRun) {
  Choose(RechargePit, NoStream);
  runParameters.depthOrThickness = 5;
  runParameters.finalTime = 45;
  Run();
  EXPECT_EQ(programState.valueCount, 1);
  EXPECT_NEAR(resultGrid.values[0], 11.749, 0.0005);
  EXPECT_EQ(TextAt(3, 1, 33), "THE MOUND HAS REACHED THE SURFACE");
  EXPECT_EQ(TextAt(21, 7, 3), "15 ");  // no later time was started
}

TEST_F(RunComputation, SurfaceInTheMiddleOfATimeStepAndAtTheDepthExactly) {
  // After the end of recharge the mound near a boundary is higher than at the
  // centre: 2.607 at 0 ft, 2.621 at 100 ft near, 2.584 far, 2.625 at the line.
  Choose(RechargePit, ImpermeableBoundary);
  runParameters.beginningTime = 30;
  runParameters.finalTime = 30;
  runParameters.depthOrThickness = 2.62;
  Run();
  EXPECT_EQ(programState.valueCount, 2);
  ExpectValues(Stored(0, 2), {2.607, 2.621});

  // A value equal to the depth counts as reaching the surface.
  const double crossingValue = 2.6254789;
  runParameters.depthOrThickness = 100;
  Run();
  ASSERT_NEAR(resultGrid.values[3], crossingValue, 1e-6);
  runParameters.depthOrThickness = resultGrid.values[3];
  Run();
  EXPECT_EQ(programState.valueCount, 4);
}

TEST_F(RunComputation, SurfaceStopBeforeAStreamTable) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.depthOrThickness = 6;
  Run();
  EXPECT_NEAR(resultGrid.values[0], 6.625, 0.0005);
  EXPECT_EQ(resultGrid.values[1], 2.0);
  EXPECT_NEAR(resultGrid.values[2], 0.037, 0.0005);
  EXPECT_EQ(programState.valueCount, 9);
}

TEST_F(RunComputation, StreamRunWithoutProfileStartsWithTheSpacingFactor) {
  Choose(RechargePit, StreamInVicinity);
  runParameters.calculateMoundProfile = "NO";
  BeginRun();  // types no Enter: none is awaited without a profile
  ComputeCurrentRun();
  EXPECT_EQ(resultGrid.values[0], 2.0);
  EXPECT_NEAR(resultGrid.values[1], 0.037, 0.0005);
  EXPECT_EQ(programState.valueCount, 8);
}

TEST_F(RunComputation, StoreRefusesIndicesOutsideTheStore) {
  resultGrid.values.fill(7);
  EXPECT_FALSE(StoreValue(resultGrid, ValueStoreLastIndex + 1, 1));
  EXPECT_FALSE(StoreValue(resultGrid, -1, 1));
  EXPECT_TRUE(StoreValue(resultGrid, ValueStoreLastIndex, 1));
  EXPECT_EQ(resultGrid.values[ValueStoreLastIndex], 1);
  EXPECT_EQ(resultGrid.values[ValueStoreLastIndex - 1], 7);
}

// The computation of a whole run for a record and store of the caller's own
// stores what the program's run stores, and touches none of the program's records.
TEST_F(RunComputation, WholeRunIntoAStoreOfItsOwnStoresWhatTheProgramsRunStores) {
  struct Case {
    const char* name;
    int source, site;
    void (*change)(RunParameters&);
  };
  const Case cases[] = {
      {"pit stream", 1, 1, [](RunParameters&) {}},
      {"pit no stream", 1, 2, [](RunParameters&) {}},
      {"pit boundary", 1, 3, [](RunParameters& p) { p.angle = 30; }},
      {"well stream", 2, 1, [](RunParameters& p) { p.finalTime = 60; }},
      {"well boundary up to the line", 2, 3,
       [](RunParameters& p) {
         p.finalDistance = 0;
         p.angle = 45;
       }},
      {"stream without profile", 1, 1, [](RunParameters& p) { p.calculateMoundProfile = "NO"; }},
      {"stream without table", 1, 1, [](RunParameters& p) { p.calculateStreamDischarge = "NO"; }},
      {"surface before a stream table", 1, 1,
       [](RunParameters& p) {
         p.rechargeRate = 20;
         p.depthOrThickness = 2;
       }},
      {"stream table filling the store", 1, 1,
       [](RunParameters& p) {
         p.beginningTime = 1;
         p.finalTime = 400;
         p.timeIncrement = 1;
         p.finalDistance = 100;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadDefaults();
    Choose(c.source, c.site);
    c.change(runParameters);
    const RunParameters run = runParameters;
    const ProgramState stateBefore = programState;
    ResultGrid own;
    own.values.fill(-1);
    const RunValues values = ComputeRunValues(run, own);
    EXPECT_EQ(programState.valueCount, stateBefore.valueCount);

    resultGrid = ResultGrid{};
    Run();
    EXPECT_EQ(values.valueCount, programState.valueCount);
    ASSERT_EQ(own.writePosition, resultGrid.writePosition);
    EXPECT_TRUE(std::equal(own.values.begin(), own.values.begin() + own.writePosition, resultGrid.values.begin()));
    EXPECT_EQ(own.values[static_cast<std::size_t>(std::min(own.writePosition, ValueStoreLastIndex))],
              own.writePosition > ValueStoreLastIndex ? resultGrid.values[ValueStoreLastIndex] : -1.0);
    EXPECT_EQ(values.storeFilled, std::string(c.name) == "stream table filling the store");
    EXPECT_EQ(values.surfaceReached, std::string(c.name) == "surface before a stream table");
  }
}

TEST_F(RunComputation, ProfileBeyondTheStoreEndsAtItsLastCell) {
  // Refused by the checks before a run; the computation itself still stops there.
  Choose(RechargePit, NoStream);
  runParameters.finalDistance = 10000;
  runParameters.distanceIncrement = 1;
  Run();
  EXPECT_EQ(programState.valueCount, ResultGridSize);
}

TEST_F(RunComputation, LabelsDuringAndAfterTheRun) {
  Choose(RechargePit, NoStream);
  runParameters.beginningTime = 90;
  runParameters.finalTime = 105;
  runParameters.timeIncrement = 5;
  Run();
  // The time label is replaced at each time; the last one stays.
  EXPECT_EQ(TextAt(21, 7, 4), "105 ");
  EXPECT_EQ(TextAt(23, 1, 26), "PRESS <ENTER> TO CONTINUE ");
  // The value at distance 0 is drawn at once (11.749 ft at 15 days in the default
  // run lies on row 128).
  LoadDefaults();
  Choose(RechargePit, NoStream);
  Run();
  EXPECT_NE(Page().Pixel(278, 128), 0);
  EXPECT_EQ(TextAt(21, 7, 3), "15 ");

  // A shorter label replaces a longer one completely: 1.5 then 2 shows "2", not "2.5".
  runParameters.beginningTime = 1.5;
  runParameters.finalTime = 2;
  runParameters.timeIncrement = 0.5;
  Run();
  EXPECT_EQ(TextAt(21, 6, 5), " 2   ");
}

// The run stepped piece by piece: every profile value computed and stored in
// the walk's order, each handed on with the previous point of its curve, then
// the end of the block, the spacing factor and the stream table's time; nothing
// drawn, and the program's records untouched.
TEST_F(RunComputation, RunIsSteppedPieceByPieceWithoutDrawing) {
  Choose(RechargePit, StreamInVicinity);
  const RunParameters run = runParameters;
  const ProfilePlotGeometry geometry = DeriveRunQuantities(run);
  const ProgramState stateBefore = programState;
  Page().Clear();
  struct Expected {
    long long distanceIndex;
    PointSide side;
    double value;
    int previous;
  };
  const Expected expected[] = {
      {0, PointSide::Near, 6.625, -1}, {1, PointSide::Near, 3.989, 0}, {1, PointSide::Far, 5.861, 0},
      {2, PointSide::Crossing, 0, 1},  {2, PointSide::Far, 4.032, 2},  {3, PointSide::Far, 3.052, 4},
      {4, PointSide::Far, 2.436, 5},
  };
  ResultGrid store;
  RunStepper stepper = StartRun(run, geometry, store);
  RunPiece piece;
  for (int j = 0; j < 7; ++j) {
    ASSERT_TRUE(ComputeNextRunPiece(stepper, piece)) << j;
    ASSERT_EQ(piece.kind, RunPieceKind::ProfileValue) << j;
    const ProfilePoint& point = piece.point;
    EXPECT_EQ(point.index, j);
    EXPECT_EQ(point.timeIndex, 1);
    EXPECT_EQ(point.distanceIndex, expected[j].distanceIndex) << j;
    EXPECT_EQ(point.side, expected[j].side) << j;
    EXPECT_NEAR(point.value, expected[j].value, 0.0005) << j;
    EXPECT_EQ(store.values[static_cast<std::size_t>(j)], point.value);
    EXPECT_EQ(store.writePosition, j + 1);
    EXPECT_EQ(stepper.values.valueCount, j + 1);
    EXPECT_EQ(piece.previous.index, expected[j].previous) << j;
    if (piece.previous.index >= 0) {
      EXPECT_EQ(piece.previous.value, store.values[static_cast<std::size_t>(piece.previous.index)]);
    }
  }
  ASSERT_TRUE(ComputeNextRunPiece(stepper, piece));
  EXPECT_EQ(piece.kind, RunPieceKind::ProfileEnd);
  EXPECT_FALSE(piece.surfaceReached);
  EXPECT_EQ(piece.timeIndexReached, 1);
  EXPECT_EQ(stepper.values.profileEnd, 7);
  ASSERT_TRUE(ComputeNextRunPiece(stepper, piece));
  EXPECT_EQ(piece.kind, RunPieceKind::StreamTableStart);
  EXPECT_EQ(store.values[7], StreamSpacingFactor);
  ASSERT_TRUE(ComputeNextRunPiece(stepper, piece));
  ASSERT_EQ(piece.kind, RunPieceKind::StreamTableTime);
  EXPECT_EQ(piece.rows.time, 15);
  ASSERT_EQ(piece.rows.heads.size(), 8u);
  EXPECT_TRUE(std::equal(piece.rows.heads.begin(), piece.rows.heads.end(), store.values.begin() + 8));
  EXPECT_FALSE(ComputeNextRunPiece(stepper, piece));
  EXPECT_EQ(stepper.values.valueCount, 15);
  EXPECT_FALSE(stepper.values.storeFilled);
  for (const std::uint8_t pixel : Page().pixels) ASSERT_EQ(pixel, 0);
  EXPECT_EQ(programState, stateBefore);
  EXPECT_EQ(resultGrid, ResultGrid{});

  // After the value at the surface nothing more of the profile is computed.
  RunParameters surface = run;
  surface.depthOrThickness = 4;
  surface.calculateStreamDischarge = "NO";
  stepper = StartRun(surface, geometry, store);
  ASSERT_TRUE(ComputeNextRunPiece(stepper, piece));
  EXPECT_TRUE(piece.surfaceReached);
  ASSERT_TRUE(ComputeNextRunPiece(stepper, piece));
  EXPECT_EQ(piece.kind, RunPieceKind::ProfileEnd);
  EXPECT_TRUE(piece.surfaceReached);
  EXPECT_FALSE(ComputeNextRunPiece(stepper, piece));
  EXPECT_EQ(stepper.values.valueCount, 1);
}

// A held run is walked from its own first value exactly as the run was stored,
// and no curve reaches back into what lies before it in the store.
TEST_F(RunComputation, HeldRunIsWalkedLikeTheRunComputed) {
  Choose(RechargePit, ImpermeableBoundary);
  runParameters.finalTime = 30;
  runParameters.calculateStreamDischarge = "NO";
  Run();
  const int count = programState.valueCount;
  ASSERT_EQ(count, 14);
  constexpr int First = 137;
  std::copy_n(resultGrid.values.begin(), count, resultGrid.values.begin() + First);

  ProfileWalk computed = StartProfileWalk(runParameters, plotGeometry, &resultGrid, 0,
                                          StoredRunEnd(runParameters, programState.valueCount, 0));
  ProfileWalk held = StartProfileWalk(runParameters, plotGeometry, &resultGrid, First,
                                      StoredRunEnd(runParameters, programState.valueCount, First));
  ProfilePoint a, aPrevious, b, bPrevious;
  int points = 0;
  while (NextProfilePoint(computed, a, aPrevious)) {
    ASSERT_TRUE(NextProfilePoint(held, b, bPrevious));
    EXPECT_EQ(b.index, a.index + First);
    EXPECT_EQ(b.timeIndex, a.timeIndex);
    EXPECT_EQ(b.distanceIndex, a.distanceIndex);
    EXPECT_EQ(b.side, a.side);
    EXPECT_EQ(b.value, a.value);
    EXPECT_EQ(bPrevious.index, aPrevious.index < 0 ? -1 : aPrevious.index + First);
    EXPECT_EQ(bPrevious.value, aPrevious.value);
    ++points;
  }
  EXPECT_EQ(points, count);
  EXPECT_FALSE(NextProfilePoint(held, b, bPrevious));
  EXPECT_EQ(held.nextIndex, First + count);
  EXPECT_EQ(ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, First), First + count);

  // A walk that ends early stops before the value at its end, in the output time
  // that value belongs to.
  ProfileWalk shortened = StartProfileWalk(runParameters, plotGeometry, &resultGrid, First, First + 8);
  while (NextProfilePoint(shortened, b, bPrevious)) {
  }
  EXPECT_EQ(shortened.nextIndex, First + 8);
  EXPECT_EQ(shortened.timeIndex, 2);
}

// Only "YES" asks for a result; any other text a run file may hold counts as "NO"
// in the computation, the tables, the picture and the checks alike.
TEST_F(RunComputation, FlagsAskOnlyWhenYes) {
  struct Case {
    int site;
    const char* flag;
    bool asked;
  };
  const Case cases[] = {
      {StreamInVicinity, "YES", true}, {StreamInVicinity, "NO", false}, {StreamInVicinity, "MAYBE", false},
      {StreamInVicinity, "", false},   {NoStream, "NO", true},          {ImpermeableBoundary, "MAYBE", true}};
  for (const Case& c : cases) {
    RunParameters p;
    p.siteOption = c.site;
    p.calculateMoundProfile = c.flag;
    p.calculateStreamDischarge = "NO";
    EXPECT_EQ(ProfileAsked(p), c.asked) << c.site << " " << c.flag;
    p.calculateMoundProfile = "NO";
    p.calculateStreamDischarge = c.flag;
    EXPECT_EQ(StreamTableAsked(p), c.asked && c.site == StreamInVicinity) << c.site << " " << c.flag;
  }

  // A stream run whose profile flag is neither: no profile block, straight to the table.
  Choose(RechargePit, StreamInVicinity);
  runParameters.calculateMoundProfile = "Y";
  BeginRun();
  ComputeCurrentRun();
  EXPECT_EQ(resultGrid.values[0], 2.0);
  EXPECT_EQ(programState.valueCount, 8);
  EXPECT_EQ(ProfileValueCount(runParameters, plotGeometry), 0);
}

TEST_F(RunComputation, StreamRunWaitsForEnterAndClearsBeforeTheTable) {
  Choose(RechargePit, StreamInVicinity);
  EnterGraphicsMode();
  DrawProfileFrame(runParameters, DeriveRunQuantities(runParameters));
  EXPECT_THROW(ComputeCurrentRun(), InputEnded);  // waits for a line
  EXPECT_EQ(TextAt(23, 1, 26), "PRESS <ENTER> TO CONTINUE ");
  EXPECT_EQ(programState.valueCount, 7) << "the profile is counted before the wait";

  session_.display->Type("\n");
  ComputeCurrentRun();
  EXPECT_EQ(testing::TrimmedRow(1), "          DISCHARGE TO STREAM");
}

// A pit of 354 ft by 704 ft at 11 ft/day on a thin, tight aquifer (T = 127,
// Sy = 0.02), beside a boundary at 2,190 ft, after 1.1 days: far from the basin
// the closed form of very unequal arguments gave mounds of up to 16 ft where the
// exact rise is below 1E-20 ft. Values the mound cannot reach are stored as 0;
// those near the basin are the approximations' own.
TEST_F(RunComputation, NoiseFarFromThePitIsStoredAsZero) {
  Choose(RechargePit, ImpermeableBoundary);
  RunParameters& p = runParameters;
  p.rechargeRate = 11;
  p.transmissivity = 127;
  p.specificYield = 0.02;
  p.beginningTime = p.finalTime = p.timeIncrement = 1.1;
  p.periodEnd = 4.38;
  p.finalDistance = 4380;
  p.distanceIncrement = 547.5;
  p.angle = -1;
  p.basinWidth = 354;
  p.basinLength = 704;
  p.siteDistance = 2190;
  p.depthOrThickness = 1000;
  Run();
  const double sine = std::sin(p.angle * DegreesToRadians);
  const double cosine = plotGeometry.cosAngle;
  EXPECT_EQ(resultGrid.values[0], PointHeight(p, 0, 0, 2 * p.siteDistance, p.finalTime));
  EXPECT_GT(resultGrid.values[0], 100.0);
  int noisy = 0;
  int farFromThePit = 0;
  ProfileWalk walk = StartProfileWalk(runParameters, plotGeometry, &resultGrid, 0, programState.valueCount);
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    if (point.side != PointSide::Far || point.distanceIndex < 4) continue;
    ++farFromThePit;
    const double d = static_cast<double>(point.distanceIndex) * p.distanceIncrement;
    const double x = d * cosine;
    if (PointHeight(p, x, d * sine, 2 * p.siteDistance + x, p.finalTime) > 0.5) ++noisy;
    EXPECT_EQ(point.value, 0.0) << d;
  }
  EXPECT_EQ(farFromThePit, 5);
  EXPECT_GE(noisy, 1);  // the approximations' own values there are far from 0
}

// The value on a boundary line is stored without the sign clamp. After the end
// of the period, 1,200 ft from a wide pit, it is the difference of two mounds a
// day and a half apart, and the approximations made it -0.377 ft where the exact
// value is 6E-08 ft: stored as 0.
TEST_F(RunComputation, NoiseBelowZeroOnABoundaryLineIsStoredAsZero) {
  Choose(RechargePit, ImpermeableBoundary);
  RunParameters& p = runParameters;
  p.rechargeRate = 9.31;
  p.transmissivity = 254;
  p.specificYield = 0.11;
  p.beginningTime = p.finalTime = p.timeIncrement = 4.92;
  p.periodEnd = 2.8;
  p.finalDistance = 2440;
  p.distanceIncrement = 305;
  p.angle = -36;
  p.basinWidth = 1040;
  p.basinLength = 909;
  p.siteDistance = 1220;
  p.depthOrThickness = 1000;
  Run();
  ProfileWalk walk = StartProfileWalk(runParameters, plotGeometry, &resultGrid, 0, programState.valueCount);
  ProfilePoint point;
  ProfilePoint previous;
  int crossings = 0;
  while (NextProfilePoint(walk, point, previous)) {
    if (point.side != PointSide::Crossing) continue;
    ++crossings;
    const double d = static_cast<double>(point.distanceIndex) * p.distanceIncrement;
    const double x = d * plotGeometry.cosAngle;
    const double y = d * std::sin(p.angle * DegreesToRadians);
    const double xi = 2 * p.siteDistance - x;
    const double t = p.finalTime;
    const double t2 = t - p.periodEnd;
    const double approximated = SourceResponse(p, x, y, t) + SourceResponse(p, xi, y, t) -
                                (SourceResponse(p, xi, y, t2) + SourceResponse(p, x, y, t2));
    EXPECT_LT(approximated, -0.3);
    EXPECT_EQ(point.value, 0.0);
  }
  EXPECT_EQ(crossings, 1);
}

}  // namespace
}  // namespace moundex
