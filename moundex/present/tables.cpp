// The data display (the run's parameters) and the results table (the stored
// profile heights, then the stream table replayed), written through channel 1 so
// that the printout produces the same lines on the printer.
#include "moundex/present/tables.h"

#include <algorithm>
#include <string>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/stream_table.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/profile_walk.h"

namespace moundex {

namespace {

constexpr Stream Out = Stream::PrintChannel;
constexpr const char* RowPicture = " ########.###     #########.###        ####.###";
constexpr const char* PagePause = "PRESS <ENTER> TO CONTINUE ";
constexpr const char* StreamTablePause = "TYPE <ENTER> TO CONTINUE";
constexpr int LinesPerPage = 23;

// Lines written since the last pause of the results table on the screen.
int lineCount = 1;

void ParameterLine(const ShownParameter& shown, const RunParameters& p) {
  PrintSpaces(Out, shown.blanks);
  if (shown.flag != nullptr) {
    PrintText(Out, std::string(shown.label) + p.*shown.flag, TextEnd::EndLine);
    return;
  }
  PrintText(Out, shown.label, TextEnd::SameLine);
  PrintNumber(Out, p.*shown.number, Separator::None);
  PrintText(Out, shown.unit, TextEnd::EndLine);
}

void ScreenEmptyLine() { EndLine(Stream::Screen); }

void PageIfFull(TablePaging paging) {
  if (lineCount > LinesPerPage && paging == TablePaging::PauseOnScreen) {
    lineCount = 1;
    ScreenEmptyLine();
    InputText(PagePause, QuestionMark::Yes);
    ScreenEmptyLine();
  }
}

// The empty screen line that opens each output time of the table, also one
// whose values the run could not store.
void TimeSeparatorsThrough(long long& separated, long long timeIndex) {
  while (separated < timeIndex) {
    ++separated;
    ScreenEmptyLine();
    ++lineCount;
  }
}

// One row for a stored value. The row of a value at or above the surface follows
// the message and is the last profile row.
void ProfileRow(const ProfilePoint& point, TablePaging paging) {
  const RunParameters& p = runParameters;
  const double time = static_cast<double>(point.timeIndex) * p.timeIncrement;
  const double distance = PointDistance(p, plotGeometry, point);
  if (ValueReachesSurface(p, point.value)) {
    EndLine(Out);
    PrintText(Out, std::string(SurfaceMessageBy) + NumberText(time) + " DAYS", TextEnd::EndLine);
  }
  PrintFormatted(Out, RowPicture, {time, distance, point.value});
  EndLine(Out);
  ++lineCount;
  PageIfFull(paging);
}

// The profile rows of the run whose values start at firstValue; returns the index
// after the last profile value read.
int ProfileRows(int firstValue, int storedEnd, TablePaging paging) {
  ProfileWalk walk = StartProfileWalk(runParameters, plotGeometry, &resultGrid, firstValue, storedEnd);
  long long separated = plotGeometry.firstTimeIndex - 1;
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    TimeSeparatorsThrough(separated, point.timeIndex);
    ProfileRow(point, paging);
    if (ValueReachesSurface(runParameters, point.value)) return walk.nextIndex;
  }
  TimeSeparatorsThrough(separated, std::min(walk.timeIndex, plotGeometry.lastTimeIndex));
  return walk.nextIndex;
}

bool RowHasText(int row) {
  for (int column = 1; column <= PageColumns; ++column) {
    const char cell = Page().Cell(row, column);
    if (cell != '\0' && cell != ' ') return true;
  }
  return false;
}

// The pause after the table is written on row 23: a table whose last line is on
// row 23 or 24 is scrolled up until that line stands on row 22, above it.
void KeepLastLineAbovePause() {
  constexpr int PauseRow = 23;
  int lastTextRow = 0;
  for (int row = 1; row <= ScrollingRows; ++row) {
    if (RowHasText(row)) lastTextRow = row;
  }
  if (lastTextRow < PauseRow) return;
  MoveCursor(ScrollingRows, 1);
  for (int scrolls = lastTextRow - (PauseRow - 1); scrolls > 0; --scrolls) EndLine(Stream::Screen);
}

}  // namespace

std::vector<ShownParameter> ParametersShown(const RunParameters& p) {
  using P = RunParameters;
  const auto number = [](int blanks, const char* label, const char* unit, const char* csvName, double P::*field) {
    return ShownParameter{blanks, label, unit, csvName, field, nullptr};
  };
  const auto flag = [](int blanks, const char* label, const char* csvName, std::string P::*field) {
    return ShownParameter{blanks, label, "", csvName, nullptr, field};
  };
  const bool well = p.sourceKind == DischargeWell;
  std::vector<ShownParameter> shown;
  if (well) {
    shown.push_back(number(5, "DISCHARGE RATE = ", " GPM", "DISCHARGE RATE (GPM)", &P::dischargeRate));
  } else {
    shown.push_back(number(6, "RECHARGE RATE = ", " FT/DAY", "RECHARGE RATE (FT/DAY)", &P::rechargeRate));
  }
  shown.insert(shown.end(),
               {
                   number(5, "TRANSMISSIVITY = ", " SQ.FT/DAY", "TRANSMISSIVITY (SQ.FT/DAY)", &P::transmissivity),
                   number(5, "SPECIFIC YIELD = ", "", "SPECIFIC YIELD", &P::specificYield),
                   number(5, "BEGINNING TIME = ", " DAYS", "BEGINNING TIME (DAYS)", &P::beginningTime),
                   number(9, "FINAL TIME = ", " DAYS", "FINAL TIME (DAYS)", &P::finalTime),
                   number(5, "TIME INCREMENT = ", " DAYS", "TIME INCREMENT (DAYS)", &P::timeIncrement),
                   number(4, "TIME OF CUT OFF = ", " DAYS", "TIME OF CUT OFF (DAYS)", &P::periodEnd),
                   number(1, "BEGINNING DISTANCE = ", " FT", "BEGINNING DISTANCE (FT)", &P::beginningDistance),
                   number(5, "FINAL DISTANCE = ", " FT", "FINAL DISTANCE (FT)", &P::finalDistance),
                   number(1, "DISTANCE INCREMENT = ", " FT", "DISTANCE INCREMENT (FT)", &P::distanceIncrement),
               });
  if (well) {
    shown.push_back(number(0, "SATURATED THICKNESS = ", " FT", "SATURATED THICKNESS (FT)", &P::depthOrThickness));
  } else {
    shown.insert(shown.end(), {
                                  number(14, "DEPTH = ", " FT", "DEPTH (FT)", &P::depthOrThickness),
                                  number(14, "WIDTH = ", " FT", "WIDTH (FT)", &P::basinWidth),
                                  number(13, "LENGTH = ", " FT", "LENGTH (FT)", &P::basinLength),
                              });
  }
  shown.push_back(number(14, "ANGLE = ", " DEGREES", "ANGLE (DEGREES)", &P::angle));
  if (p.siteOption == ImpermeableBoundary) {
    shown.push_back(number(1, " BOUNDARY DISTANCE = ", " FEET", "BOUNDARY DISTANCE (FT)", &P::siteDistance));
  } else if (p.siteOption == StreamInVicinity) {
    shown.insert(shown.end(), {
                                  number(1, "   STREAM DISTANCE = ", " FEET", "STREAM DISTANCE (FT)", &P::siteDistance),
                                  flag(6, "MOUND PROFILE   ", "MOUND PROFILE", &P::calculateMoundProfile),
                                  flag(3, "STREAM DISCHARGE   ", "STREAM DISCHARGE", &P::calculateStreamDischarge),
                              });
  }
  return shown;
}

void DataDisplayBody() {
  const RunParameters& p = runParameters;
  MoveCursorRow(3);
  for (const ShownParameter& shown : ParametersShown(p)) ParameterLine(shown, p);
}

void ResultsTableBody(TablePaging paging) {
  const RunParameters& p = runParameters;
  const int firstValue = FirstProfileValue();
  const int storedEnd = StoredRunEnd(p, programState.valueCount, firstValue);
  const bool streamTable = StreamTableAsked(p);
  int position = firstValue;

  if (ProfileAsked(p)) {
    PrintText(Out, "      TIME           DISTANCE             HEIGHT", TextEnd::EndLine);
    PrintText(Out, "     (DAYS)            (FT)                (FT)", TextEnd::EndLine);
    position = ProfileRows(firstValue, storedEnd, paging);
    if (!streamTable) return;
    ScreenEmptyLine();
    ScreenEmptyLine();
    ScreenEmptyLine();
    if (paging == TablePaging::PauseOnScreen) {
      InputText(StreamTablePause, QuestionMark::Yes);
      ScreenEmptyLine();
    }
  }
  // The profile walk ends on the spacing factor stored before the stream heads.
  if (streamTable) PrintStoredStreamTable(p, plotGeometry, resultGrid, position, storedEnd - 1);
}

void ShowDataDisplay() {
  ClearScreen();
  DataDisplayBody();
}

void ResetTablePaging() { lineCount = 1; }

void ShowResultsTable() {
  ClearScreen();
  lineCount = 1;
  MoveCursor(2, 1);
  ResultsTableBody(TablePaging::PauseOnScreen);
  KeepLastLineAbovePause();
}

}  // namespace moundex
