// moundex export inside the program: a held run file as CSV, compared with the
// expected files, and as the PNG of the page that the single graphic display of
// that file draws after READ FILES, pixel for pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files_fixture.h"
#include "image_readers.h"
#include "moundex/console/platform/page_image.h"
#include "moundex/console/screen_page.h"
#include "moundex/files/disk_recovery.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/run_csv.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/flow/program.h"
#include "moundex/files/held_runs.h"
#include "moundex/present/single_graphic.h"
#include "moundex/solutions/profile_walk.h"

namespace moundex {
namespace {

using testing::TestData;
using testing::WriteBytes;

struct RunFileCase {
  const char* runFile;   // in tests/data
  const char* heldName;  // its name on drive A
  const char* csv;       // the expected CSV in tests/data
};

const RunFileCase Cases[] = {
    {"run_file_pit_stream_two_times.dat", "PITSTRM", "export_pit_stream_two_times.csv"},
    {"run_file_default_well_boundary.dat", "WELLBND", "export_well_boundary.csv"},
    {"run_file_pit_surface.dat", "SURFACE", "export_pit_surface.csv"},
};

class RunExport : public testing::FilesTest {
 protected:
  // The case's run file on drive A under its held name; returns its path.
  std::string PutOnDriveA(const RunFileCase& c) {
    const std::string path = (Drive('A') / (std::string(c.heldName) + ".DAT")).string();
    WriteBytes(path, TestData(c.runFile));
    return path;
  }
};

TEST_F(RunExport, CsvOfEachRunFileIsTheExpectedOne) {
  // A stream run without its profile has only parameters and the stream table.
  const RunFileCase noProfile = {"run_file_pit_stream_no_profile.dat", "NOPROF", "export_pit_stream_no_profile.csv"};
  for (const RunFileCase& c : {Cases[0], Cases[1], Cases[2], noProfile}) {
    SCOPED_TRACE(c.runFile);
    SetUp();
    LoadRunFileForExport(PutOnDriveA(c));
    testing::ExpectCsvMatchesReference(
        c.csv, RunCsv(runParameters, plotGeometry, resultGrid, FirstProfileValue(), programState.valueCount));
  }
}

TEST_F(RunExport, PngIsThePageOfTheSingleGraphicDisplayAfterReadFiles) {
  for (const RunFileCase& c : Cases) {
    SCOPED_TRACE(c.runFile);
    SetUp();
    PutOnDriveA(c);
    // Title, pit, READ FILES from drive A without the catalogue and the name: the
    // results menu waits. Then what its SINGLE GRAPHIC DISPLAY does in files mode,
    // before its pause writes a prompt under the picture.
    ASSERT_FALSE(RunWithKeys(std::string(" 1\n4\na\nn\n") + c.heldName + "\n", RunProgram));
    ASSERT_TRUE(programState.filesMode);
    RestoreHeldFile(SelectedFileSlot());
    ASSERT_TRUE(ShowSingleGraphic(PictureRequest::FromResultsMenu));
    const ScreenPage drawn = Page();

    SetUp();  // a fresh program and a fresh drive A
    LoadRunFileForExport(PutOnDriveA(c));
    const auto png = testing::DecodePng(SingleGraphicPng());
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, 1280);
    ASSERT_EQ(png->height, 960);
    EXPECT_TRUE(png->rgb == testing::PageRgbAtReportSize(PageRgb(drawn))) << "the PNG of the menu's picture";
  }
}

// A pit at 5 ft/day, times 5 to 25 by 5 (recharge ends at 15 days), saved as
// RATE5: at 20 days the heads far along the stream are approximation noise,
// which once ran the table on to 51,200 ft and put two thirds on its total.
TEST_F(RunExport, CsvOfTheStreamTableEndsWhereTheMoundDoes) {
  ASSERT_TRUE(RunWithKeys(" 1\n1\n1\n5\n4\n5\n25\n5\n0\n\n\n5\na\nrate5\n8\n", RunProgram));
  LoadRunFileForExport((Drive('A') / "RATE5.DAT").string());
  std::vector<std::string> heads;
  std::string total;
  for (const std::string& line :
       testing::Lines(RunCsv(runParameters, plotGeometry, resultGrid, FirstProfileValue(), programState.valueCount))) {
    // The written value and the distance without the accurate value after them,
    // which is the accurate solution at the same distance and time.
    const std::vector<std::string> fields = testing::CsvFields(line.substr(0, line.size() - 1));
    const std::string written = fields.size() == 6 ? fields[3] + "," + fields[4] + "\r" : "";
    if (line.rfind("stream,HEAD AT 1 FOOT (FT),20,", 0) == 0) {
      heads.push_back(written);
      EXPECT_EQ(std::stod(fields[5]), AccurateStreamHead(runParameters, std::stod(fields[3]), 20)) << line;
    }
    if (line.rfind("stream,DISCHARGE PER UNIT LENGTH (SQ.FT./DAY),20,", 0) == 0) {
      EXPECT_DOUBLE_EQ(std::stod(fields[5]),
                       AccurateStreamHead(runParameters, std::stod(fields[3]), 20) * runParameters.transmissivity) << line;
    }
    if (line.rfind("stream,TOTAL DISCHARGE (CUBIC FT./DAY),20,", 0) == 0) {
      total = written;
      EXPECT_EQ(std::stod(fields[5]), AccurateTotalStreamDischarge(runParameters, 20)) << line;
    }
  }
  ASSERT_EQ(heads.size(), 11u);
  EXPECT_EQ(heads[9], "6400,1.063538641411788e-06\r");
  EXPECT_EQ(heads[10], "12800,0\r");
  EXPECT_EQ(total, ",20796.86736713171\r");
}

TEST_F(RunExport, RunWithoutAProfileHasNoPicture) {
  const std::string path = (Drive('A') / "NOPROF.DAT").string();
  WriteBytes(path, TestData("run_file_pit_stream_no_profile.dat"));
  LoadRunFileForExport(path);
  EXPECT_THROW(SingleGraphicPng(), ExportRefused);
}

TEST_F(RunExport, ForeignShortAndMissingFilesAreRefusedAsReadFilesRefusesThem) {
  const std::string whole = TestData("run_file_pit_stream_two_times.dat");
  struct Refused {
    const char* what;
    std::string bytes;
  };
  const Refused cases[] = {
      {"text of another program", "NAME,VALUE\r\nA,1\r\n"},
      {"a run file cut short", whole.substr(0, whole.size() / 2)},
      {"an empty file", ""},
  };
  const std::string path = (Drive('A') / "BAD.DAT").string();
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    try {
      LoadRunFileForExport(path);
      ADD_FAILURE() << "not refused";
    } catch (const ExportRefused& refused) {
      EXPECT_EQ(refused.what(), path + ": " + IllegalDataFileMessage);
    }
  }
  EXPECT_THROW(LoadRunFileForExport((Drive('A') / "NONE.DAT").string()), ExportRefused);
}

TEST_F(RunExport, CommandLineOfTheExport) {
  const ExportRequest csvToStandardOutput = ParseExportArguments({"RUN.DAT", "--csv"});
  EXPECT_EQ(csvToStandardOutput.runFile, "RUN.DAT");
  EXPECT_TRUE(csvToStandardOutput.csv);
  EXPECT_EQ(csvToStandardOutput.csvFile, "");
  const ExportRequest both = ParseExportArguments({"--csv", "out.csv", "--png", "out.png", "RUN.DAT"});
  EXPECT_EQ(both.csvFile, "out.csv");
  EXPECT_EQ(both.pngFile, "out.png");
  EXPECT_EQ(both.runFile, "RUN.DAT");
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {}, {"RUN.DAT"}, {"--csv"}, {"RUN.DAT", "--png"}, {"RUN.DAT", "--csv", "A", "B"}, {"RUN.DAT", "--svg"}}) {
    EXPECT_THROW(ParseExportArguments(wrong), ExportUsageError) << wrong.size();
  }
}

// The map and grid come from the accurate solution unless --method written asks
// for the written method; --method names one of the two and goes with a map.
TEST_F(RunExport, MethodOfTheMapAndGrid) {
  EXPECT_EQ(ParseExportArguments({"RUN.DAT", "--map", "m.png"}).map.method, PlanMethod::Accurate);
  EXPECT_EQ(ParseExportArguments({"RUN.DAT", "--grid", "g.csv", "--method", "written"}).map.method, PlanMethod::Written);
  EXPECT_EQ(ParseExportArguments({"RUN.DAT", "--grid", "g.csv", "--method=written"}).map.method, PlanMethod::Written);
  EXPECT_EQ(ParseExportArguments({"RUN.DAT", "--method=accurate", "--map", "m.png"}).map.method, PlanMethod::Accurate);
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{"RUN.DAT", "--map", "m.png", "--method", "exact"}, "option --method needs accurate or written, not 'exact'"},
      {{"RUN.DAT", "--map", "m.png", "--method"}, "option --method needs accurate or written"},
      {{"RUN.DAT", "--map", "m.png", "--method="}, "option --method needs accurate or written, not ''"},
      {{"RUN.DAT", "--csv", "--method", "written"}, "--time, --extent and --method go with --map FILE or --grid FILE"},
  };
  for (const auto& [arguments, message] : wrong) {
    try {
      ParseExportArguments(arguments);
      ADD_FAILURE() << message;
    } catch (const ExportUsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
}  // namespace moundex
