// A grid of runs drawn at random with a fixed seed: pits and wells beside a
// stream over the ranges an engineer works in. Each run has one output time,
// between a tenth of its period and ten times it, so that every run is a few
// keys to type. For every table the total is compared with the exact heads
// summed over the table's own stations and with the exact integral along the
// stream, as the tables stood before the noise rule and as they stand now.
#include "stream_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exact_heads.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/groundwater.h"
#include "moundex/solutions/mound_reach.h"
#include "moundex/solutions/stream_discharge.h"

namespace accuracy {
namespace {

using moundex::RunParameters;

// The seed and the order of the draws together fix the grid: changing either, or adding a draw,
// gives other runs and other figures throughout the report.
constexpr unsigned long long GridSeed = 20261225;
// Half of these are pits and half wells, since DrawRuns alternates the two.
constexpr int GridRuns = 4000;
constexpr double SpacingFactor = 2;
// 0.001 in single precision, as the table's stopping rule holds it.
constexpr double StopFraction = 0.0010000000474974513;

// Rounds to three significant digits by way of text, 1234.5 becoming 1230, so that a value printed
// later with %g and typed in gives the same double again.
double ThreeDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return std::stod(text);
}

// Holds one engine that each draw advances, so a value depends on how many draws came before it.
// Two objects with the same seed repeat the same sequence.
class Draw {
 public:
  explicit Draw(unsigned long long seed = GridSeed) : engine_(seed) {}
  // Uniform in the logarithm, so that each decade is equally likely: between 100 and 100000 a
  // third of the draws fall below 1000. Both bounds must be positive.
  double LogUniform(double low, double high) {
    std::uniform_real_distribution<double> u(std::log(low), std::log(high));
    return ThreeDigits(std::exp(u(engine_)));
  }
  // Not rounded here; the callers round the result to suit its use.
  double Uniform(double low, double high) {
    std::uniform_real_distribution<double> u(low, high);
    return u(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

// t repeats the run's single output time, which DrawRuns also stores as the beginning, the end and
// the increment.
struct GridRun {
  RunParameters p;
  double t = 0;
};

std::vector<GridRun> DrawRuns() {
  Draw draw;
  std::vector<GridRun> runs;
  for (int n = 0; n < GridRuns; ++n) {
    GridRun run;
    RunParameters& p = run.p;
    moundex::SetDefaults(p);
    p.sourceKind = n % 2 == 0 ? moundex::RechargePit : moundex::DischargeWell;
    p.siteOption = moundex::StreamInVicinity;
    p.calculateMoundProfile = "NO";
    // Both rates are drawn whatever the source, and the basin's sides even for a well, so each run
    // takes the same number of draws and a change to one kind does not shift the runs that follow.
    p.rechargeRate = draw.LogUniform(0.1, 20);
    p.dischargeRate = draw.LogUniform(10, 5000);
    p.transmissivity = draw.LogUniform(100, 100000);
    // Rounded to two decimals to keep it short to type. The lower bound guards against a value
    // rounded down to 0, which the solutions would divide by.
    p.specificYield = std::max(0.01, std::round(draw.Uniform(0.01, 0.35) * 100) / 100);
    p.siteDistance = draw.LogUniform(50, 5000);
    p.basinWidth = draw.LogUniform(10, 2000);
    p.basinLength = draw.LogUniform(10, 2000);
    // The checks want the stream beyond the basin's half length.
    while (p.basinLength / 2 >= p.siteDistance) p.basinLength = ThreeDigits(p.basinLength / 2);
    // Comes after the sides are drawn and overrides them for wells, whose solutions use the basin
    // only to place the well at half its sides.
    if (p.sourceKind == moundex::DischargeWell) p.basinWidth = p.basinLength = 1;
    p.periodEnd = draw.LogUniform(1, 365);
    // The exponent is uniform from -1 to 1, so times before and after the end of the period are
    // equally likely. A period of 100 days and an exponent of 0.5 give 316 days.
    run.t = ThreeDigits(p.periodEnd * std::pow(10.0, draw.Uniform(-1, 1)));
    // Equal beginning, end and increment leave a single output time.
    p.beginningTime = p.finalTime = p.timeIncrement = run.t;
    runs.push_back(run);
  }
  return runs;
}

// The rows of one output time, the heads taken as `noiseRule` says: as the
// table took them before the noise rule (PointHeight) or as it takes them now.
struct Table {
  std::vector<double> stations;
  std::vector<double> heads;
  double total = 0;
};

// Repeats the table's loop with either way of taking the heads. For T = 1000 and heads of 2 ft at
// y = 0 and 1 ft at y = 25, the second row makes the total (1000 + 2000) * 25 = 75000. The next
// interval is 25 ft, and 1000 * 25 * 1 = 25000 far exceeds a thousandth of the total, so another
// row follows.
Table TableOf(const RunParameters& p, double t, bool noiseRule) {
  Table table;
  double y = 0;
  double dy = 0;
  double previousDischarge = 0;
  for (;;) {
    // With the rule the head depends on the heads already in the table, so the stations must be
    // taken in order; without it each head stands alone.
    const double head = noiseRule ? moundex::StreamTableHead(p, y, t, table.heads)
                                  : moundex::PointHeight(p, p.siteDistance - 1, y, p.siteDistance + 1, t);
    table.stations.push_back(y);
    table.heads.push_back(head);
    const double previousY = y;
    // The first step is 100 * 2 / 8 = 25 ft and each later station doubles the distance: 50, 100,
    // 200.
    y = previousY == 0 ? 100 * SpacingFactor / 8 : SpacingFactor * previousY;
    table.total += (head * p.transmissivity + previousDischarge) * dy;
    previousDischarge = head * p.transmissivity;
    dy = y - previousY;
    if (!(std::fabs(p.transmissivity * dy * head) > StopFraction * std::fabs(table.total))) return table;
  }
}

// Keeps the previous head so that each costly exact head is computed once. The first station only
// sets that value, as there is no interval before it.
double ExactSumOverStations(const RunParameters& p, double t, const std::vector<double>& stations) {
  double total = 0;
  double previous = 0;
  for (std::size_t n = 0; n < stations.size(); ++n) {
    const double head = ExactStreamHead(p, stations[n], t);
    if (n > 0) total += (head + previous) * p.transmissivity * (stations[n] - stations[n - 1]);
    previous = head;
  }
  return total;
}

// The keys that make the run (from the title screen) and print its stream table.
std::string KeysOf(const GridRun& run) {
  // Builds the argument of a shell printf, quotes included: the doubled backslashes leave a
  // literal \r in the text, which printf turns into the Enter key. %g shows six digits, enough for
  // the three-digit values drawn, so the typed run equals the computed one.
  const RunParameters& p = run.p;
  const bool pit = p.sourceKind == moundex::RechargePit;
  char text[400];
  std::snprintf(text, sizeof text, "' %d\\r1\\r1\\r%g\\r2\\r%g\\r3\\r%g\\r4\\r%g\\r%g\\r%g\\r5\\r%g\\r10\\r",
                pit ? 1 : 2, pit ? p.rechargeRate : p.dischargeRate, p.transmissivity, p.specificYield, run.t, run.t,
                run.t, p.periodEnd);
  std::string keys = text;
  // Only a pit has its sides typed; DrawRuns sets a well's to 1.
  if (pit) {
    std::snprintf(text, sizeof text, "12\\r%g\\r13\\r%g\\r", p.basinWidth, p.basinLength);
    keys += text;
  }
  // After the table the run waits for Enter; then RESULTS PRINTOUT and EXIT.
  std::snprintf(text, sizeof text, "9\\r%g\\r0\\r\\r4\\r8\\r'", p.siteDistance);
  return keys + text;
}

// Brings both sources to cubic feet per day, the unit of the table totals, so that a total can be
// given as a share of it. A pit of 200 by 200 ft at 6 ft/day supplies 240000.
double SourceRate(const RunParameters& p) {
  if (p.sourceKind == moundex::DischargeWell) return p.dischargeRate * moundex::GpmToCubicFeetPerDay;
  return p.rechargeRate * p.basinWidth * p.basinLength;
}

// The keys of the profile runs below: the stream or boundary at the same distance,
// the profile computed, the angle and the distances of the profile set.
std::string ProfileKeysOf(const GridRun& run) {
  // Reads the site, the angle and the profile distances from the run, so ReportProfiles must set
  // all of these before the call.
  const RunParameters& p = run.p;
  const bool pit = p.sourceKind == moundex::RechargePit;
  const bool stream = p.siteOption == moundex::StreamInVicinity;
  char text[500];
  std::snprintf(text, sizeof text,
                "' %d\\r%d\\r1\\r%g\\r2\\r%g\\r3\\r%g\\r4\\r%g\\r%g\\r%g\\r5\\r%g\\r6\\r%g\\r%g\\r8\\r%g\\r",
                pit ? 1 : 2, stream ? 1 : 3, pit ? p.rechargeRate : p.dischargeRate, p.transmissivity, p.specificYield,
                run.t, run.t, run.t, p.periodEnd, p.finalDistance, p.distanceIncrement, p.angle);
  std::string keys = text;
  if (pit) {
    std::snprintf(text, sizeof text, "12\\r%g\\r13\\r%g\\r", p.basinWidth, p.basinLength);
    keys += text;
  }
  std::snprintf(text, sizeof text, "9\\r%g\\r0\\r", p.siteDistance);
  return keys + text + "'";
}

// Keeps the sign, so a total too large in magnitude comes out positive. A nonzero value against a
// zero reference gives INFINITY, which sorts as the largest error.
double Relative(double value, double reference) {
  if (reference == 0) return value == 0 ? 0.0 : INFINITY;
  return (value - reference) / reference;
}

struct TableError {
  double againstStations = 0;  // relative, against the exact heads at the table's stations
  double againstIntegral = 0;  // relative, against the exact integral along the stream
  int rows = 0;
  double total = 0;
  double exactSum = 0;
};

// One run with its table under both rules. The integral is held once because it does not depend on
// the stations a table happens to use.
struct GridResult {
  TableError before;
  TableError after;
  double exactIntegral = 0;
};

// Takes the sorted value at index q times the count, rounded down and capped at the last. Of ten
// values, q = 0.5 picks index 5, the sixth smallest, and q = 1 would be index 10 but is capped to
// 9, the largest. The vector is passed by value because it is sorted here.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())));
  return values[n];
}

// Expects magnitudes: a negative error would count under neither limit. A value above 5 % is
// counted in both of the last columns.
void PrintDistribution(const char* label, const std::vector<double>& magnitudes) {
  int over1 = 0;
  int over5 = 0;
  for (const double m : magnitudes) {
    if (m > 0.01) ++over1;
    if (m > 0.05) ++over5;
  }
  std::printf("| %s | %zu | %.1e | %.1e | %.1e | %.1e | %d | %d |\n", label, magnitudes.size(),
              Quantile(magnitudes, 0.5), Quantile(magnitudes, 0.9), Quantile(magnitudes, 0.99),
              Quantile(magnitudes, 1.0), over1, over5);
}

// The exact heads once more from the closed form in 50-digit arithmetic, the
// mound less its image and its delayed copy, at the first and the last station
// of every 400th table: a check on the integrals over time (and slow).
void ReportExactHeadCheck(const std::vector<GridRun>& runs) {
  double largestRelative = 0;
  double largestAbsolute = 0;
  int points = 0;
  // With 4000 runs this picks 10 tables, and two stations from each make 20 points.
  for (std::size_t n = 0; n < runs.size(); n += 400) {
    const GridRun& run = runs[n];
    const Table table = TableOf(run.p, run.t, false);
    for (const double y : {table.stations.front(), table.stations.back()}) {
      const double exact = ExactStreamHead(run.p, y, run.t);
      const double direct = DirectStreamHead(run.p, y, run.t);
      ++points;
      largestAbsolute = std::fmax(largestAbsolute, std::fabs(exact - direct));
      // The relative error is left out where the head is practically zero, as the quotient would
      // say nothing there; the absolute error above still covers such points.
      if (std::fabs(direct) > 1e-30) largestRelative = std::fmax(largestRelative, std::fabs((exact - direct) / direct));
    }
  }
  std::printf(
      "At %d stations of the grid the exact heads agree with the 50-digit closed form to %.1e relative "
      "(%.1e ft at most).\n\n",
      points, largestRelative, largestAbsolute);
}

// The values of a profile at the run's output time, as the program computes and
// stores them, against the exact ones: near side, the value at a boundary line
// (a stream's is 0 by definition) and the far side.
enum class ProfileKind { Near, BoundaryLine, Far };

struct ProfileErrors {
  int count = 0;
  double largestAbsolute = 0;
  double largestWhereSmall = 0;  // |error| where |exact| < 0.0005 ft, below the table's last digit
  int printedNoise = 0;          // such points whose error reaches 0.0005 ft
  std::vector<double> relative;  // where |exact| >= 0.01 ft
  std::string worstKeys;
};

// At an impermeable line the image is added, not subtracted, so that no water crosses. After the
// period the same pair, delayed by its length, is taken away. No clamp to the source's sign is
// applied, which matches ExactBoundaryValue.
double BoundaryLineValue(const RunParameters& p, double x, double y, double xi, double t) {
  double h = moundex::SourceResponse(p, x, y, t) + moundex::SourceResponse(p, xi, y, t);
  if (t > p.periodEnd) {
    h = h - (moundex::SourceResponse(p, xi, y, t - p.periodEnd) + moundex::SourceResponse(p, x, y, t - p.periodEnd));
  }
  return h;
}

// Sorts a value by the size of the exact one. Below 0.0005 ft only the absolute error counts:
// 0.0009 stored for 0.0002 is 0.0007 off and adds to printedNoise. From 0.01 ft the relative error
// is kept. Values in between enter only the count and the largest absolute error.
void Record(ProfileErrors& e, double value, double exact, const std::string& keys) {
  const double error = std::fabs(value - exact);
  ++e.count;
  if (error > e.largestAbsolute) {
    e.largestAbsolute = error;
  }
  if (std::fabs(exact) < 0.0005) {
    // The keys kept are those of the largest error among small exact values, not of the largest
    // error overall.
    if (error > e.largestWhereSmall) {
      e.largestWhereSmall = error;
      e.worstKeys = keys;
    }
    if (error >= 0.0005) ++e.printedNoise;
  } else if (std::fabs(exact) >= 0.01) {
    e.relative.push_back(error / std::fabs(exact));
  }
}

void ReportProfiles(const std::vector<GridRun>& runs) {
  // A separate generator with its own seed, so the angles neither repeat nor disturb the draws
  // behind the grid.
  Draw draw(GridSeed + 1);
  int reachChecks = 0;
  int beyondReach = 0;  // exact values above what the bound says the mound can reach
  // [source][site][kind]
  ProfileErrors errors[2][2][3][2];  // ... [before the noise rule, now]
  for (const GridRun& grid : runs) {
    // Drawn once for each run, outside the site loop, so the stream and the boundary are compared
    // along the same line. Within 80 degrees the cosine stays positive and x grows with distance,
    // but beyond 60 degrees the line, about twice d long, ends short of the boundary.
    const double angle = std::round(draw.Uniform(-80, 80));
    for (const int site : {moundex::StreamInVicinity, moundex::ImpermeableBoundary}) {
      GridRun run = grid;
      RunParameters& p = run.p;
      p.siteOption = site;
      p.calculateMoundProfile = "YES";
      p.angle = angle;
      p.finalDistance = ThreeDigits(2 * p.siteDistance);
      // An eighth of a three-digit number has at most six significant digits, 999 / 8 being
      // 124.875, so %g types it in full.
      p.distanceIncrement = p.finalDistance / 8;
      const double cosine = std::cos(angle * moundex::DegreesToRadians);
      const double sine = std::sin(angle * moundex::DegreesToRadians);
      const double d = p.siteDistance;
      // Built only now, after the site, angle and distances have been set in the copy of the run.
      const std::string keys = ProfileKeysOf(run);
      ProfileErrors(&e)[3][2] = errors[p.sourceKind == moundex::RechargePit ? 0 : 1][site == moundex::StreamInVicinity ? 0 : 1];
      // Both ways the program has stored a value: as the approximations gave it,
      // and as it stores it now.
      auto record = [&](ProfileErrors(&kind)[2], double value, double exact, double x, double y, double xi) {
        Record(kind[0], value, exact, keys);
        if (p.sourceKind == moundex::RechargePit) {
          ++reachChecks;
          // PointHeightReach is taken as an upper bound for a pit's mound, so an exact height
          // above it would show the bound to be too low at that point.
          if (exact > moundex::PointHeightReach(p, x, y, xi, run.t)) ++beyondReach;
        }
        Record(kind[1], moundex::HeightWithinReach(p, value, x, y, xi, run.t), exact, keys);
      };
      bool crossed = false;
      for (int i = 0; i <= 8; ++i) {
        const double distance = i * p.distanceIncrement;
        const double x = distance * cosine;
        const double y = distance * sine;
        // The image lies as far beyond the line as the point lies before it: with d = 200 and x =
        // 150 it is at 250.
        if (x + moundex::SmallOffset < d) {
          record(e[0], moundex::PointHeight(p, x, y, 2 * d - x, run.t), ExactPointHeight(p, x, y, 2 * d - x, run.t), x,
                 y, 2 * d - x);
        } else if (!crossed) {
          // The first sample at or past the line stands for the value on the line and is taken
          // once; later samples give no more near-side values.
          crossed = true;
          if (site == moundex::ImpermeableBoundary && run.t > p.periodEnd) {
            record(e[1], BoundaryLineValue(p, x, y, 2 * d - x, run.t), ExactBoundaryValue(p, x, y, 2 * d - x, run.t), x,
                   y, 2 * d - x);
          }
        }
        // A far-side point lies at -x, and its mirror image across the line is at 2d + x: 550 for
        // d = 200 and x = 150. The start is skipped because there both sides give the same point
        // and image.
        if (i > 0) {
          record(e[2], moundex::PointHeight(p, x, y, 2 * d + x, run.t), ExactPointHeight(p, x, y, 2 * d + x, run.t), x,
                 y, 2 * d + x);
        }
      }
    }
  }
  std::printf("### Profile values over the same grid\n\n");
  std::printf(
      "Each run drawn once more with a stream and with a boundary at the same distance, an angle from "
      "-80 to 80 degrees, a final distance of twice the stream distance in 8 steps; values at the run's "
      "output time. The results table prints 3 decimals: an error of 0.0005 ft reaches a printed digit.\n\n");
  std::printf(
      "| source | values | stored | count | largest error (ft) | largest error where the exact value is "
      "below 0.0005 ft | such values 0.0005 ft or more off | median relative error (exact >= 0.01 ft) | "
      "99 %% | largest |\n|---|---|---|---|---|---|---|---|---|---|\n");
  const char* kinds[] = {"near side", "boundary line after the period", "far side"};
  for (int source = 0; source < 2; ++source) {
    for (int site = 0; site < 2; ++site) {
      for (int kind = 0; kind < 3; ++kind) {
        for (int rule = 0; rule < 2; ++rule) {
          const ProfileErrors& e = errors[source][site][kind][rule];
          // Combinations without values are left out, such as the line of a stream, for which
          // nothing is recorded.
          if (e.count == 0) continue;
          std::printf("| %s | %s, %s | %s | %d | %.1e | %.1e | %d | %.1e | %.1e | %.1e |\n",
                      source == 0 ? "pit" : "well", site == 0 ? "stream" : "boundary", kinds[kind],
                      rule == 0 ? "before" : "now", e.count, e.largestAbsolute, e.largestWhereSmall, e.printedNoise,
                      Quantile(e.relative, 0.5), Quantile(e.relative, 0.99), Quantile(e.relative, 1.0));
        }
      }
    }
  }
  for (int rule = 0; rule < 2; ++rule) {
    const ProfileErrors* worst = nullptr;
    for (auto& source : errors) {
      for (auto& site : source) {
        for (auto& kind : site) {
          // Starts from the first entry and moves only to a strictly larger error, so the pointer
          // is set after the loops and a tie keeps the earlier entry.
          if (!worst || kind[rule].largestWhereSmall > worst->largestWhereSmall) worst = &kind[rule];
        }
      }
    }
    std::printf("\n%s, the largest error where the exact value is below 0.0005 ft (%.2e ft) is that of `printf %s`.\n",
                rule == 0 ? "Before the noise rule" : "Now", worst->largestWhereSmall, worst->worstKeys.c_str());
  }
  std::printf("\nOf the %d pit values, %d exact ones lie above PointHeightReach.\n\n", reachChecks, beyondReach);
}
}  // namespace

void ReportStreamGrid(const char* dumpPath) {
  // Without a path, or if the file cannot be opened, dump stays null: the report is printed all
  // the same and no rows are written.
  std::FILE* dump = dumpPath ? std::fopen(dumpPath, "w") : nullptr;
  const std::vector<GridRun> runs = DrawRuns();
  // Kept in step with runs: results[n] belongs to runs[n], which the tables and the ranking below
  // depend on.
  std::vector<GridResult> results;
  int streamReachChecks = 0;
  int streamBeyondReach = 0;
  std::vector<double> headShares[2];  // pits, wells
  std::vector<double> headRelatives[2];
  for (const GridRun& run : runs) {
    const RunParameters& p = run.p;
    GridResult result;
    result.exactIntegral = ExactStreamIntegral(p, run.t);
    for (const bool rule : {false, true}) {
      const Table table = TableOf(p, run.t, rule);
      TableError& error = rule ? result.after : result.before;
      error.rows = static_cast<int>(table.heads.size());
      error.total = table.total;
      // Summed over this table's own stations, because the two rules may end their tables at
      // different rows.
      error.exactSum = ExactSumOverStations(p, run.t, table.stations);
      error.againstStations = Relative(table.total, error.exactSum);
      error.againstIntegral = Relative(table.total, result.exactIntegral);
      if (rule) {
        // Each head against the exact one, as a share of the table's largest exact head.
        std::vector<double> exactHeads;
        double largest = 0;
        for (const double y : table.stations) {
          exactHeads.push_back(ExactStreamHead(p, y, run.t));
          largest = std::fmax(largest, std::fabs(exactHeads.back()));
        }
        auto& shares = headShares[p.sourceKind == moundex::RechargePit ? 0 : 1];
        auto& relatives = headRelatives[p.sourceKind == moundex::RechargePit ? 0 : 1];
        // If every exact head is zero there is no scale to measure by, and the loop is skipped
        // instead of dividing by zero.
        for (std::size_t n = 0; n < table.heads.size() && largest > 0; ++n) {
          shares.push_back(std::fabs(table.heads[n] - exactHeads[n]) / largest);
          // Relative errors are kept only for heads of at least 1 % of the table's largest: with a
          // largest head of 2 ft, those from 0.02 ft up. Smaller ones count through their share
          // alone.
          if (std::fabs(exactHeads[n]) >= 0.01 * largest) {
            relatives.push_back(std::fabs(table.heads[n] - exactHeads[n]) / std::fabs(exactHeads[n]));
          }
        }
      }
      // Done for one of the two tables only, so that a station is not counted twice.
      // StreamHeadReach is checked for pits alone.
      if (!rule && p.sourceKind == moundex::RechargePit) {
        for (const double y : table.stations) {
          ++streamReachChecks;
          if (ExactStreamHead(p, y, run.t) > moundex::StreamHeadReach(p, y, run.t)) ++streamBeyondReach;
        }
      }
      if (dump && !rule) {
        for (std::size_t n = 0; n < table.heads.size(); ++n) {
          // The result is appended after this loop, so results.size() is still the index of the
          // current run. 17 significant digits let each double be read back exactly.
          std::fprintf(dump, "%zu %d %.17g %.17g %.17g %.17g\n", results.size(), p.sourceKind, table.stations[n],
                       table.heads[n], ExactStreamHead(p, table.stations[n], run.t),
                       moundex::StreamHeadReach(p, table.stations[n], run.t));
        }
      }
    }
    results.push_back(result);
  }
  if (dump) std::fclose(dump);

  std::printf("### Stream discharge totals over a grid of %d runs\n\n", GridRuns);
  std::printf("| tables | count | median | 90 %% | 99 %% | largest | above 1 %% | above 5 %% |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const int source : {moundex::RechargePit, moundex::DischargeWell}) {
    for (const bool rule : {false, true}) {
      for (const bool stations : {true, false}) {
        std::vector<double> magnitudes;
        for (std::size_t n = 0; n < runs.size(); ++n) {
          if (runs[n].p.sourceKind != source) continue;
          const TableError& e = rule ? results[n].after : results[n].before;
          // The stored errors carry a sign; the distribution wants their size.
          magnitudes.push_back(std::fabs(stations ? e.againstStations : e.againstIntegral));
        }
        char label[120];
        std::snprintf(label, sizeof label, "%s, %s, against %s", source == moundex::RechargePit ? "pits" : "wells",
                      rule ? "now" : "before the noise rule",
                      stations ? "(a) exact heads at the stations" : "(b) exact integral");
        PrintDistribution(label, magnitudes);
      }
    }
  }
  // The same with the tables that carry a discharge worth reporting: an exact
  // integral of at least a thousandth of the source's own rate.
  std::printf(
      "\nTables whose exact discharge is at least 0.1 %% of the source's rate (R W L for a pit, Q for a well):\n\n");
  std::printf("| tables | count | median | 90 %% | 99 %% | largest | above 1 %% | above 5 %% |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const int source : {moundex::RechargePit, moundex::DischargeWell}) {
    for (const bool rule : {false, true}) {
      std::vector<double> magnitudes;
      for (std::size_t n = 0; n < runs.size(); ++n) {
        if (runs[n].p.sourceKind != source) continue;
        // Chosen by the exact integral, not by the table's total, so both rules are judged on the
        // same tables. For a pit supplying 240000 cubic feet per day the limit is 240.
        if (std::fabs(results[n].exactIntegral) < 1e-3 * SourceRate(runs[n].p)) continue;
        magnitudes.push_back(std::fabs((rule ? results[n].after : results[n].before).againstStations));
      }
      char label[120];
      std::snprintf(label, sizeof label, "%s, %s, against (a)", source == moundex::RechargePit ? "pits" : "wells",
                    rule ? "now" : "before the noise rule");
      PrintDistribution(label, magnitudes);
    }
  }
  for (const bool rule : {false, true}) {
    double worstShare = 0;
    for (std::size_t n = 0; n < runs.size(); ++n) {
      const TableError& e = rule ? results[n].after : results[n].before;
      // Measured against the source's rate, a difference in a nearly empty table counts for as
      // little as the water it stands for, however large its relative error.
      worstShare = std::fmax(worstShare, std::fabs(e.total - e.exactSum) / SourceRate(runs[n].p));
    }
    std::printf("%s the largest difference of a total from (a) is %.2e of the source's rate.\n",
                rule ? "Now" : "Before the noise rule", worstShare);
  }
  int changed = 0;
  for (const GridResult& r : results) {
    // Compared for exact equality on purpose: a total that differs in its last bit counts as
    // changed.
    if (r.before.rows != r.after.rows || r.before.total != r.after.total) ++changed;
  }
  std::printf(
      "\nThe noise rule changes %d of the %d tables. Of the %d exact pit heads at the stations, %d lie "
      "above StreamHeadReach.\n\n",
      changed, GridRuns, streamReachChecks, streamBeyondReach);
  ReportExactHeadCheck(runs);
  std::printf("Heads of the tables as they stand now, against the exact heads at the same stations:\n\n");
  std::printf(
      "| heads | count | median | 90 %% | 99 %% | largest | above 1 %% | above 5 %% "
      "|\n|---|---|---|---|---|---|---|---|\n");
  for (int source = 0; source < 2; ++source) {
    const char* name = source == 0 ? "pits" : "wells";
    char label[120];
    std::snprintf(label, sizeof label, "%s, error as a share of the table's largest head", name);
    PrintDistribution(label, headShares[source]);
    std::snprintf(label, sizeof label, "%s, relative error of heads of at least 1 %% of the largest", name);
    PrintDistribution(label, headRelatives[source]);
  }
  std::printf("\n");

  // Worst cases, each as keys to type.
  for (const bool rule : {false, true}) {
    for (const bool stations : {true, false}) {
      // Indices are sorted, not the runs, so each one still leads to its run and its result.
      std::vector<std::size_t> order(runs.size());
      for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
      auto magnitude = [&](std::size_t n) {
        const TableError& e = rule ? results[n].after : results[n].before;
        return std::fabs(stations ? e.againstStations : e.againstIntegral);
      };
      // The stable sort leaves equal errors in grid order, so the cases listed do not depend on
      // how the sort handles ties.
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return magnitude(a) > magnitude(b); });
      std::printf("Worst %s, against %s:\n\n", rule ? "now" : "before the noise rule",
                  stations ? "(a) the exact heads at the table's stations" : "(b) the exact integral along the stream");
      std::printf("| error | rows | total | (a) | (b) | keys |\n|---|---|---|---|---|---|\n");
      for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t n = order[k];
        const TableError& e = rule ? results[n].after : results[n].before;
        // Ranked by magnitude but printed with its sign, so the row shows whether the total is too
        // large or too small.
        std::printf("| %.2e | %d | %.5e | %.5e | %.5e | `printf %s` |\n",
                    stations ? e.againstStations : e.againstIntegral, e.rows, e.total, e.exactSum,
                    results[n].exactIntegral, KeysOf(runs[n]).c_str());
      }
      std::printf("\n");
    }
  }
  ReportProfiles(runs);
}

}  // namespace accuracy
