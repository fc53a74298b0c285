// The numbered parameter screen, its item loop and the editor of every item. The
// screen, the item loop and the editors form one loop: an editor always leads
// back to a freshly drawn screen, and only the answer 0 leaves it.
#include "moundex/params/parameter_screen.h"

#include <cmath>
#include <string>
#include <string_view>

#include "moundex/console/text_console.h"
#include "moundex/params/parameter_rules.h"
#include "moundex/params/run_parameters.h"

namespace moundex {

namespace {

constexpr int NumberColumn = 40;
constexpr int FlagColumn = 41;

constexpr int LastPitItem = 13;
constexpr int LastWellItem = 11;

bool IsPit(const RunParameters& p) { return p.sourceKind == RechargePit; }

void PrintNumberLine(std::string_view label, double value) {
  PrintText(Stream::Screen, label, TextEnd::SameLine);
  TabTo(Stream::Screen, NumberColumn);
  PrintNumber(Stream::Screen, value, Separator::EndLine);
}

void PrintFlagLine(std::string_view label, const std::string& flag) {
  PrintText(Stream::Screen, label, TextEnd::SameLine);
  TabTo(Stream::Screen, FlagColumn);
  PrintText(Stream::Screen, flag, TextEnd::EndLine);
}

// The parameter lines for the current source and site, one per row from the
// cursor row.
void PrintParameterLines(const RunParameters& p) {
  if (IsPit(p)) {
    PrintNumberLine("1)    RECHARGE RATE (ft./day)", p.rechargeRate);
  } else {
    PrintNumberLine("1)    DISCHARGE RATE (gpm)", p.dischargeRate);
  }
  PrintNumberLine("2)    TRANSMISSIVITY (sq. ft./day)", p.transmissivity);
  PrintNumberLine("3)    SPECIFIC YIELD", p.specificYield);
  PrintNumberLine("4)    BEGINNING TIME", p.beginningTime);
  PrintNumberLine("        FINAL TIME (days)", p.finalTime);
  PrintNumberLine("        TIME INCREMENT (days)", p.timeIncrement);
  PrintNumberLine(IsPit(p) ? "5)    END OF RECHARGE PERIOD (days)" : "5)    END OF DISCHARGE PERIOD", p.periodEnd);
  PrintNumberLine("6)    BEGINNING DISTANCE (ft.)", p.beginningDistance);
  PrintNumberLine("        FINAL DISTANCE (ft.)", p.finalDistance);
  PrintNumberLine("        DISTANCE INCREMENT (ft.)", p.distanceIncrement);
  PrintNumberLine(IsPit(p) ? "7)    DEPTH TO WATER (ft.)" : "7)    SATURATED THICKNESS (ft.)", p.depthOrThickness);
  PrintNumberLine("8)    ANGLE FROM X- AXIS (deg.)", p.angle);
  if (p.siteOption == StreamInVicinity) {
    PrintNumberLine("9)    DISTANCE TO STREAM (ft.)", p.siteDistance);
    PrintFlagLine("10)   CALCULATE MOUND PROFILE", p.calculateMoundProfile);
    PrintFlagLine("11)   CALCULATE DISCHARGE TO STREAM", p.calculateStreamDischarge);
  } else if (p.siteOption == ImpermeableBoundary) {
    PrintNumberLine("9)    DISTANCE TO BOUNDARY (ft.)", p.siteDistance);
  }
  if (IsPit(p)) {
    PrintNumberLine("12)   BASIN WIDTH (ft.)", p.basinWidth);
    PrintNumberLine("13)   BASIN LENGTH (ft.)", p.basinLength);
  }
}

bool ItemAccepted(const RunParameters& p, double item) {
  if (std::floor(item) != item || item < 0) return false;
  const bool pit = IsPit(p);
  if (item > (pit ? LastPitItem : LastWellItem)) return false;
  if (p.siteOption == NoStream) {
    // Without a stream or boundary the site items do not exist.
    if (pit && item >= 9 && item <= 11) return false;
    if (!pit && item > 8) return false;
  }
  return true;
}

// The empty line, the two instruction lines and the item prompt, asked until an
// accepted item number is typed. A refused number repeats only this block.
int ReadItemNumber(RunParameters& p) {
  for (;;) {
    PrintText(Stream::Screen, "", TextEnd::EndLine);
    PrintText(Stream::Screen, "      TYPE THE NUMBER OF THE VARIABLE YOU", TextEnd::EndLine);
    PrintText(Stream::Screen, "      WISH TO CHANGE. PRESS <ENTER> TO", TextEnd::EndLine);
    const double item = InputNumber("      CONTINUE WITHOUT FURTHER CHANGES. ", QuestionMark::No);
    ApplyWellRule(p);
    if (ItemAccepted(p, item)) return static_cast<int>(item);
  }
}

// A current-value line: the text, the number in the free format, the unit.
void PrintValueLine(int row, std::string_view text, double value, std::string_view unit) {
  MoveCursor(row, 1);
  PrintText(Stream::Screen, text, TextEnd::SameLine);
  PrintNumber(Stream::Screen, value, Separator::None);
  PrintText(Stream::Screen, unit, TextEnd::EndLine);
}

double AskAt(int row, std::string_view prompt, QuestionMark questionMark) {
  MoveCursor(row, 1);
  return InputNumber(prompt, questionMark);
}

// Whether the field's value, already stored, passes the test of its editor.
bool Taken(const RunParameters& p, double RunParameters::*field) { return PassesTest(TestOf(field), p.*field, p); }

// The common editor, with the lines of the field's rule for the source: the
// current line on row 7, the prompt on row 14; the typed value is stored, then
// tested, and a refusal clears the screen and starts over.
void EditValue(RunParameters& p, double RunParameters::*field) {
  const ParameterRule& rule = RuleOf(field);
  const EditorLines& lines = IsPit(p) ? rule.pit : rule.well;
  for (;;) {
    PrintValueLine(7, lines.text, p.*field, lines.unit);
    p.*field = AskAt(14, lines.prompt, QuestionMark::Yes);
    if (Taken(p, field)) return;
    ClearScreen();
  }
}

void EditTimes(RunParameters& p) {
  PrintValueLine(2, "BEGINNING TIME ", p.beginningTime, " days");
  PrintValueLine(4, "FINAL TIME ", p.finalTime, " days");
  PrintValueLine(6, "TIME INCREMENT ", p.timeIncrement, "days");
  p.beginningTime = AskAt(9, "INPUT NEW BEGINNING TIME", QuestionMark::Yes);
  p.finalTime = InputNumber("INPUT NEW FINAL TIME ", QuestionMark::Yes);
  p.timeIncrement = InputNumber("INPUT NEW TIME INCREMENT", QuestionMark::Yes);
}

void EditDistances(RunParameters& p) {
  PrintValueLine(2, "BEGINNING DISTANCE ", p.beginningDistance, " FEET");
  PrintValueLine(4, "FINAL DISTANCE ", p.finalDistance, " FEET");
  PrintValueLine(6, "DISTANCE INCREMENT ", p.distanceIncrement, " FEET");
  do {
    p.finalDistance = AskAt(12, "INPUT NEW FINAL DISTANCE ", QuestionMark::Yes);
  } while (!Taken(p, &RunParameters::finalDistance));
  p.distanceIncrement = AskAt(14, "INPUT NEW DISTANCE INCREMENT ", QuestionMark::No);
}

void EditSiteDistance(RunParameters& p) {
  const bool stream = p.siteOption == StreamInVicinity;
  for (;;) {
    PrintValueLine(4, stream ? "DISTANCE TO STREAM  " : "DISTANCE TO BOUNDARY  ", p.siteDistance, " FT.");
    MoveCursor(22, 1);
    // "BOUNSARY" is the program's own spelling, kept as users have always seen it.
    PrintText(Stream::Screen,
              stream ? "DISTANCE TO STREAM IS MEASURED ALONG THE LENGTH AXIS"
                     : "DISTANCE TO BOUNSARY IS MEASURED ALONG THE LENGTH AXIS",
              TextEnd::EndLine);
    MoveCursor(8, 1);
    PrintText(Stream::Screen, stream ? "INPUT NEW STREAM DISTANCE > " : "INPUT NEW BOUNDARY DISTANCE > ",
              TextEnd::SameLine);
    PrintNumber(Stream::Screen, p.basinLength / 2, Separator::None);
    p.siteDistance = InputNumber(":", QuestionMark::Yes);
    if (Taken(p, &RunParameters::siteDistance)) return;
    ClearScreen();
  }
}

// "YES" becomes "NO"; "NO", and any other text a foreign run file may have left,
// becomes "YES", so that the flag always holds one of the two afterwards.
void ToggleFlag(std::string& flag) { flag = flag == "YES" ? "NO" : "YES"; }

void EditBasinWidth(RunParameters& p) {
  // Opened from the screen the current line stands on row 1; after a refusal the
  // editor is drawn like the others, on row 7.
  int row = 1;
  for (;;) {
    PrintValueLine(row, "BASIN WIDTH = ", p.basinWidth, " FT");
    p.basinWidth = AskAt(14, "INPUT NEW BASIN WIDTH >0 ", QuestionMark::Yes);
    if (Taken(p, &RunParameters::basinWidth)) return;
    ClearScreen();
    row = 7;
  }
}

void RunEditor(RunParameters& p, int item) {
  switch (item) {
    case 1:
      EditValue(p, IsPit(p) ? &RunParameters::rechargeRate : &RunParameters::dischargeRate);
      break;
    case 2:
      EditValue(p, &RunParameters::transmissivity);
      break;
    case 3:
      EditValue(p, &RunParameters::specificYield);
      break;
    case 4:
      EditTimes(p);
      break;
    case 5:
      EditValue(p, &RunParameters::periodEnd);
      break;
    case 6:
      EditDistances(p);
      break;
    case 7:
      EditValue(p, &RunParameters::depthOrThickness);
      break;
    case 8:
      EditValue(p, &RunParameters::angle);
      break;
    case 9:
      EditSiteDistance(p);
      break;
    case 10:
      ToggleFlag(p.calculateMoundProfile);
      break;
    case 11:
      ToggleFlag(p.calculateStreamDischarge);
      break;
    case 12:
      EditBasinWidth(p);
      break;
    case 13:
      EditValue(p, &RunParameters::basinLength);
      break;
    default:
      break;
  }
}

enum class ScreenStart {
  Redraw,       // clear, pit rule, the whole screen
  ListInPlace,  // the list from the cursor row, nothing cleared
  Editor,       // an editor first, on the screen as it is
};

// The screen, the item loop and the editors until the user answers 0; the screen
// is cleared on the way out, so what follows starts at row 1.
void RunParameterScreen(RunParameters& p, ScreenStart start, int firstEditor) {
  for (;;) {
    int item = firstEditor;
    if (start != ScreenStart::Editor) {
      if (start == ScreenStart::Redraw) {
        ClearScreen();
        ApplyPitRule(p);
      }
      PrintParameterLines(p);
      item = ReadItemNumber(p);
      ClearScreen();
      if (item == 0) return;
    }
    RunEditor(p, item);
    start = ScreenStart::Redraw;
  }
}

}  // namespace

void EditParameters(RunParameters& run) { RunParameterScreen(run, ScreenStart::Redraw, 0); }

void ShowParameterList(RunParameters& run) { RunParameterScreen(run, ScreenStart::ListInPlace, 0); }

void EditItem(RunParameters& run, int n) { RunParameterScreen(run, ScreenStart::Editor, n); }

}  // namespace moundex
