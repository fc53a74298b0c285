// The data display (the run's parameters) and the results table (the stored
// profile heights, then the stream table replayed), written through channel 1 so
// that the printout produces the same lines on the printer.
#include "moundex/present/tables.h"

#include <algorithm>
#include <string>

#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/stream_discharge.h"

namespace moundex {

namespace {

constexpr Stream Out = Stream::PrintChannel;
constexpr const char* RowPicture = " ########.###     #########.###        ####.###";
constexpr const char* PagePause = "PRESS <ENTER> TO CONTINUE ";
constexpr const char* StreamTablePause = "TYPE <ENTER> TO CONTINUE";
constexpr int LinesPerPage = 23;

// Lines written since the last pause of the results table on the screen.
int lineCount = 1;

void ParameterLine(int blanks, const char* label, double value, const char* unit) {
  PrintSpaces(Out, blanks);
  PrintText(Out, label, false);
  PrintNumber(Out, value, Separator::None);
  PrintText(Out, unit, true);
}

void AnswerLine(int blanks, const char* label, const std::string& answer) {
  PrintSpaces(Out, blanks);
  PrintText(Out, std::string(label) + answer, true);
}

void ScreenEmptyLine() { EndLine(Stream::Screen); }

void PageIfFull(TablePaging paging) {
  if (lineCount > LinesPerPage && paging == TablePaging::PauseOnScreen) {
    lineCount = 1;
    ScreenEmptyLine();
    InputText(PagePause, true);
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
  // The crossing row stands where the profile line meets the stream or boundary.
  const double distance = point.side == PointSide::Crossing
                              ? p.siteDistance / plotGeometry.cosAngle
                              : static_cast<double>(point.distanceIndex) * p.distanceIncrement;
  if (ValueReachesSurface(p, point.value)) {
    EndLine(Out);
    PrintText(Out, std::string(SurfaceMessageBy) + NumberText(time) + " DAYS", true);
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

void ReplayStreamTable(int position, int lastStored) {
  if (position > lastStored) {
    // The run found no room for the spacing factor and stored no table.
    PrintText(Out, StoreFullMessage, true);
    return;
  }
  const double spacingFactor = resultGrid.values[static_cast<std::size_t>(position)];
  StreamDischargeTable(StreamTableMode::Replay, position + 1, spacingFactor);
}

}  // namespace

void DataDisplayBody() {
  const RunParameters& p = runParameters;
  const bool well = p.sourceKind == DischargeWell;
  MoveCursorRow(3);
  if (well) {
    ParameterLine(5, "DISCHARGE RATE = ", p.dischargeRate, " GPM");
  } else {
    ParameterLine(6, "RECHARGE RATE = ", p.rechargeRate, " FT/DAY");
  }
  ParameterLine(5, "TRANSMISSIVITY = ", p.transmissivity, " SQ.FT/DAY");
  ParameterLine(5, "SPECIFIC YIELD = ", p.specificYield, "");
  ParameterLine(5, "BEGINNING TIME = ", p.beginningTime, " DAYS");
  ParameterLine(9, "FINAL TIME = ", p.finalTime, " DAYS");
  ParameterLine(5, "TIME INCREMENT = ", p.timeIncrement, " DAYS");
  ParameterLine(4, "TIME OF CUT OFF = ", p.periodEnd, " DAYS");
  ParameterLine(1, "BEGINNING DISTANCE = ", p.beginningDistance, " FT");
  ParameterLine(5, "FINAL DISTANCE = ", p.finalDistance, " FT");
  ParameterLine(1, "DISTANCE INCREMENT = ", p.distanceIncrement, " FT");
  if (well) {
    ParameterLine(0, "SATURATED THICKNESS = ", p.depthOrThickness, " FT");
  } else {
    ParameterLine(14, "DEPTH = ", p.depthOrThickness, " FT");
    ParameterLine(14, "WIDTH = ", p.basinWidth, " FT");
    ParameterLine(13, "LENGTH = ", p.basinLength, " FT");
  }
  ParameterLine(14, "ANGLE = ", p.angle, " DEGREES");
  if (p.siteOption == ImpermeableBoundary) {
    ParameterLine(1, " BOUNDARY DISTANCE = ", p.siteDistance, " FEET");
  } else if (p.siteOption == StreamInVicinity) {
    ParameterLine(1, "   STREAM DISTANCE = ", p.siteDistance, " FEET");
    AnswerLine(6, "MOUND PROFILE   ", p.calculateMoundProfile);
    AnswerLine(3, "STREAM DISCHARGE   ", p.calculateStreamDischarge);
  }
}

void ResultsTableBody(TablePaging paging) {
  const RunParameters& p = runParameters;
  const int firstValue = FirstProfileValue();
  const int storedEnd = StoredRunEnd(firstValue);
  const bool streamTable = StreamTableAsked(p);
  int position = firstValue;

  if (ProfileAsked(p)) {
    PrintText(Out, "      TIME           DISTANCE             HEIGHT", true);
    PrintText(Out, "     (DAYS)            (FT)                (FT)", true);
    position = ProfileRows(firstValue, storedEnd, paging);
    if (!streamTable) return;
    ScreenEmptyLine();
    ScreenEmptyLine();
    ScreenEmptyLine();
    if (paging == TablePaging::PauseOnScreen) {
      InputText(StreamTablePause, true);
      ScreenEmptyLine();
    }
  }
  // The profile walk ends on the spacing factor stored before the stream heads.
  if (streamTable) ReplayStreamTable(position, storedEnd - 1);
}

void ShowDataDisplay() {
  ClearScreen();
  DataDisplayBody();
}

void ShowResultsTable() {
  ClearScreen();
  lineCount = 1;
  MoveCursor(2, 1);
  ResultsTableBody(TablePaging::PauseOnScreen);
  KeepLastLineAbovePause();
}

}  // namespace moundex
