// The accurate solution against 80-digit values (tests/data/accurate_references.csv,
// written by tools/accuracy/accurate_references.py): heights of pits and wells with
// and without images, at the basin's edge, in elongated and wide basins, at small
// and large times and long after the period; stream heads and totals, the latter
// also against Glover's stream depletion; the time the mound reaches the surface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/groundwater.h"

namespace moundex {
namespace {

struct ReferenceCase {
  std::string name;
  std::string quantity;
  RunParameters run;
  double x = 0, y = 0, xi = 0, t = 0;
  std::string value;   // "none" where the surface is not reached
  std::string glover;  // a well's stream depletion where it pumps until t
};

// A value of the table; one below the range of a double (a well's drawdown
// far out) reads as 0.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

std::vector<ReferenceCase> ReadReferences(const char* file) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + file);
  std::vector<ReferenceCase> cases;
  std::vector<std::string> header;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitFields(line);
    if (header.empty()) {
      header = fields;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < header.size() && k < fields.size(); ++k) row[header[k]] = fields[k];
    auto number = [&](const char* key) { return Number(row.at(key)); };
    ReferenceCase c;
    c.name = row.at("name");
    c.quantity = row.at("quantity");
    RunParameters& run = c.run;
    run.sourceKind = row.at("source") == "well" ? DischargeWell : RechargePit;
    const std::string site = row.at("site");
    run.siteOption = site == "stream" ? StreamInVicinity : site == "boundary" ? ImpermeableBoundary : NoStream;
    (run.sourceKind == DischargeWell ? run.dischargeRate : run.rechargeRate) = number("rate");
    run.transmissivity = number("transmissivity");
    run.specificYield = number("specific_yield");
    run.periodEnd = number("period_end");
    run.basinLength = number("length");
    run.basinWidth = number("width");
    run.siteDistance = number("site_distance");
    run.depthOrThickness = number("depth");
    run.finalTime = number("final_time");
    c.x = number("x");
    c.y = number("y");
    c.xi = number("xi");
    c.t = number("t");
    c.value = row.at("value");
    c.glover = row.count("glover") ? row.at("glover") : "";
    cases.push_back(c);
  }
  return cases;
}

// Within 1E-9 of the value, or 1E-10 ft; far in a mound's tail ("tail" in the
// case's name) within 1E-9 of the value however small.
void ExpectAccurate(double computed, double reference, const std::string& name) {
  const bool tail = name.find("tail") != std::string::npos;
  const double allowed = tail ? 1e-9 * std::fabs(reference) : std::max(1e-9 * std::fabs(reference), 1e-10);
  EXPECT_NEAR(computed, reference, allowed) << name;
}

class AccurateSolutionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cases_ = new std::vector<ReferenceCase>(ReadReferences("accurate_references.csv")); }
  static void TearDownTestSuite() {
    delete cases_;
    cases_ = nullptr;
  }
  static std::vector<ReferenceCase> Of(const std::string& quantity) {
    std::vector<ReferenceCase> found;
    for (const ReferenceCase& c : *cases_) {
      if (c.quantity == quantity) found.push_back(c);
    }
    return found;
  }
  static std::vector<ReferenceCase>* cases_;
};
std::vector<ReferenceCase>* AccurateSolutionTest::cases_ = nullptr;

TEST_F(AccurateSolutionTest, HeightsAgreeWithEightyDigitValues) {
  const std::vector<ReferenceCase> cases = Of("height");
  ASSERT_GE(cases.size(), 30u);
  for (const ReferenceCase& c : cases) {
    ExpectAccurate(AccuratePointHeight(c.run, c.x, c.y, c.xi, c.t), Number(c.value), c.name);
  }
}

TEST_F(AccurateSolutionTest, BoundaryLineValueAgreesWithEightyDigitValue) {
  const std::vector<ReferenceCase> cases = Of("boundary_line");
  ASSERT_FALSE(cases.empty());
  for (const ReferenceCase& c : cases) {
    ExpectAccurate(AccurateBoundaryLineValue(c.run, c.x, c.y, c.xi, c.t), Number(c.value), c.name);
  }
}

TEST_F(AccurateSolutionTest, StreamHeadsAndDischargePerFootAgreeWithEightyDigitValues) {
  const std::vector<ReferenceCase> cases = Of("head");
  ASSERT_GE(cases.size(), 6u);
  for (const ReferenceCase& c : cases) {
    const double reference = Number(c.value);
    ExpectAccurate(AccurateStreamHead(c.run, c.y, c.t), reference, c.name);
    EXPECT_NEAR(AccurateDischargePerFoot(c.run, c.y, c.t), c.run.transmissivity * reference,
                std::max(1e-9 * std::fabs(c.run.transmissivity * reference), 1e-10 * c.run.transmissivity))
        << c.name;
  }
}

TEST_F(AccurateSolutionTest, StreamTotalsAgreeWithEightyDigitValuesAndGlover) {
  const std::vector<ReferenceCase> cases = Of("total");
  ASSERT_GE(cases.size(), 5u);
  int withGlover = 0;
  for (const ReferenceCase& c : cases) {
    const double total = AccurateTotalStreamDischarge(c.run, c.t);
    const double reference = Number(c.value);
    EXPECT_NEAR(total, reference, 1e-6 * std::fabs(reference)) << c.name;
    if (c.glover.empty()) continue;
    // The head 1 ft from the stream stands for the gradient at the stream:
    // Glover's depletion is the same water to within a few parts in 10^4.
    ++withGlover;
    EXPECT_NEAR(total, Number(c.glover), 2e-4 * std::fabs(Number(c.glover))) << c.name;
  }
  EXPECT_GE(withGlover, 2);
}

TEST_F(AccurateSolutionTest, TimeTheMoundReachesTheSurfaceAgreesWithEightyDigitRoots) {
  const std::vector<ReferenceCase> cases = Of("surface");
  ASSERT_GE(cases.size(), 3u);
  for (const ReferenceCase& c : cases) {
    const std::optional<double> time = AccurateTimeMoundReachesSurface(c.run);
    if (c.value == "none") {
      EXPECT_FALSE(time.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(time.has_value()) << c.name;
    EXPECT_NEAR(*time, Number(c.value), 1e-9) << c.name;
  }
}

TEST(AccurateSolution, DrawnRunsAgreeWithEightyDigitValues) {
  // 120 runs drawn with a fixed seed over the ranges an engineer uses, every
  // source and site, a point on a profile line and for a stream a head along it;
  // and 200 pits with their points mostly under and about the basin, where a
  // point's kernel and its image's start apart.
  std::vector<ReferenceCase> cases = ReadReferences("accurate_grid_references.csv");
  ASSERT_GE(cases.size(), 120u);
  const std::vector<ReferenceCase> pits = ReadReferences("accurate_pit_references.csv");
  ASSERT_EQ(pits.size(), 200u);
  cases.insert(cases.end(), pits.begin(), pits.end());
  for (const ReferenceCase& c : cases) {
    const double reference = Number(c.value);
    const double computed = c.quantity == "head" ? AccurateStreamHead(c.run, c.y, c.t)
                                                 : AccuratePointHeight(c.run, c.x, c.y, c.xi, c.t);
    // Relative throughout: values below a double's range read as 0 on both sides.
    // A reference of 0 is a rise below 1E-80 of the mound's scale, which the
    // closed form's rectangle functions cancel to nothing and hold at 0.
    const double allowed = reference == 0 ? 1e-10 : 1e-9 * std::fabs(reference) + 1e-300;
    EXPECT_NEAR(computed, reference, allowed) << c.name;
  }
}

// The run of the worked cases: the default pit of the program, as a record of
// the test's own.
RunParameters DefaultPit(int site) {
  RunParameters run;
  SetDefaults(run);
  run.sourceKind = RechargePit;
  run.siteOption = site;
  return run;
}

TEST(AccurateSolution, StreamTotalIsTheHeadIntegratedAlongTheStream) {
  // The total exchanges the integrals along the stream and over time; the head
  // integrated along the stream by itself must give the same water.
  RunParameters run = DefaultPit(StreamInVicinity);
  run.basinWidth = 645;
  run.periodEnd = 20;
  for (double t : {15.0, 45.0}) {
    // The trapezoid rule over the whole stream, out to where the head has
    // vanished, with the basin's edge (y = 322.5 ft) a node.
    const double step = 2.5;
    double alongStream = AccurateDischargePerFoot(run, 0, t) * step;
    for (int k = 1; k * step < 30000; ++k) alongStream += 2 * step * AccurateDischargePerFoot(run, k * step, t);
    EXPECT_NEAR(AccurateTotalStreamDischarge(run, t), alongStream, 1e-6 * alongStream) << "t = " << t;
  }
}

TEST(AccurateSolution, MoundIsEvenAndImagesSuperpose) {
  const RunParameters pit = DefaultPit(NoStream);
  EXPECT_DOUBLE_EQ(AccuratePitMound(pit, -130, -40, 7), AccuratePitMound(pit, 130, 40, 7));
  RunParameters boundary = DefaultPit(ImpermeableBoundary);
  boundary.periodEnd = 1000;
  EXPECT_NEAR(AccuratePointHeight(boundary, 50, 20, 350, 7),
              AccuratePitMound(pit, 50, 20, 7) + AccuratePitMound(pit, 350, 20, 7), 1e-12);
}

TEST(AccurateSolution, GenuineValuesStayWhereTheApproximationsGiveZero) {
  // 1000 ft from the default pit after 1 day the written method's value is
  // slightly negative and held at 0; the mound is 0.011 ft.
  const RunParameters pit = DefaultPit(NoStream);
  EXPECT_EQ(PointHeight(pit, 1000, 0, 0, 1), 0.0);
  EXPECT_NEAR(AccuratePointHeight(pit, 1000, 0, 0, 1), 0.010923742182525434564, 1e-12);
}

TEST(AccurateSolution, CrestMovesAwayFromAStreamAndTowardsABoundary) {
  for (int site : {StreamInVicinity, ImpermeableBoundary}) {
    const RunParameters run = DefaultPit(site);
    const HighestMound crest = AccurateHighestMound(run, 15);
    const double d = run.siteDistance;
    auto height = [&](double x) { return AccuratePointHeight(run, x, 0, 2 * d - x, 15); };
    if (site == StreamInVicinity) {
      EXPECT_LT(crest.x, 0.0);
    } else {
      EXPECT_GT(crest.x, 0.0);
    }
    EXPECT_DOUBLE_EQ(crest.height, height(crest.x));
    for (double offset : {-1.0, 1.0}) EXPECT_LT(height(crest.x + offset), crest.height) << site;
  }
}

TEST(AccurateSolution, SurfaceTimeBesideABoundaryIsWhereTheCrestReachesTheDepth) {
  RunParameters run = DefaultPit(ImpermeableBoundary);
  run.depthOrThickness = 15;
  const std::optional<double> time = AccurateTimeMoundReachesSurface(run);
  ASSERT_TRUE(time.has_value());
  EXPECT_LT(*time, run.periodEnd);
  EXPECT_GE(AccurateHighestMound(run, *time).height, run.depthOrThickness - 1e-8);
  EXPECT_LT(AccurateHighestMound(run, *time - 1e-6).height, run.depthOrThickness);
  // A final time before it: not reached within the run.
  run.finalTime = *time / 2;
  EXPECT_FALSE(AccurateTimeMoundReachesSurface(run).has_value());
}

TEST(AccurateSolution, AWellNeverReachesTheSurface) {
  RunParameters well = DefaultPit(NoStream);
  well.sourceKind = DischargeWell;
  well.basinLength = well.basinWidth = 1;
  well.depthOrThickness = 0.001;
  EXPECT_FALSE(AccurateTimeMoundReachesSurface(well).has_value());
}

}  // namespace
}  // namespace moundex
