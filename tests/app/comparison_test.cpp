// The multiple graphic display: its menu and questions, the printout of several
// held runs, and the comparison picture with its common scales, colours, titles,
// basin boxes and legend lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "golden_page.h"
#include "graphics_fixture.h"
#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/comparison.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/single_graphic.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/value_store.h"
#include "moundex/present/live_run.h"
#include "moundex/solutions/run_computation.h"
#include "held_runs.h"
#include "run_setup.h"
#include "test_files.h"

namespace moundex::testing {
namespace {

// Fixture of the comparison tests. A test computes run records, puts them into the value store
// with Hold, chooses files by number with CompareFiles, and calls ShowWithoutSave; it then reads
// the page that was left. The steps share the program-wide store, geometry, parameters and program
// state, so their order matters.
class Comparison : public RunTest {
 protected:
  // Computing a run also leaves its derived quantities in plotGeometry, which the frame test reads
  // directly after the call.
  RunFileRecord ComputedRun(
      int source, int site, const AdjustRun& adjust = [](RunParameters&) {}) {
    return ComputedRunRecord(*session_.display, source, site, adjust);
  }
  static void Hold(const std::vector<HeldRun>& runs) { HoldRuns(runs); }
  static void CompareFiles(std::initializer_list<int> files) { CompareHeldFiles(files); }

  // Item 2 without a save, up to its pause; true when it waited there.
  bool ShowWithoutSave() {
    // The one key answers the save question without an Enter. No key is left for the pause, so
    // InputEnded is the expected way out, and the text of row 22 tells the pause from input that
    // ran out at some earlier question.
    session_.display->Type("n");
    try {
      ShowComparison();
    } catch (const InputEnded&) {
      return TrimmedRow(22) == "PRESS <ENTER> TO CONTINUE";
    }
    // Reached when ShowComparison came back without waiting for a key, which the callers treat as
    // a failure.
    return false;
  }

  // The geometry a held file's own parameters give.
  static ProfilePlotGeometry GeometryOfHeldFile(int k) {
    // Restoring a file replaces the program-wide parameters and geometry; the caller gets a copy
    // that later runs and pictures do not change.
    RestoreHeldFile(k);
    return plotGeometry;
  }
};

void ThreeTimes(RunParameters& p) { ThreeOutputTimes(p); }

// The adjustment captures its numbers by value because it is called after this function has
// returned. The output times are set first, then depth and rate on top of them.
AdjustRun Depth(double depth, double rechargeRate = 6) {
  return [depth, rechargeRate](RunParameters& p) {
    ThreeTimes(p);
    p.depthOrThickness = depth;
    p.rechargeRate = rechargeRate;
  };
}

std::vector<int> RowsWithColour(int colour) {
  std::vector<int> rows;
  for (int y = 0; y < PageHeight; ++y)
    for (int x = 0; x < PageWidth; ++x)
      if (PixelAt(x, y) == colour) {
        // Leaving the inner loop here enters each row once, in ascending order, so that a result
        // of {264} means the colour stands on that single row of the page.
        rows.push_back(y);
        break;
      }
  return rows;
}

// The files differ in depth and recharge rate, so each would have its own vertical scale. The
// picture must use the smallest of them, that of the 30 ft file: 190.43 / 30, about 6.348 pixels
// per foot.
TEST_F(Comparison, ThreeDepthsShareTheDeepestFrameAndTheSmallestScale) {
  const std::vector<HeldRun> runs = {{"DEPTH20", ComputedRun(RechargePit, NoStream, Depth(20, 9))},
                                     {"DEPTH25", ComputedRun(RechargePit, NoStream, Depth(25, 6))},
                                     {"DEPTH30", ComputedRun(RechargePit, NoStream, Depth(30, 3))}};
  Hold(runs);
  // Kept as a copy before the comparison is drawn, since drawing sets plotGeometry again.
  const double deepestScale = GeometryOfHeldFile(3).pixelsPerFootY;
  EXPECT_NEAR(deepestScale, 190.43 / 30, 1e-5);
  CompareFiles({1, 2, 3});
  ASSERT_TRUE(ShowWithoutSave());

  EXPECT_DOUBLE_EQ(plotGeometry.pixelsPerFootY, deepestScale);
  EXPECT_EQ(TextAt(2, 1, 4), " 30 ") << "the frame shows the largest depth";
  EXPECT_EQ(TextAt(9, 1, 4), " 15 ");
  // Titles centred on x = 278, one row each, in the order compared.
  const std::string title = "DEPTH20 AT 5 TO 15 BY 5 DAYS";
  // The title has 28 characters, so its anchor is 278 - 6 * 28 = 110 and the integer division
  // gives column 13. The three titles are equally long, so one column serves them all.
  const int column = (278 - 6 * static_cast<int>(title.size())) / 8;
  EXPECT_EQ(TextAt(19, column, static_cast<int>(title.size())), title);
  EXPECT_EQ(TextAt(20, column, static_cast<int>(title.size())), "DEPTH25 AT 5 TO 15 BY 5 DAYS");
  EXPECT_EQ(TextAt(21, column, static_cast<int>(title.size())), "DEPTH30 AT 5 TO 15 BY 5 DAYS");
  // The counter stands at the number of titles written, one for each file compared.
  EXPECT_EQ(programState.titleLine, 3);

  // Legend lines in each file's colour on its title's row, from x = 1 to 11
  // pixels left of the title's anchor.
  const int anchor = 278 - 6 * static_cast<int>(title.size());
  // With the anchor at 110 a line covers x = 1 to 99; the dark pixels at 0 and 100 pin down both
  // ends. The rows are 11 pixels apart, one for each title.
  for (const auto& [colour, y] : {std::pair{1, 264}, std::pair{2, 275}, std::pair{3, 286}}) {
    EXPECT_EQ(PixelAt(0, y), 0) << "colour " << colour;
    EXPECT_EQ(PixelAt(1, y), colour) << "colour " << colour;
    EXPECT_EQ(PixelAt(anchor - 11, y), colour) << "colour " << colour;
    EXPECT_EQ(PixelAt(anchor - 10, y), 0) << "colour " << colour;
  }
  // The equal basins: the last box drawn is the one seen, the ground line over
  // it stays green.
  const int left = static_cast<int>(std::nearbyint(278 - 100 * plotGeometry.pixelsPerFootX));
  EXPECT_EQ(PixelAt(left, 30), 3);
  EXPECT_EQ(PixelAt(left + 5, 33), 3);
  EXPECT_EQ(PixelAt(left + 5, 27), ForegroundColour);
  ExpectPageMatchesReference("comparison_three_depths");
}

// Pixels of the curve area (between the ground line and the water table, left of
// the right-hand ticks) in this colour.
std::vector<int> CurvePixels(const std::uint8_t* pixels, int colour) {
  // Positions are y * PageWidth + x, collected row by row and so in ascending order. Two results
  // can therefore be compared directly or given to std::includes, which needs sorted ranges.
  std::vector<int> found;
  for (int y = 40; y < 210; ++y)
    for (int x = 9; x < 550; ++x)
      if (pixels[y * PageWidth + x] == colour) found.push_back(y * PageWidth + x);
  return found;
}

// The deep file's curves are taken alone in colour 1, then the shallow file is drawn third in
// colour 3 over them. Equal positions in the two colours show that the scale came from the deepest
// file and not from the one being drawn.
TEST_F(Comparison, EveryFileIsDrawnToTheCommonScale) {
  // The mound does not depend on the depth: the same run held at depths 30 and
  // 20, drawn to the common scale, gives the same curves, so the shallow file
  // drawn last covers the deep one exactly.
  const std::vector<HeldRun> runs = {{"DEEP", ComputedRun(RechargePit, NoStream, Depth(30))},
                                     {"SHALLOW", ComputedRun(RechargePit, NoStream, Depth(20))}};
  Hold(runs);
  CompareFiles({1});
  ASSERT_TRUE(ShowWithoutSave());
  const std::vector<int> deepAlone = CurvePixels(Page().pixels.data(), 1);
  CompareFiles({2});
  ASSERT_TRUE(ShowWithoutSave());
  // Without this difference the equality below would prove nothing, as the shallow file's own
  // scale would give the same curves.
  EXPECT_NE(CurvePixels(Page().pixels.data(), 1), deepAlone) << "alone, the shallow file has its own scale";
  CompareFiles({1, 1, 2});  // the shallow file third, in colour 3
  ASSERT_TRUE(ShowWithoutSave());
  // A lower bound on the curve's size, so that two empty lists cannot pass as equal curves.
  EXPECT_GT(deepAlone.size(), 200u);
  EXPECT_EQ(CurvePixels(Page().pixels.data(), 3), deepAlone);
  EXPECT_TRUE(CurvePixels(Page().pixels.data(), 1).empty());
}

// Widths are 600 ft for STREAM (400 + 200), 500 for PLAIN and 500 for STREAM300 (300 + 200). Files
// 1 and 2 give the stream frame in either order; files 2 and 3 tie, so whichever is named first
// gives the frame.
TEST_F(Comparison, TheWidestFileGivesTheFrameAndTheFirstOfEqualOnesWins) {
  const auto finalDistance = [](double fd) { return [fd](RunParameters& p) { p.finalDistance = fd; }; };
  const RunFileRecord stream = ComputedRun(RechargePit, StreamInVicinity);  // 400 + 200
  // Copied at once, because the next computed run overwrites plotGeometry.
  const ProfilePlotGeometry streamLayout = plotGeometry;
  const RunFileRecord plain500 = ComputedRun(RechargePit, NoStream, finalDistance(500));
  const RunFileRecord stream300 = ComputedRun(RechargePit, StreamInVicinity, finalDistance(300));  // 500
  const double stream300OriginX = plotGeometry.originX;
  const double plainOriginX = 278;
  struct Case {
    std::vector<int> files;
    bool streamFrame;
    double originX;
  };
  for (const Case& c : {Case{{1, 2}, true, streamLayout.originX}, Case{{2, 1}, true, streamLayout.originX},
                        Case{{2, 3}, false, plainOriginX}, Case{{3, 2}, true, stream300OriginX}}) {
    // The files are held afresh for each case, so that a case does not start from what the picture
    // before it left behind.
    Hold({{"STREAM", stream}, {"PLAIN", plain500}, {"STREAM300", stream300}});
    programState.compareCount = static_cast<int>(c.files.size());
    // compareFiles counts from 1: the case {3, 2} puts 3 at index 1 and 2 at index 2.
    for (std::size_t n = 0; n < c.files.size(); ++n) programState.compareFiles[n + 1] = c.files[n];
    ASSERT_TRUE(ShowWithoutSave());
    const std::string label = "files " + std::to_string(c.files[0]) + "," + std::to_string(c.files[1]);
    // The comparison of two truth values also checks that the letter is absent when the plain file
    // gives the frame.
    EXPECT_EQ(TextAt(13, 69, 1) == "S", c.streamFrame) << label << ": STREAM down column 69";
    // The frame's vertical line through the origin, and its first distance tick
    // right of it, show the layout the frame was drawn with.
    const auto lineThroughOrigin = [](double originX) {
      const int x = static_cast<int>(std::nearbyint(originX));
      int lit = 0;
      for (int y = 40; y <= 200; ++y) lit += PixelAt(x, y) != 0;
      // Rows 40 to 200 inclusive are 161 pixels, and all must be lit: a curve that merely crosses
      // the column does not count as the frame's line.
      return lit == 161;
    };
    EXPECT_TRUE(lineThroughOrigin(c.originX)) << label;
    // The plain frame's origin must carry a line exactly when the plain frame was chosen, which
    // rules out a picture with both layouts drawn.
    EXPECT_EQ(lineThroughOrigin(plainOriginX), !c.streamFrame) << label;
    if (c.streamFrame && c.files == std::vector<int>{1, 2}) {
      const double firstTick = streamLayout.originX + 100 * streamLayout.pixelsPerFootX;
      EXPECT_EQ(PixelAt(static_cast<int>(std::nearbyint(firstTick)), 214), ForegroundColour) << label;
      EXPECT_EQ(TextAt(18, 69, 3), "200") << label << ": the stream's distance";
    }
  }
}

// A choice may name one held file more than once. Each mention gets its own colour, title and
// legend line, while the curves coincide and the later colour covers the earlier.
TEST_F(Comparison, TheSameFileTwiceIsDrawnInTwoColoursTheSecondOverTheFirst) {
  Hold({{"TWICE", ComputedRun(RechargePit, NoStream, ThreeTimes)}});
  programState.fileCount = 1;
  CompareFiles({1, 1});
  ASSERT_TRUE(ShowWithoutSave());
  EXPECT_EQ(RowsWithColour(1), std::vector<int>{264}) << "only the first legend line keeps colour 1";
  const std::string title = "TWICE AT 5 TO 15 BY 5 DAYS";
  const int column = (278 - 6 * static_cast<int>(title.size())) / 8;
  EXPECT_EQ(TextAt(19, column, static_cast<int>(title.size())), title);
  EXPECT_EQ(TextAt(20, column, static_cast<int>(title.size())), title);
  EXPECT_GT(CountPixels(2), 0);
}

// With no files chosen the display falls back to file 1 in the single picture's colour 3. The
// second file has another site option, so the last check can tell which file's parameters were
// restored.
TEST_F(Comparison, HeldFilesWithoutAChoiceShowFileOneAloneInCyan) {
  Hold({{"FIRST", ComputedRun(RechargePit, NoStream, ThreeTimes)},
        {"SECOND", ComputedRun(RechargePit, ImpermeableBoundary)}});
  programState.compareCount = 0;
  ASSERT_TRUE(ShowWithoutSave());
  EXPECT_EQ(programState.selectedFile, 1);
  // This title has 26 characters: 278 - 156 = 122, which gives column 15.
  const std::string title = "FIRST AT 5 TO 15 BY 5 DAYS";
  EXPECT_EQ(TextAt(18, (278 - 6 * static_cast<int>(title.size())) / 8, static_cast<int>(title.size())), title);
  EXPECT_EQ(CountPixels(1), 0);
  EXPECT_GT(CountPixels(3), 0);
  EXPECT_EQ(runParameters.siteOption, NoStream) << "file 1's parameters are restored";
}

// Both ways of having nothing held end in the single display of the computed run: files mode off,
// and files mode on with a file count of 0, which the display must switch off again.
TEST_F(Comparison, WithNothingHeldTheRunJustComputedIsShown) {
  ComputedRun(RechargePit, ImpermeableBoundary, ThreeTimes);
  ASSERT_TRUE(ShowWithoutSave());
  EXPECT_EQ(TextAt(19, 32, 8), "MOUND AT");
  EXPECT_FALSE(programState.filesMode);
  EXPECT_GT(CountPixels(3), 0);
  ExpectPageMatchesReference("single_run_boundary");

  // Files mode after a first read that was stopped: still the computed run.
  ComputedRun(RechargePit, NoStream);
  programState.filesMode = true;
  programState.fileCount = 0;
  ASSERT_TRUE(ShowWithoutSave());
  EXPECT_EQ(TextAt(19, 32, 8), "MOUND AT");
  EXPECT_FALSE(programState.filesMode);
  EXPECT_EQ(programState.selectedFile, 0);
}

// The same record is drawn twice, alone by the single display and then as a comparison of one
// file. The comparison must contain all of the single picture's curve pixels and more, as it also
// draws the value that ended the run.
TEST_F(Comparison, ARunThatReachedTheSurfaceIsDrawnToItsLastStoredValue) {
  // Depth 10 ft: the mound passes the surface at the centre at 10 days, where the
  // run stored that value and stopped.
  const auto shallow = [](RunParameters& p) {
    ThreeTimes(p);
    p.depthOrThickness = 10;
  };
  // The second file is there to occupy the cells directly behind the first one's values, which are
  // overwritten further down.
  Hold({{"SURFACE", ComputedRun(RechargePit, NoStream, shallow)}, {"NEXT", ComputedRun(RechargePit, NoStream)}});
  programState.anotherFileRead = false;
  programState.compareCount = 0;
  ASSERT_TRUE(ShowWithoutSave());  // held file 1 alone, as the single display draws it
  EXPECT_EQ(TrimmedRow(3), "THE MOUND HAS REACHED THE SURFACE BY 10 DAYS");
  const std::vector<int> alone = CurvePixels(Page().pixels.data(), 3);

  CompareHeldFiles({1});
  ASSERT_TRUE(ShowWithoutSave());
  const std::vector<int> compared = CurvePixels(Page().pixels.data(), 1);
  // The two pictures use different colours, 3 and 1, so it is the positions that are compared.
  EXPECT_TRUE(std::includes(compared.begin(), compared.end(), alone.begin(), alone.end()));
  EXPECT_GT(compared.size(), alone.size()) << "the value above the surface is drawn too";
  EXPECT_EQ(TrimmedRow(3), "") << "no surface message under a comparison";

  // Nothing after the last stored value is drawn: the next record's cells do not
  // change the picture.
  const std::vector<std::uint8_t> before(Page().pixels.begin(), Page().pixels.end());
  // Starts at the beginning of the second record, HeldRecordValuesOffset cells before its first
  // value, and runs over its first five values. The cells get 0, 7.5 or 15 in turn, heights that
  // would show if the curve ran on. The second file is unusable afterwards, but just file 1 is
  // compared.
  for (int i = HeldRunFirstValue(2) - HeldRecordValuesOffset; i < HeldRunFirstValue(2) + 5; ++i) {
    resultGrid.values[static_cast<std::size_t>(i)] = 7.5 * (i % 3);
  }
  ASSERT_TRUE(ShowWithoutSave());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Page().pixels.begin()));
}

// Each drawing must start its titles from the first title row again; a line counter carried over
// from the picture before would move them down the page.
TEST_F(Comparison, APictureDrawnAgainKeepsItsTitles) {
  Hold({{"ONE", ComputedRun(RechargePit, NoStream)}, {"TWO", ComputedRun(RechargePit, NoStream, Depth(30))}});
  CompareFiles({1, 2});
  ASSERT_TRUE(ShowWithoutSave());
  // A copy, since the second picture is drawn into the same page.
  const std::vector<std::uint8_t> first(Page().pixels.begin(), Page().pixels.end());
  ASSERT_TRUE(ShowWithoutSave());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), Page().pixels.begin()));
  EXPECT_NE(TrimmedRow(20).find("TWO AT"), std::string::npos);
}

// Fixture for the menu itself: a test types all answers in advance and then reads the page, the
// printer or the program state at the point where the keys ran out.
class CompareMenuSession : public Comparison {
 protected:
  // Runs the menu on the keys; true when it returned by itself.
  bool MenuWith(const std::string& keys) {
    // False means that the menu, a question or a pause was still waiting when the keys ran out.
    // The page then shows what it was waiting for, and `returned` keeps its earlier value.
    session_.display->Type(keys);
    try {
      returned = CompareMenu();
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  // Three files that print differently, held as 1 PLAIN, 2 WALL and 3 WELL, so that a wrong number
  // or order shows in the output.
  void HoldThree() {
    const RunFileRecord noStream = ComputedRun(RechargePit, NoStream);
    const RunFileRecord boundary = ComputedRun(RechargePit, ImpermeableBoundary, ThreeTimes);
    const RunFileRecord well = ComputedRun(DischargeWell, NoStream);
    Hold({{"PLAIN", noStream}, {"WALL", boundary}, {"WELL", well}});
  }
  ResultsReturn returned = ResultsReturn::AfterPause;
  // The text PrintResults gives for one file, by itself. The printer's output is emptied before
  // and after, so neither earlier jobs nor this one mix with what a test examines next; the
  // selected file and the restored parameters stay changed.
  std::string PrintoutOfHeldFile(int k) {
    session_.printer->output.clear();
    programState.selectedFile = k;
    RestoreHeldFile(k);
    PrintResults();
    std::string printed = session_.printer->output;
    session_.printer->output.clear();
    return printed;
  }
};

// 0, 5, 1.5 and an empty line are refused, then 4 leaves the menu. `returned` starts as
// AfterPause, so AtOnce must have come from the menu.
TEST_F(CompareMenuSession, MenuRefusesAnswersInPlaceAndItemFourReturnsWithoutPause) {
  HoldThree();
  EXPECT_TRUE(MenuWith("0\n5\n1.5\n\n4\n"));
  EXPECT_EQ(returned, ResultsReturn::AtOnce);
  for (int row = 1; row <= PageRows; ++row) EXPECT_EQ(TrimmedRow(row), "") << "row " << row;
  EXPECT_TRUE(session_.display->keys.empty());

  // With no keys the menu draws itself and stops at its question, which leaves its full text on
  // the page.
  MenuWith("");
  EXPECT_EQ(TrimmedRow(5), "OPTIONS");
  EXPECT_EQ(TrimmedRow(7), "       1) PRINT OUT RESULTS");
  EXPECT_EQ(TrimmedRow(9), "       2) DISPLAY GRAPHICS");
  EXPECT_EQ(TrimmedRow(11), "       3) READ A FILE");
  EXPECT_EQ(TrimmedRow(13), "       4) EXIT TO PREVIOUS MENU");
  EXPECT_EQ(TrimmedRow(16), "ENTER THE NUMBER OF YOUR CHOICE");
}

// After item 1, counts 4, 0 and 2.5 are refused and 2 is taken; then 4 and 0 are refused as the
// first file, 3 is taken for it and 1 for the second. The menu returns after printing and runs out
// of keys.
TEST_F(CompareMenuSession, FileCountAndFileNumbersAreAskedUntilAccepted) {
  HoldThree();
  // Counts 4 (too many), 0 and 2.5 draw the list again; file numbers 4 and 0 are
  // asked again on the next line.
  EXPECT_FALSE(MenuWith("1\n4\n0\n2.5\n2\n4\n0\n3\n1\n"));
  EXPECT_EQ(programState.compareCount, 2);
  EXPECT_EQ(programState.compareFiles[1], 3);
  EXPECT_EQ(programState.compareFiles[2], 1);
  EXPECT_EQ(programState.selectedFile, 1) << "left at the last file printed";

  // The keys end before the second file is named, so the page keeps the questions: the refused 9
  // stays on row 8 and the repeated question stands on row 9.
  MenuWith("1\n2\n9\n3\n");
  EXPECT_EQ(TrimmedRow(3), " 1) PLAIN");
  EXPECT_EQ(TrimmedRow(4), " 2) WALL");
  EXPECT_EQ(TrimmedRow(5), " 3) WELL");
  EXPECT_EQ(TrimmedRow(7), "HOW MANY FILES DO YOU WANT TO COMPARE   MAXIMUM OF THREE FILES 2");
  EXPECT_EQ(TrimmedRow(8), "ENTER THE NUMBER FOR FILE  1 9");
  EXPECT_EQ(TrimmedRow(9), "ENTER THE NUMBER FOR FILE  1 3");
  EXPECT_EQ(TrimmedRow(10), "ENTER THE NUMBER FOR FILE  2");
}

TEST_F(CompareMenuSession, ChoiceIsAskedOnlyAfterAnotherFileWasRead) {
  HoldThree();
  programState.anotherFileRead = false;
  CompareHeldFiles({2});
  MenuWith("1\n");
  EXPECT_EQ(TrimmedRow(16), "ENTER THE NUMBER OF YOUR CHOICE") << "no list: printed and back at the menu";
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // printout begins. Held file 2 is numbered 1 because the number is its place in the comparison.
  EXPECT_EQ(session_.printer->output.rfind("FILE NUMBER 1 IS WALL\n", 0), 0u) << "the choice made earlier stays";
}

// The expected text is put together from single printouts, each under a heading and followed by a
// page eject, in the order the keys choose: 2, 3, 1.
TEST_F(CompareMenuSession, PrintoutOfThreeFilesOneAfterAnother) {
  HoldThree();
  std::string expected;
  const char* names[] = {"", "PLAIN", "WALL", "WELL"};
  int n = 0;
  for (const int k : {2, 3, 1}) {
    expected += "FILE NUMBER " + std::to_string(++n) + " IS " + names[k] + "\n" + PrintoutOfHeldFile(k) + "\f\n";
  }
  // Building the expected text restored files and changed the selected one, so the files are held
  // again before the menu runs.
  HoldThree();
  // The single printouts may have ended jobs of their own, so the check counts from here.
  const int jobsBefore = session_.printer->jobsEnded;
  EXPECT_FALSE(MenuWith("1\n3\n2\n3\n1\n"));
  EXPECT_EQ(session_.printer->jobsEnded, jobsBefore + 1) << "one job, its last page eject inside";
  EXPECT_EQ(session_.printer->output, expected);
  ExpectMatchesReference("compare_printout_three_files.txt", session_.printer->output);
  EXPECT_EQ(programState.selectedFile, 1);
  EXPECT_EQ(runParameters.siteOption, NoStream) << "the last file printed is restored";
}

// Three failures are prepared but one may be used up: a remainder of 2 shows that printing stopped
// after the first failed job. The first half leaves the message on the page, the second adds the
// Enter that dismisses it.
TEST_F(CompareMenuSession, FailedPrintoutOfThreeFilesStopsAtTheFirstWithOneMessage) {
  HoldThree();
  session_.printer->failingJobs = 3;
  EXPECT_FALSE(MenuWith("1\n3\n2\n3\n1\n"));
  EXPECT_EQ(TrimmedRow(3), "THE PRINTOUT FAILED; NOTHING OF IT WAS PRINTED.");
  EXPECT_EQ(TrimmedRow(5), "PRINTER: the test printer");
  EXPECT_EQ(TrimmedRow(8), "THE RUNS ARE KEPT. PUT THE PRINTER RIGHT AND CHOOSE 1) PRINT OUT RESULTS AGAIN.");
  // One Enter and the menu is back: the other two files were not tried.
  HoldThree();
  session_.printer->failingJobs = 3;
  EXPECT_FALSE(MenuWith("1\n3\n2\n3\n1\n\n"));
  EXPECT_EQ(TrimmedRow(5), "OPTIONS");
  EXPECT_EQ(session_.printer->failingJobs, 2);
  EXPECT_EQ(session_.printer->output, "");
}

// The selected file decides, not the parameters that happen to be in place: file 1 is restored
// while file 2 stays selected, and the output must be file 2's alone, without a comparison
// heading.
TEST_F(CompareMenuSession, PrintoutWithoutAChoiceIsTheSelectedRun) {
  HoldThree();
  programState.anotherFileRead = false;
  programState.selectedFile = 2;
  const std::string wall = PrintoutOfHeldFile(2);
  RestoreHeldFile(1);  // as if the results options had restored another file
  MenuWith("1\n");
  EXPECT_EQ(session_.printer->output, wall);
}

TEST_F(CompareMenuSession, ItemTwoPausesAndComesBackToTheMenu) {
  HoldThree();
  CompareHeldFiles({1, 3});
  programState.anotherFileRead = false;
  // The n answers the save question by itself, the line end after it releases the pause, and 4
  // then leaves the menu. All keys being used up shows that no further question was asked.
  EXPECT_TRUE(MenuWith("2\nn\n4\n"));
  EXPECT_EQ(programState.titleLine, 2);
  EXPECT_TRUE(session_.display->keys.empty());
}

}  // namespace
}  // namespace moundex::testing
