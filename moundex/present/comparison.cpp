#include "moundex/present/comparison.h"

#include <array>
#include <cmath>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/tables.h"
#include "moundex/present/screen_image_save.h"
#include "moundex/present/single_graphic.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

enum CompareItem { PrintOutResults = 1, DisplayGraphics = 2, ReadAFile = 3, ExitToPreviousMenu = 4 };
constexpr int MostFilesCompared = 3;
constexpr double GroundLineY = 27.4;   // level 20
constexpr double BasinFloorY = 32.88;  // level 24

// A compared file as it was restored: its run and derived quantities, and one
// past its last profile value, found with its own depth and value count.
struct ComparisonRecord {
  RunParameters run;
  ProfilePlotGeometry geometry;
  int profileEnd = 0;
};

// The scales every compared file is drawn with: the largest depth, the smallest
// vertical scale, and the layout of the widest file (the first of equal ones).
struct CommonPictureValues {
  double depthOrThickness = 0;
  double pixelsPerFootY = 1000;
  // Below every extent, so that the first file is taken even when its extent is
  // 0 (a profile up to a boundary); later files must be strictly wider.
  double widestExtent = -1;
  double finalDistance = 0;
  double siteDistance = 0;
  int siteOption = 0;
  double originX = 0;
  double pixelsPerFootX = 10000;
};

void DrawCompareOptions() {
  ClearScreen();
  PrintAt(5, 1, "OPTIONS");
  PrintAt(7, 8, "1) PRINT OUT RESULTS");
  PrintAt(9, 8, "2) DISPLAY GRAPHICS");
  PrintAt(11, 8, "3) READ A FILE");
  PrintAt(13, 8, "4) EXIT TO PREVIOUS MENU");
}

int AskCompareItem() {
  for (;;) {
    MoveCursor(16, 1);
    const double answer = InputNumber("ENTER THE NUMBER OF YOUR CHOICE ", QuestionMark::No, AfterReply::KeepLine);
    if (IsWholeNumberIn(answer, PrintOutResults, ExitToPreviousMenu)) return static_cast<int>(answer);
  }
}

// Each held file as " 1) NAME": the number's trailing blank is stepped back over.
void ListHeldFiles() {
  ClearScreen();
  MoveCursor(3, 1);
  for (int i = 1; i <= programState.fileCount; ++i) {
    PrintNumber(Stream::Screen, i, Separator::None);
    PrintText(Stream::Screen, std::string(1, CursorLeftCharacter), TextEnd::SameLine);
    PrintText(Stream::Screen, ") " + programState.heldRuns[static_cast<std::size_t>(i)].name, TextEnd::EndLine);
  }
}

void ChooseFilesToCompare() {
  ProgramState& s = programState;
  const int most = s.fileCount < MostFilesCompared ? s.fileCount : MostFilesCompared;
  for (;;) {
    ListHeldFiles();
    EndLine(Stream::Screen);
    const double count =
        InputNumber("HOW MANY FILES DO YOU WANT TO COMPARE   MAXIMUM OF THREE FILES ", QuestionMark::No);
    if (IsWholeNumberIn(count, 1, most)) {
      s.compareCount = static_cast<int>(count);
      break;
    }
  }
  for (int n = 1; n <= s.compareCount; ++n) {
    for (;;) {
      PrintText(Stream::Screen, "ENTER THE NUMBER FOR FILE ", TextEnd::SameLine);
      PrintNumber(Stream::Screen, n, Separator::None);
      const double file = InputNumber("", QuestionMark::No);
      if (IsWholeNumberIn(file, 1, s.fileCount)) {
        s.compareFiles[static_cast<std::size_t>(n)] = static_cast<int>(file);
        break;
      }
    }
  }
}

// Files mode with no file held (the first read was stopped) shows the run just
// computed, as the results options do.
void LeaveFilesModeWhenNoneHeld() {
  ProgramState& s = programState;
  if (!s.filesMode || s.fileCount != 0) return;
  s.anotherFileRead = false;
  s.filesMode = false;
  s.selectedFile = 0;
}

void PrintComparedResults() {
  ProgramState& s = programState;
  if (s.compareCount == 0) {
    LeaveFilesModeWhenNoneHeld();
    // The file selected may have been read in this menu after the results
    // options restored the previous one.
    if (s.filesMode) RestoreHeldFile(SelectedFileSlot());
    PrintResults();
    return;
  }
  for (int n = 1; n <= s.compareCount; ++n) {
    const int k = s.compareFiles[static_cast<std::size_t>(n)];
    s.selectedFile = k;
    RestoreHeldFile(k);
    PrintText(Stream::Printer, "FILE NUMBER", TextEnd::SameLine);
    PrintNumber(Stream::Printer, n, Separator::None);
    PrintText(Stream::Printer, "IS " + s.heldRuns[static_cast<std::size_t>(k)].name, TextEnd::EndLine);
    WriteResultsPrintout();
    PrintText(Stream::Printer, std::string(1, PageEjectCharacter), TextEnd::EndLine);
  }
  // One job with every heading and page eject in it: a spooler prints no blank
  // sheet between the files or after them.
  EndPrintout("THE RUNS ARE KEPT. PUT THE PRINTER RIGHT AND CHOOSE 1) PRINT OUT RESULTS AGAIN.");
}

void ReadAnotherRunFile() {
  ProgramState& s = programState;
  if (s.filesMode) {
    NextFileSlot();
    return;
  }
  s.heldRuns[0].start = -HeldRecordValuesOffset;  // the run just computed keeps its values from cell 0
  s.filesMode = true;
  BeginHeldFiles();
  ReadFilesDialog();
}

ComparisonRecord RecordOfRestoredRun(int firstValue) {
  return {runParameters, plotGeometry,
          ProfileBlockEnd(runParameters, plotGeometry, resultGrid, programState.valueCount, firstValue)};
}

void TakeIntoCommonValues(const ComparisonRecord& r, CommonPictureValues& common) {
  const RunParameters& p = r.run;
  const ProfilePlotGeometry& g = r.geometry;
  if (g.pixelsPerFootY < common.pixelsPerFootY) common.pixelsPerFootY = g.pixelsPerFootY;
  if (p.depthOrThickness > common.depthOrThickness) common.depthOrThickness = p.depthOrThickness;
  const double extent = p.siteOption == StreamInVicinity ? p.finalDistance + p.siteDistance : p.finalDistance;
  if (extent > common.widestExtent) {
    common.widestExtent = extent;
    common.finalDistance = p.finalDistance;
    common.siteDistance = p.siteDistance;
    common.siteOption = p.siteOption;
    common.originX = g.originX;
    common.pixelsPerFootX = g.pixelsPerFootX;
  }
}

using ComparisonRecords = std::array<ComparisonRecord, MostFilesCompared + 1>;

void GatherComparedFiles(CommonPictureValues& common, ComparisonRecords& records) {
  ProgramState& s = programState;
  for (int n = 1; n <= s.compareCount; ++n) {
    const int k = s.compareFiles[static_cast<std::size_t>(n)];
    s.selectedFile = k;
    RestoreHeldFile(k);
    ComparisonRecord& record = records[static_cast<std::size_t>(n)];
    record = RecordOfRestoredRun(HeldRunFirstValue(k));
    TakeIntoCommonValues(record, common);
  }
}

// The picture every compared file is drawn in.
struct CommonFrame {
  RunParameters run;
  ProfilePlotGeometry geometry;
};

// The frame of the widest file with the largest depth and the smallest vertical
// scale; its other inputs are those of the last file compared.
CommonFrame DrawCommonFrame(const CommonPictureValues& common, const ComparisonRecord& last) {
  CommonFrame frame{last.run, last.geometry};
  RunParameters& p = frame.run;
  ProfilePlotGeometry& g = frame.geometry;
  p.finalDistance = common.finalDistance;
  p.depthOrThickness = common.depthOrThickness;
  g.pixelsPerFootY = common.pixelsPerFootY;
  g.pixelsPerFootX = common.pixelsPerFootX;
  p.siteDistance = common.siteDistance;
  g.originX = common.originX;
  p.siteOption = common.siteOption;
  DrawProfileFrame(p, g);
  return frame;
}

// A compared file's curves: its own times, distances, angle and site, drawn with
// the frame's scales and from the frame's base level.
RunParameters CurveRun(const ComparisonRecord& r, const CommonFrame& frame) {
  RunParameters run = r.run;
  run.sourceKind = frame.run.sourceKind;
  return run;
}

ProfilePlotGeometry CurveGeometry(const ComparisonRecord& r, const CommonFrame& frame) {
  ProfilePlotGeometry geometry = r.geometry;
  geometry.pixelsPerFootX = frame.geometry.pixelsPerFootX;
  geometry.pixelsPerFootY = frame.geometry.pixelsPerFootY;
  geometry.originX = frame.geometry.originX;
  return geometry;
}

// File n's basin in its colour, with the ground line over it kept green.
void DrawComparedBasin(const ComparisonRecord& r, const CommonFrame& frame, int colour) {
  const ProfilePlotGeometry& g = frame.geometry;
  const double halfWidth = r.geometry.basinHalfExtent * g.pixelsPerFootX;
  const auto left = static_cast<float>(g.originX - halfWidth);
  const auto right = static_cast<float>(g.originX + halfWidth);
  DrawBox(left, static_cast<float>(GroundLineY), right, static_cast<float>(BasinFloorY), colour);
  DrawLine(left, static_cast<float>(GroundLineY), right, static_cast<float>(GroundLineY));
}

void DrawComparedCurves(const ComparisonRecords& records, const CommonFrame& frame) {
  ProgramState& s = programState;
  // A fresh picture: the titles start on the first caption row again, also when
  // the picture is drawn again after a failed save.
  s.titleLine = 0;
  for (int n = 1; n <= s.compareCount; ++n) {
    const ComparisonRecord& r = records[static_cast<std::size_t>(n)];
    const int k = s.compareFiles[static_cast<std::size_t>(n)];
    s.selectedFile = k;
    s.plotColour = n;
    ++s.titleLine;
    // The title's anchor, kept whether or not the title fitted.
    const GraphicsLabel title = PlotStoredRun(CurveRun(r, frame), CurveGeometry(r, frame), HeldRunFirstValue(k),
                                              r.profileEnd, StoredRunPicture::Comparison, s.titleLine);
    const double titleX = title.x;
    const double titleY = title.y;
    DrawComparedBasin(r, frame, n);
    DrawLine(1, static_cast<float>(titleY + 20), static_cast<float>(titleX - 11), static_cast<float>(titleY + 20), n);
  }
}

}  // namespace

void DrawChosenPicture() {
  ProgramState& s = programState;
  if (!s.filesMode || s.fileCount == 0) {
    s.plotColour = 3;
    s.anotherFileRead = false;
    s.filesMode = false;
    s.selectedFile = 0;
    ShowSingleGraphic(PictureRequest::ForComparison);
    return;
  }
  if (s.compareCount == 0) {
    s.selectedFile = 1;
    s.plotColour = 3;
    RestoreHeldFile(1);
    ShowSingleGraphic(PictureRequest::ForComparison);
    return;
  }
  CommonPictureValues common;
  ComparisonRecords records;
  GatherComparedFiles(common, records);
  const CommonFrame frame = DrawCommonFrame(common, records[static_cast<std::size_t>(s.compareCount)]);
  DrawComparedCurves(records, frame);
}

void ShowComparison() {
  ProgramState& s = programState;
  s.saveAnswer = AskSaveAnswer(SaveQuestionRepeat::AfterItself);
  const bool save = s.saveAnswer == "Y";
  bool gaveUp = false;
  if (save) {
    SetImageErrorHandling(ImageErrorHandling::Full);
    gaveUp = !AskImageFileName();
  }
  while (!gaveUp) {
    try {
      DrawChosenPicture();
      if (save) SaveScreenImage(s.driveLetter + s.fileBaseName + ".PIC");
      break;
    } catch (const ImageSaveRestart& restart) {
      using C = ImageErrorContinuation;
      if (restart.continuation == C::AskNameAgain) gaveUp = !AskImageFileNameAt(restart.nameRow);
      if (restart.continuation == C::AskDriveAgain) gaveUp = !AskImageFileName();
      if (restart.continuation == C::GiveUp) gaveUp = true;
    }
  }
  if (save) SetImageErrorHandling(ImageErrorHandling::Off);
  // Given up at a disk error: the comparison menu comes back at once.
  if (gaveUp) return;
  MoveCursor(22, 1);
  InputText(EndOfRunLabel, QuestionMark::No, AfterReply::KeepLine);
}

ResultsReturn CompareMenu() {
  ProgramState& s = programState;
  for (;;) {
    DrawCompareOptions();
    const int item = AskCompareItem();
    if (item == ReadAFile) {
      ReadAnotherRunFile();
      continue;
    }
    if (item == ExitToPreviousMenu) {
      ClearScreen();
      return ResultsReturn::AtOnce;
    }
    if (s.anotherFileRead && s.fileCount > 1) ChooseFilesToCompare();
    if (item == PrintOutResults)
      PrintComparedResults();
    else
      ShowComparison();
  }
}

}  // namespace moundex
