// moundex export as an engineer types it: a run file named in another case, and
// the CSV in metres. The metric numbers are checked against the feet CSV kept
// under tests/data, times the factors worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

// Runs the program's export command with the given arguments from inside directory, so a relative
// name such as out.csv is looked up and written there and not where the tests were started.
ProcessResult ExportIn(const std::string& directory, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {MOUNDEX_BINARY, "export"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.directory = directory;
  return RunProcess(command, options);
}

// The path goes to a process started in another folder, so TEST_DATA_DIR has to be absolute.
std::string DataFile(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

// Splits at each comma and knows no quoting. getline yields nothing after a final comma, so the
// empty last field is added by hand: "a,b," gives a, b and an empty field, which keeps the column
// numbers fixed for rows without an accurate value.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// Each line, the last included, must end in \r\n. The end mark is stripped and no empty line
// follows the last: "a\r\nb\r\n" gives a and b.
std::vector<std::string> CsvLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ExportInputs, ARunFileNamedInAnotherCaseIsFoundAndTwoSpellingsAreReported) {
  const std::string folder = MakeTemporaryDirectory("export-case");
  const std::string run = ReadWholeFile(DataFile("run_file_pit_stream_two_times.dat"));
  WriteWholeFile(folder + "/BASIN1.DAT", run);
  const ProcessResult found = ExportIn(folder, {"basin1.dat", "--csv", "out.csv"});
  EXPECT_EQ(found.status, 0) << found.errors;
  EXPECT_EQ(testing::CsvDifference(ReadWholeFile(DataFile("export_pit_stream_two_times.csv")),
                                   ReadWholeFile(folder + "/out.csv")),
            "");
  // The output named like the run in its own case is the run: refused, kept.
  const ProcessResult over = ExportIn(folder, {"basin1.dat", "--csv", "BASIN1.DAT"});
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(ReadWholeFile(folder + "/BASIN1.DAT"), run);

  // These two files can stand side by side only where the file system tells case apart; elsewhere
  // the second write would replace the first.
  WriteWholeFile(folder + "/Basin2.dat", run);
  WriteWholeFile(folder + "/BASIN2.DAT", run);
  const ProcessResult two = ExportIn(folder, {"basin2.dat", "--csv", "two.csv"});
  EXPECT_EQ(two.status, 1);
  // The names come in byte order, capitals before small letters, although Basin2.dat was written
  // first. The message must not depend on the order in which the folder lists its files.
  EXPECT_EQ(two.errors,
            "moundex: basin2.dat is not there, and BASIN2.DAT and Basin2.dat differ from it only in case: name the "
            "one to export as it is written\n");
  EXPECT_FALSE(fs::exists(folder + "/two.csv"));
  // Named as written, each is found.
  EXPECT_EQ(ExportIn(folder, {"Basin2.dat", "--csv", "two.csv"}).status, 0);
  fs::remove_all(folder);
}

TEST(ExportInputs, UnitsMetricWritesTheSameRowsInMetres) {
  const std::string folder = MakeTemporaryDirectory("export-units");
  const std::string run = DataFile("run_file_pit_stream_two_times.dat");
  const std::string feet = ReadWholeFile(DataFile("export_pit_stream_two_times.csv"));
  const ProcessResult asFeet = ExportIn(folder, {run, "--units", "feet", "--csv"});
  EXPECT_EQ(asFeet.status, 0) << asFeet.errors;
  EXPECT_EQ(testing::CsvDifference(feet, asFeet.output), "");
  // --csv without a file name writes to standard output, and an option following it must not be
  // taken for that name.
  const ProcessResult metric = ExportIn(folder, {run, "--csv", "--units", "metric"});
  ASSERT_EQ(metric.status, 0) << metric.errors;
  EXPECT_EQ(ExportIn(folder, {run, "--units=metric", "--csv"}).output, metric.output);
  const std::vector<std::string> feetLines = CsvLines(feet);
  const std::vector<std::string> metricLines = CsvLines(metric.output);
  // Stops the test here on a difference, because the loop below uses one index for both lists.
  ASSERT_EQ(metricLines.size(), feetLines.size());
  EXPECT_EQ(metricLines[0], "section,quantity,time (days),distance (m),value,accurate value");
  // Quantities are matched by their whole name, so a row fits one entry at most. The area and
  // volume factors are powers of the foot: 0.3048 squared is 0.09290304, and cubed 0.028316846592.
  const struct {
    const char* feet;
    const char* metric;
    double each;  // metric units in one of the program's
  } units[] = {
      {"RECHARGE RATE (FT/DAY)", "RECHARGE RATE (M/DAY)", 0.3048},
      {"TRANSMISSIVITY (SQ.FT/DAY)", "TRANSMISSIVITY (SQ.M/DAY)", 0.09290304},
      {"SPECIFIC YIELD", "SPECIFIC YIELD", 1},
      {"FINAL TIME (DAYS)", "FINAL TIME (DAYS)", 1},
      {"FINAL DISTANCE (FT)", "FINAL DISTANCE (M)", 0.3048},
      {"DEPTH (FT)", "DEPTH (M)", 0.3048},
      {"STREAM DISTANCE (FT)", "STREAM DISTANCE (M)", 0.3048},
      {"HEIGHT (FT)", "HEIGHT (M)", 0.3048},
      {"HEIGHT AT THE STREAM (FT)", "HEIGHT AT THE STREAM (M)", 0.3048},
      {"HEAD AT 1 FOOT (FT)", "HEAD AT 1 FOOT (M)", 0.3048},
      {"DISCHARGE PER UNIT LENGTH (SQ.FT./DAY)", "DISCHARGE PER UNIT LENGTH (SQ.M/DAY)", 0.09290304},
      {"TOTAL DISCHARGE (CUBIC FT./DAY)", "TOTAL DISCHARGE (CU.M/DAY)", 0.028316846592},
  };
  int compared = 0;
  for (std::size_t n = 1; n < feetLines.size(); ++n) {
    const std::vector<std::string> f = CsvFields(feetLines[n]);
    const std::vector<std::string> m = CsvFields(metricLines[n]);
    ASSERT_EQ(m.size(), f.size()) << metricLines[n];
    EXPECT_EQ(m[0], f[0]);
    EXPECT_EQ(m[2], f[2]);  // days stay days
    for (const auto& unit : units) {
      if (f[1] != unit.feet) continue;
      EXPECT_EQ(m[1], unit.metric);
      // The value and, but for parameters, its accurate value.
      for (const std::size_t value : {4u, 5u}) {
        if (f[value].empty()) continue;
        const double expected = std::stod(f[value]) * unit.each;
        // The tolerance is relative: 10 ft must give 3.048 m to within about 3E-13. For a value of
        // zero it is zero too, so the metric value must be exactly 0.
        EXPECT_NEAR(std::stod(m[value]), expected, 1E-13 * std::fabs(expected)) << metricLines[n];
      }
      // stod throws on an empty string, so rows without a distance skip this check.
      if (!f[3].empty()) {
        EXPECT_NEAR(std::stod(m[3]), std::stod(f[3]) * 0.3048, 1E-12) << metricLines[n];
      }
      ++compared;
    }
  }
  // Rows whose quantity is not in the table are passed over silently; this keeps the test from
  // succeeding with few or no rows compared.
  EXPECT_GT(compared, 40);
  // An unknown unit, units asked for with a picture instead of a CSV, and --units with nothing
  // after it.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {run, "--csv", "--units", "furlongs"}, {run, "--png", "p.png", "--units", "metric"}, {run, "--csv", "--units"}}) {
    const ProcessResult refused = ExportIn(folder, wrong);
    EXPECT_EQ(refused.status, 2) << refused.errors;
  }
  EXPECT_FALSE(fs::exists(folder + "/p.png"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace moundex::external
