// What the report writes of its runs, before any drawing: numbers in plain
// decimals, the date it is dated by, its command line, and the written values
// beside the accurate ones where they differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "moundex/commands/map/report_pages.h"
#include "moundex/commands/report_command.h"
#include "moundex/params/run_parameters.h"
#include "test_files.h"

namespace moundex {
namespace {

TEST(ReportNumbers, PlainDecimalsNeverAnExponent) {
  struct Case {
    double value;
    int significant;
    const char* written;
  };
  // Digits before the point are written out however many there are, as 1.5e12 shows. At the small
  // end 2.5e-5 is still written in full, but 1e-9 becomes "0", and -1e-9 also becomes "0" with no
  // minus sign left in front.
  for (const Case& c : std::vector<Case>{{5081.66, 6, "5081.66"},
                                         {225445.3, 6, "225445"},
                                         {6.625, 4, "6.625"},
                                         {0.03723, 4, "0.03723"},
                                         {2.5e-5, 4, "0.000025"},
                                         {1e-9, 4, "0"},
                                         {-3.1359, 4, "-3.136"},
                                         {-1e-9, 4, "0"},
                                         {1.5e12, 4, "1500000000000"},
                                         {200.0, 6, "200"},
                                         {0, 4, "0"}}) {
    EXPECT_EQ(PlainNumber(c.value, c.significant), c.written) << c.value;
  }
  // InputNumber takes no digit count: it gives back the number as a user would type it, so 0.15
  // shows none of the binary tail of the double, and 1e-5 still comes out without an exponent.
  EXPECT_EQ(InputNumber(0.15), "0.15");
  EXPECT_EQ(InputNumber(10000), "10000");
  EXPECT_EQ(InputNumber(1e-5), "0.00001");
}

// The first argument is the text of SOURCE_DATE_EPOCH, null when unset, and the second is the
// clock in seconds. A given text wins over the clock, here 0. The day is counted in UTC:
// 1700000000 is 22:13:20 on 14 November, already the 15th in zones two hours ahead. 951782400 is
// the first second of a leap day.
TEST(ReportDate, TheClockOrSourceDateEpoch) {
  EXPECT_EQ(ReportDate(nullptr, 0), "1970-01-01");
  EXPECT_EQ(ReportDate(nullptr, 1700000000), "2023-11-14");
  EXPECT_EQ(ReportDate("1700000000", 0), "2023-11-14");
  EXPECT_EQ(ReportDate("951782400", 0), "2000-02-29");
  // The whole text must be a plain count of seconds. An empty text is refused and not taken as
  // unset, and "12x" and "1e9" are refused although a parser that stops at the first odd character
  // would accept their leading digits.
  for (const char* wrong : {"", "yesterday", "-5", "12x", "1e9"}) {
    EXPECT_THROW(ReportDate(wrong, 0), ReportUsageError) << wrong;
  }
}

TEST(ReportArguments, RunsOptionsAndRefusals) {
  // Run files may stand between the options and keep their order, and a value may follow its
  // option after "=" or as the next argument.
  const ReportRequest request =
      ParseReportArguments({"A.DAT", "--title=Trial", "B.DAT", "--pdf", "r.pdf", "--units", "metric"});
  EXPECT_EQ(request.runFiles, (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_EQ(request.pdfFile, "r.pdf");
  EXPECT_EQ(request.title, "Trial");
  EXPECT_TRUE(request.metric);
  EXPECT_TRUE(ParseReportArguments({"--help"}).help);
  // The aquifer in the report's units, whatever the order of the options.
  const ReportRequest aquifer = ParseReportArguments(
      {"A.DAT", "B.DAT", "--thickness", "3.048, +6.096", "--conductivity=0.3048,1", "--units", "metric", "--pdf", "r"});
  // The size is asserted before the elements are read, since indexing a shorter vector would be
  // undefined.
  ASSERT_EQ(aquifer.initialThickness.size(), 2u);
  // Metres become feet by dividing by 0.3048: 3.048 gives 10 and 6.096 gives 20. The second number
  // also shows that a blank after the comma and a plus sign are accepted.
  EXPECT_DOUBLE_EQ(aquifer.initialThickness[0], 10);
  EXPECT_DOUBLE_EQ(aquifer.initialThickness[1], 20);
  ASSERT_EQ(aquifer.conductivity.size(), 2u);
  EXPECT_DOUBLE_EQ(aquifer.conductivity[0], 1);
  EXPECT_DOUBLE_EQ(aquifer.conductivity[1], 1 / 0.3048);
  EXPECT_TRUE(ParseReportArguments({"A.DAT", "--pdf", "r"}).initialThickness.empty());
  // Sixty characters fit, counted as characters, not bytes.
  std::string sixty;
  // Each é is two bytes in UTF-8, so this title is 120 bytes long but 60 characters; a limit on
  // bytes would refuse it.
  for (int i = 0; i < 60; ++i) sixty += "\xC3\xA9";  // é
  EXPECT_EQ(ParseReportArguments({"A.DAT", "--pdf", "r.pdf", "--title", sixty}).title, sixty);
  // In order: no run file, no PDF file, an option without its value, 61 characters, an empty
  // title, a UTF-8 lead byte with nothing after it, an unknown option, and four run files.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"--pdf", "r.pdf"},
           {"A.DAT"},
           {"A.DAT", "--pdf"},
           {"A.DAT", "--pdf", "r.pdf", "--title", sixty + "x"},
           {"A.DAT", "--pdf", "r.pdf", "--title", ""},
           {"A.DAT", "--pdf", "r.pdf", "--title", "\xC3"},
           {"A.DAT", "--pdf", "r.pdf", "--frobnicate"},
           {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "--pdf", "r.pdf"}}) {
    EXPECT_THROW(ParseReportArguments(wrong), ReportUsageError) << wrong.back();
  }
}

// A run with an empty profile, to which each test adds its own points. LoadDefaults fills the
// global runParameters, which is then copied, so calling this also resets the global record.
ReportRun PitRun() {
  LoadDefaults();
  ReportRun run;
  run.path = "PIT.DAT";
  run.name = "PIT";
  run.run = runParameters;
  run.run.sourceKind = RechargePit;
  run.run.siteOption = NoStream;
  // Output times are numbered from 1 in steps of this increment, so a profile point with time
  // number 1 falls under the heading "5 days".
  run.run.timeIncrement = 5;
  return run;
}

// Finds the first table whose leading column has this heading, or null. The pointer leads into the
// document's own blocks, so the document must outlive it and stay unchanged.
const ReportTable* FirstTableWithHeader(const ReportDocument& document, const std::string& first) {
  for (const ReportBlock& block : document.blocks) {
    if (block.kind == ReportBlock::Kind::Table && block.table.header.front() == first) return &block.table;
  }
  return nullptr;
}

TEST(ReportDocument, AWrittenValueFarFromTheAccurateOneStandsBesideItAndIsWarnedOf) {
  ReportRun run = PitRun();
  // 10 ft largest: 0.05 ft apart is within 1% of it, 0.2 ft is not.
  run.profile = {{1, 0, PointSide::Near, 0, 10.0, 10.05}, {1, 1, PointSide::Near, 100, 4.0, 4.2}};
  ReportRequest request;
  request.runFiles = {"PIT.DAT"};
  const ReportDocument document = ReportDocumentOf({run}, request, "2023-11-14");
  const ReportTable* heights = FirstTableWithHeader(document, "distance (ft)");
  // Without this stop a document lacking the table would lead to a null pointer being read on the
  // next line.
  ASSERT_NE(heights, nullptr);
  EXPECT_EQ(heights->header, (std::vector<std::string>{"distance (ft)", "5 days"}));
  EXPECT_EQ(heights->rows, (std::vector<std::vector<std::string>>{{"0", "10"}, {"100", "4 (4.2)"}}));
  const bool warned = std::any_of(document.blocks.begin(), document.blocks.end(), [](const ReportBlock& block) {
    return block.kind == ReportBlock::Kind::Warning &&
           block.text.find("1 of the 2 written profile values differ from the accurate solution") !=
               std::string::npos;
  });
  EXPECT_TRUE(warned);
  EXPECT_EQ(document.title, "Groundwater mound report: PIT");
  // The 30 characters are the 20 of the words before the date and the 10 of the date itself;
  // whatever follows on the line is left unchecked.
  EXPECT_EQ(document.titleLines[1].substr(0, 30), "Date of the report: 2023-11-14");
}

TEST(ReportDocument, ManyOutputTimesGoIntoTablesThatFitThePage) {
  ReportRun run = PitRun();
  // Eight times at one distance, with equal written and accurate values so that no bracketed value
  // affects the layout.
  for (long long t = 1; t <= 8; ++t) run.profile.push_back({t, 0, PointSide::Near, 0, 1.0, 1.0});
  const ReportDocument document = ReportDocumentOf({run}, ReportRequest{}, "2023-11-14");
  std::vector<std::size_t> widths;
  // All tables with this heading are collected, because the split repeats the distance column: 1 +
  // 6 columns, then 1 + 2.
  for (const ReportBlock& block : document.blocks) {
    if (block.kind == ReportBlock::Kind::Table && block.table.header.front() == "distance (ft)") {
      widths.push_back(block.table.header.size());
    }
  }
  EXPECT_EQ(widths, (std::vector<std::size_t>{7, 3}));  // six times, then two
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 10 and one starting there are clear of each other.
bool Overlap(const LabelBox& a, const LabelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Every curve's time is written clear of every other label of the plot, or
// named in its run's legend entry; never both, never neither.
void ExpectCurveLabelsClear(const ProfileFigure& figure) {
  const FigureLabels laidOut = ReportFigureLabels(figure);
  std::vector<std::string> placed;
  for (std::size_t a = 0; a < laidOut.labels.size(); ++a) {
    const FigureLabel& label = laidOut.labels[a];
    // Only curve labels are tested here, but the inner loop compares each with all the others, so
    // two labels that both belong to no curve may touch without failing.
    if (!label.atCurve) continue;
    placed.push_back(label.text);
    for (std::size_t b = 0; b < laidOut.labels.size(); ++b) {
      if (b != a) {
        EXPECT_FALSE(Overlap(label.box, laidOut.labels[b].box))
            << "'" << label.text << "' over '" << laidOut.labels[b].text << "'";
      }
    }
  }
  // The legend is indexed by a curve's run number below, so it must have one entry per run first.
  ASSERT_EQ(laidOut.legend.size(), figure.runLegend.size());
  for (const FigureCurve& curve : figure.curves) {
    const std::string& entry = laidOut.legend[static_cast<std::size_t>(curve.run)];
    const std::size_t dropped = entry.find("not labelled in the plot: ");
    // The search begins at the phrase because an entry may mention the same time earlier, as
    // "BEGINNING TIME 1 day," does for the curve "1 day".
    const bool named = dropped != std::string::npos && entry.find(curve.label, dropped) != std::string::npos;
    const bool inPlot = std::count(placed.begin(), placed.end(), curve.label) > 0;
    // Two unequal booleans mean exactly one is true, so this fails both for a label given twice
    // and for one given nowhere.
    EXPECT_NE(named, inPlot) << curve.label;
  }
}

TEST(ReportFigure, CurveLabelsOfRunsThatMeetKeepClearOfOneAnother) {
  // The runs of the README's page: the curves of 1, 2 and 3 days meet the
  // other run's and the ground surface of 8 ft.
  std::vector<ReportRun> runs;
  for (const char* name : {"run_file_pit_stream_two_times.dat", "run_file_pit_surface.dat"}) {
    runs.push_back(ReadReportRun(testing::TestDataPath(name).string(), false));
  }
  const ProfileFigure figure = ProfileFigureOf(runs, ReportUnits{});
  std::vector<std::string> labels;
  for (const FigureCurve& curve : figure.curves) labels.push_back(curve.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"15 days", "30 days", "1 day", "2 days", "3 days"}));
  EXPECT_NE(figure.runLegend[1].find("BEGINNING TIME 1 day,"), std::string::npos) << figure.runLegend[1];
  ExpectCurveLabelsClear(figure);

  // Three runs of four times whose curves all cross in one place under a
  // ground line and the stream's label.
  ProfileFigure crowded = figure;
  crowded.runLegend = {"A", "B", "C"};
  crowded.curves.clear();
  for (int run = 0; run < 3; ++run) {
    for (int time = 1; time <= 4; ++time) {
      FigureCurve curve;
      curve.run = run;
      // Time and run make the text unique, from "10 days" to "42 days", so a label found in the
      // plot or legend belongs to one curve.
      curve.label = std::to_string(time * 10 + run) + " days";
      // At x = 0 the time term vanishes, so the four curves of a run meet at one height: 8, 7.9 or
      // 7.8 ft. At the ends they spread only a little, run 0 falling to 7.8 ft at time 1 and 7.2
      // ft at time 4.
      for (int x = -2; x <= 2; ++x) curve.points.push_back({x * 100.0, 8 - 0.05 * time * x * x - 0.1 * run});
      crowded.curves.push_back(curve);
    }
  }
  ExpectCurveLabelsClear(crowded);
}

}  // namespace
}  // namespace moundex
