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
constexpr double GroundLineY = 27.4;    // level 20
constexpr double BasinFloorY = 32.88;   // level 24

// What a compared file needs for its curves once the frame has been drawn with
// the common scales: its own times, distances, angle and site.
struct ComparisonRecord {
  double finalDistance = 0;
  double distanceIncrement = 0;
  double angle = 0;
  double siteDistance = 0;
  double beginningTime = 0;
  double finalTime = 0;
  double timeIncrement = 0;
  double periodEnd = 0;
  int siteOption = 0;
  int valueCount = 0;
  long long firstTimeIndex = 0;
  long long lastTimeIndex = 0;
  int firstDistanceIndex = 0;
  long long lastDistanceIndex = 0;
  double cosAngle = 0;
  double angleRadians = 0;
  double basinHalfExtent = 0;
  // Whether the file stored a profile, and one past its last profile value: the
  // file's own, where the other records would take the last file's.
  std::string calculateMoundProfile;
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

bool IsWholeNumberIn(double number, int low, int high) {
  return number >= low && number <= high && number == std::floor(number);
}

void PrintAt(int row, int column, const char* text) {
  MoveCursor(row, column);
  PrintText(Stream::Screen, text, false);
}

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
    const double answer = InputNumber("ENTER THE NUMBER OF YOUR CHOICE ", false, true);
    if (IsWholeNumberIn(answer, PrintOutResults, ExitToPreviousMenu)) return static_cast<int>(answer);
  }
}

// Each held file as " 1) NAME": the number's trailing blank is stepped back over.
void ListHeldFiles() {
  ClearScreen();
  MoveCursor(3, 1);
  for (int i = 1; i <= programState.fileCount; ++i) {
    PrintNumber(Stream::Screen, i, Separator::None);
    PrintText(Stream::Screen, std::string(1, CursorLeftCharacter), false);
    PrintText(Stream::Screen, ") " + programState.heldRuns[static_cast<std::size_t>(i)].name, true);
  }
}

void ChooseFilesToCompare() {
  ProgramState& s = programState;
  const int most = s.fileCount < MostFilesCompared ? s.fileCount : MostFilesCompared;
  for (;;) {
    ListHeldFiles();
    EndLine(Stream::Screen);
    const double count = InputNumber("HOW MANY FILES DO YOU WANT TO COMPARE   MAXIMUM OF THREE FILES ", false);
    if (IsWholeNumberIn(count, 1, most)) {
      s.compareCount = static_cast<int>(count);
      break;
    }
  }
  for (int n = 1; n <= s.compareCount; ++n) {
    for (;;) {
      PrintText(Stream::Screen, "ENTER THE NUMBER FOR FILE ", false);
      PrintNumber(Stream::Screen, n, Separator::None);
      const double file = InputNumber("", false);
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
    PrintText(Stream::Printer, "FILE NUMBER", false);
    PrintNumber(Stream::Printer, n, Separator::None);
    PrintText(Stream::Printer, "IS " + s.heldRuns[static_cast<std::size_t>(k)].name, true);
    WriteResultsPrintout();
    PrintText(Stream::Printer, std::string(1, PageEjectCharacter), true);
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
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
  ComparisonRecord r;
  r.finalDistance = p.finalDistance;
  r.distanceIncrement = p.distanceIncrement;
  r.angle = p.angle;
  r.siteDistance = p.siteDistance;
  r.beginningTime = p.beginningTime;
  r.finalTime = p.finalTime;
  r.timeIncrement = p.timeIncrement;
  r.periodEnd = p.periodEnd;
  r.siteOption = p.siteOption;
  r.valueCount = programState.valueCount;
  r.firstTimeIndex = g.firstTimeIndex;
  r.lastTimeIndex = g.lastTimeIndex;
  r.firstDistanceIndex = g.firstDistanceIndex;
  r.lastDistanceIndex = g.lastDistanceIndex;
  r.cosAngle = g.cosAngle;
  r.angleRadians = g.angleRadians;
  r.basinHalfExtent = g.basinHalfExtent;
  r.calculateMoundProfile = p.calculateMoundProfile;
  // Found with the file's own depth and value count, which the common picture
  // values replace before the curves are drawn.
  r.profileEnd = ProfileBlockEnd(p, g, resultGrid, programState.valueCount, firstValue);
  return r;
}

void RestoreFromRecord(const ComparisonRecord& r) {
  RunParameters& p = runParameters;
  ProfilePlotGeometry& g = plotGeometry;
  p.periodEnd = r.periodEnd;
  p.timeIncrement = r.timeIncrement;
  p.beginningTime = r.beginningTime;
  p.finalTime = r.finalTime;
  p.finalDistance = r.finalDistance;
  p.siteOption = r.siteOption;
  g.firstTimeIndex = r.firstTimeIndex;
  g.lastTimeIndex = r.lastTimeIndex;
  p.distanceIncrement = r.distanceIncrement;
  p.angle = r.angle;
  g.angleRadians = r.angleRadians;
  g.firstDistanceIndex = r.firstDistanceIndex;
  g.lastDistanceIndex = r.lastDistanceIndex;
  g.cosAngle = r.cosAngle;
  programState.valueCount = r.valueCount;
  p.siteDistance = r.siteDistance;
  p.calculateMoundProfile = r.calculateMoundProfile;
}

void TakeIntoCommonValues(CommonPictureValues& common) {
  const RunParameters& p = runParameters;
  const ProfilePlotGeometry& g = plotGeometry;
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
    TakeIntoCommonValues(common);
    records[static_cast<std::size_t>(n)] = RecordOfRestoredRun(HeldRunFirstValue(k));
  }
}

// The frame of the widest file with the largest depth and the smallest vertical
// scale; its other inputs are those of the last file restored.
void DrawCommonFrame(const CommonPictureValues& common) {
  RunParameters& p = runParameters;
  ProfilePlotGeometry& g = plotGeometry;
  p.finalDistance = common.finalDistance;
  p.depthOrThickness = common.depthOrThickness;
  g.pixelsPerFootY = common.pixelsPerFootY;
  g.pixelsPerFootX = common.pixelsPerFootX;
  p.siteDistance = common.siteDistance;
  g.originX = common.originX;
  p.siteOption = common.siteOption;
  DrawProfileFrame();
}

// File n's basin in its colour, with the ground line over it kept green.
void DrawComparedBasin(const ComparisonRecord& r, int colour) {
  const double halfWidth = r.basinHalfExtent * plotGeometry.pixelsPerFootX;
  const auto left = static_cast<float>(plotGeometry.originX - halfWidth);
  const auto right = static_cast<float>(plotGeometry.originX + halfWidth);
  DrawBox(left, static_cast<float>(GroundLineY), right, static_cast<float>(BasinFloorY), colour);
  DrawLine(left, static_cast<float>(GroundLineY), right, static_cast<float>(GroundLineY));
}

void DrawComparedCurves(const ComparisonRecords& records) {
  ProgramState& s = programState;
  // A fresh picture: the titles start on the first caption row again, also when
  // the picture is drawn again after a failed save.
  s.titleLine = 0;
  for (int n = 1; n <= s.compareCount; ++n) {
    const ComparisonRecord& r = records[static_cast<std::size_t>(n)];
    const int k = s.compareFiles[static_cast<std::size_t>(n)];
    RestoreFromRecord(r);
    s.selectedFile = k;
    s.plotColour = n;
    graphicsLabel.y = 8 * s.titleLine + 28;
    ++s.titleLine;
    PlotStoredRun(HeldRunFirstValue(k), r.profileEnd);
    // The title's anchor, kept whether or not the title fitted.
    const double titleX = graphicsLabel.x;
    const double titleY = graphicsLabel.y;
    DrawComparedBasin(r, n);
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
  DrawCommonFrame(common);
  DrawComparedCurves(records);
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
  InputText(EndOfRunLabel, false, true);
}

void CompareMenu() {
  ProgramState& s = programState;
  for (;;) {
    DrawCompareOptions();
    const int item = AskCompareItem();
    s.menuChoice = item;
    if (item == ReadAFile) {
      ReadAnotherRunFile();
      continue;
    }
    if (item == ExitToPreviousMenu) {
      ClearScreen();
      s.menuChoice = 6;
      return;
    }
    if (s.anotherFileRead && s.fileCount > 1) ChooseFilesToCompare();
    if (item == PrintOutResults) PrintComparedResults();
    else ShowComparison();
  }
}

}  // namespace moundex
