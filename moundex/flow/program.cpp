// Start-up, the source and OPTIONS menus, one run, and the results options loop.
// Control moves from screen to screen through loops here: ANOTHER RUN returns to
// the top of the program loop instead of calling the source menu again, so a long
// session never deepens the stack.
#include "moundex/flow/program.h"

#include <cmath>
#include <string>

#include "moundex/console/display.h"
#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/params/checks.h"
#include "moundex/params/parameter_screen.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/comparison.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/screen_image_save.h"
#include "moundex/present/live_run.h"
#include "moundex/present/single_graphic.h"
#include "moundex/present/tables.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

constexpr const char* ChoicePrompt = "TYPE THE NUMBER OF YOUR CHOICE ";
constexpr const char* ImageDriveQuestion = "Which drive do you want to save the file on? (A, B, C or D) ";

enum OptionsAnswer { ReadFilesAnswer = 4, ExitAnswer = 5 };
enum ResultsOption {
  DataDisplay = 1,
  ResultsDisplay = 2,
  SingleGraphicDisplay = 3,
  ResultsPrintout = 4,
  CreateOrReadFile = 5,
  MultipleGraphicDisplay = 6,
  AnotherRunOption = 7,
  ExitOption = 8,
};

// Asks at a fixed place until the answer is a whole number from low to high; a
// refused answer is asked again at the same place without redrawing.
int AskChoiceAt(int row, int column, int low, int high) {
  for (;;) {
    MoveCursor(row, column);
    const double answer = InputNumber(ChoicePrompt, QuestionMark::No, AfterReply::KeepLine);
    if (IsWholeNumberIn(answer, low, high)) return static_cast<int>(answer);
  }
}

// Which held run the options 1 to 4 show, when several are held; the list is
// drawn again until the number lies from 1 to fileCount (it need not be whole).
void AskHeldFileNumber() {
  for (;;) {
    ClearScreen();
    MoveCursorRow(3);
    for (int i = 1; i <= programState.fileCount; ++i) {
      PrintNumber(Stream::Screen, i, Separator::None);
      PrintText(Stream::Screen, ") " + programState.heldRuns[static_cast<std::size_t>(i)].name, TextEnd::EndLine);
      EndLine(Stream::Screen);
    }
    EndLine(Stream::Screen);
    const double number = InputNumber("INPUT FILE NUMBER ", QuestionMark::No);
    if (number <= programState.fileCount && number >= 1) {
      programState.selectedFile = number;
      return;
    }
  }
}

// Before every option in files mode: the selected held run becomes the current
// one, or files mode ends when no file is held.
void TakeHeldRunForOption() {
  ProgramState& s = programState;
  if (s.fileCount == 0) {
    s.anotherFileRead = false;
    s.filesMode = false;
    s.selectedFile = 0;
  } else {
    RestoreHeldFile(SelectedFileSlot());
  }
}

// READ ANOTHER FILE right after files mode was left (no file was held) reads
// into slot 1, over the cells of the computed run: the file read is then shown
// as the first held file, as after READ FILES, never those cells as a run.
void ResumeFilesModeAfterReading() {
  ProgramState& s = programState;
  if (s.filesMode || s.fileCount == 0) return;
  s.filesMode = true;
  s.selectedFile = 1;
}

void AskWhetherToSavePicture() {
  programState.saveAnswer = AskSaveAnswer(SaveQuestionRepeat::OverItself);
  if (programState.saveAnswer == "Y") AskDriveLetter(ImageDriveQuestion);
  if (!programState.anotherFileRead) programState.fileBaseName = "mound";
  // From here on a disk error goes to the image error handling, whatever the answer.
  SetImageErrorHandling(ImageErrorHandling::WithoutDeviceError);
}

enum class SingleGraphicOutcome { Shown, NothingToDraw, SaveGivenUp };

// SINGLE GRAPHIC DISPLAY and the save of its picture when asked for. After a
// disk error of the save the picture is drawn again (once the name or the drive
// is asked for, when the error asks for it) and saved again, until it is saved
// or the user gives up at the error's wait; nothing is saved when there was
// nothing to draw.
SingleGraphicOutcome ShowAndSaveSingleGraphic() {
  for (;;) {
    try {
      if (!ShowSingleGraphic(PictureRequest::FromResultsMenu)) return SingleGraphicOutcome::NothingToDraw;
      if (programState.saveAnswer == "Y") {
        SaveScreenImage(programState.driveLetter + programState.fileBaseName + ".pic");
      }
      return SingleGraphicOutcome::Shown;
    } catch (const ImageSaveRestart& restart) {
      using C = ImageErrorContinuation;
      if (restart.continuation == C::GiveUp) return SingleGraphicOutcome::SaveGivenUp;
      if (restart.continuation == C::AskNameAgain) AskImageFileNameAt(restart.nameRow);
      if (restart.continuation == C::AskDriveAgain) AskDriveLetter(ImageDriveQuestion);
    }
  }
}

}  // namespace

void ShowTitleScreen() {
  struct TitleLine {
    int row;
    const char* text;
  };
  static constexpr TitleLine lines[] = {
      {3, "GROUNDWATER HYDROLOGY SOFTWARE"},
      {4, "GROUNDWATER PROGRAM"},
      {5, "DEPARTMENT OF WATER RESOURCES ENGINEERING"},
      {9, "PROGRAM FOR CALCULATING MOUNDS DUE TO RECHARGE PITS AND DISCHARGE WELLS"},
      {10, "MOUNDEX VERSION 3.0"},
      {18, "Press space bar to continue"},
  };
  for (const TitleLine& line : lines) {
    MoveCursor(line.row, 1);
    PrintCentred(line.text);
  }
  WaitKey();
}

int SourceMenu() {
  programState.plotColour = 3;
  ClearScreen();
  PrintAt(5, 30, "1) RECHARGE PIT");
  PrintAt(7, 30, "2) DISCHARGE WELL");
  runParameters.sourceKind = AskChoiceAt(13, 23, 1, 2);
  return OptionsMenu();
}

int OptionsMenu() {
  ClearScreen();
  PrintAt(1, 31, runParameters.sourceKind == DischargeWell ? "DISCHARGE WELL" : "RECHARGE PIT");
  PrintAt(5, 21, "OPTIONS");
  PrintAt(7, 28, "1) STREAM IN VICINITY");
  PrintAt(9, 28, "2) NO STREAM IN VICINITY");
  PrintAt(11, 28, "3) IMPERMEABLE BOUNDARY");
  PrintAt(13, 28, "4) READ FILES");
  PrintAt(15, 28, "5) EXIT");
  const int answer = AskChoiceAt(18, 21, 1, 5);
  runParameters.siteOption = answer;
  if (answer != ExitAnswer) PrepareRunSetup();
  return answer;
}

void DriveOneRun() {
  EditParameters(runParameters);
  CheckParameters(runParameters, plotGeometry);
  EnterGraphicsMode();
  if (ProfileAsked(runParameters)) DrawProfileFrame(runParameters, plotGeometry);
  ComputeRun(plotGeometry);
}

void ComputeRun(const ProfilePlotGeometry& geometry) {
  plotGeometry = geometry;
  RunStepper run = StartRun(runParameters, plotGeometry, resultGrid);
  LiveRunPicture picture = StartLiveRunPicture(runParameters, plotGeometry);
  RunPiece piece;
  while (ComputeNextRunPiece(run, piece)) {
    // Kept before the piece is shown: the wait before a stream table comes
    // with the profile's values already counted.
    programState.valueCount = run.values.valueCount;
    ShowRunPiece(picture, piece);
  }
}

void ResultsPause() {
  MoveCursor(23, 1);
  InputText(EndOfRunLabel, QuestionMark::No, AfterReply::KeepLine);
}

void DrawResultsOptions() {
  PrintText(Stream::Screen, "OPTIONS", TextEnd::EndLine);
  EndLine(Stream::Screen);
  const std::string fileItem = programState.filesMode ? "5) READ ANOTHER FILE" : "5) CREATE FILE ";
  const std::string items[] = {
      "1) DATA DISPLAY",
      "2) RESULTS DISPLAY",
      "3) SINGLE GRAPHIC DISPLAY",
      "4) RESULTS PRINTOUT",
      fileItem,
      "6) MULTIPLE GRAPHIC DISPLAY",
      "7) ANOTHER RUN",
      "8) EXIT",
  };
  for (const std::string& item : items) {
    EndLine(Stream::Screen);
    PrintSpaces(Stream::Screen, 7);
    PrintText(Stream::Screen, item, TextEnd::EndLine);
  }
}

ResultsOutcome ResultsMenu() {
  bool menuAlreadyBelowMessage = false;
  for (;;) {
    if (!menuAlreadyBelowMessage) {
      ClearScreen();
      MoveCursor(3, 1);
    }
    menuAlreadyBelowMessage = false;
    DrawResultsOptions();
    const int choice = AskChoiceAt(23, 1, DataDisplay, ExitOption);
    // The displays pause before the menu comes back (the single display after
    // its save); the printout and the file and comparison options return to it
    // at once.
    ResultsReturn back = choice < ResultsPrintout ? ResultsReturn::AfterPause : ResultsReturn::AtOnce;
    if (programState.anotherFileRead && programState.fileCount > 1 && choice < CreateOrReadFile) {
      AskHeldFileNumber();
    }
    if (choice == SingleGraphicDisplay) AskWhetherToSavePicture();
    const bool readingFiles = programState.filesMode;
    if (readingFiles) TakeHeldRunForOption();

    switch (choice) {
      case DataDisplay:
        ShowDataDisplay();
        break;
      case ResultsDisplay:
        ShowResultsTable();
        break;
      case SingleGraphicDisplay: {
        const SingleGraphicOutcome shown = ShowAndSaveSingleGraphic();
        if (shown == SingleGraphicOutcome::SaveGivenUp) continue;
        if (shown == SingleGraphicOutcome::NothingToDraw) {
          menuAlreadyBelowMessage = true;
          continue;
        }
        break;
      }
      case ResultsPrintout:
        PrintResults();
        break;
      case CreateOrReadFile:
        if (readingFiles) {
          NextFileSlot();
          ResumeFilesModeAfterReading();
        } else {
          CreateFileDialog();
        }
        break;
      case MultipleGraphicDisplay:
        back = CompareMenu();
        break;
      case AnotherRunOption:
        ResetStateForAnotherRun();
        return ResultsOutcome::AnotherRun;
      default:
        return ResultsOutcome::Exit;
    }

    if (back == ResultsReturn::AfterPause) ResultsPause();
  }
}

void ResetStateForAnotherRun() {
  ProgramState& s = programState;
  s.filesMode = false;
  s.anotherFileRead = false;
  s.fileCount = 0;
  s.selectedFile = 0;
  s.graphicsReplay = 0;
  s.titleLine = 0;
  s.compareCount = 0;
  s.compareFiles = {};
  resultGrid.writePosition = 0;
}

void RunProgram() {
  ClearScreen();
  SetTextColour(ForegroundColour);
  ShowTitleScreen();
  EnterGraphicsMode();
  PrepareRunSetup();
  LoadDefaults();
  for (;;) {
    const int answer = SourceMenu();
    if (answer == ExitAnswer) return;
    if (answer == ReadFilesAnswer) {
      programState.filesMode = true;
      BeginHeldFiles();
      ReadFilesDialog();
    } else {
      DriveOneRun();
      ResultsPause();
    }
    if (ResultsMenu() == ResultsOutcome::Exit) return;
  }
}

}  // namespace moundex
