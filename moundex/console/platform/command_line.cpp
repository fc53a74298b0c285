/*
 * Turns the arguments of the moundex command into a CommandLine and builds the help text that
 * describes them. ParseCommandLine walks the arguments once and tries each against the known
 * options; TakeValue extracts an option's value in either spelling, and DisplayKindNamed and
 * TakeDriveFolder check and convert the values that are more than a file name. Bad input ends in a
 * UsageError, so a caller gets either a complete CommandLine or none. HelpText depends on the
 * parsed options, because it reports where printouts will go, and so it is called after parsing.
 */
#include "moundex/console/platform/command_line.h"

#include <cctype>

#include "moundex/console/platform/printer_output.h"

namespace moundex {

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& index, const std::string& name,
               std::string& value) {
  // The reference is bound before index moves, so it keeps naming the option itself.
  const std::string& argument = arguments[index];
  if (argument == name) {
    // The next argument is taken whatever it looks like: "--printer --help" names a file "--help"
    // and does not ask for help.
    if (index + 1 >= arguments.size()) throw UsageError("option " + name + " needs a value");
    // index is the caller's loop counter. Advancing it here keeps the value from being read as an
    // argument of its own on the next turn.
    value = arguments[++index];
    return true;
  }
  // rfind with position 0 can match only at the start, which makes it a prefix test. The "=" is
  // part of the prefix, so "--displays" is not taken for "--display".
  if (argument.rfind(name + "=", 0) == 0) {
    // For "--display=window" the name has 9 characters and the value starts at 10. Later equals
    // signs stay in the value, so "--drive=A=DIR" yields "A=DIR". "--printer=" yields an empty
    // value, which the caller has to check.
    value = argument.substr(name.size() + 1);
    return true;
  }
  // Neither index nor value has changed here, so the caller can go on to try the next option name.
  return false;
}

// "--drive L=DIR": drive letter A to D (either case) and its folder, one per letter.
void TakeDriveFolder(const std::string& value, CommandLine& options) {
  const std::size_t equals = value.find('=');
  // toupper is defined only for unsigned char values and EOF, hence the inner cast. An empty value
  // becomes '\0', which the range check below refuses.
  const char letter = value.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  // The equals sign must be the second character, which also refuses "AB=DIR" and a value without
  // one. A size of 2 is "A=" with no folder; it is refused because an empty entry in driveFolders
  // means that none was given.
  if (equals != 1 || letter < 'A' || letter > 'D' || value.size() == 2) {
    throw UsageError("option --drive needs a drive letter A to D and a folder, as in --drive A=DIR");
  }
  // The check above keeps the index within 0 to 3, the size of the array; "c=runs" goes to entry
  // 2.
  std::string& folder = options.driveFolders[static_cast<std::size_t>(letter - 'A')];
  // The letter is already upper case, so "a=X" followed by "A=Y" counts as a repeat.
  if (!folder.empty()) throw UsageError(std::string("drive ") + letter + " is given a folder twice");
  folder = value.substr(2);
}

}  // namespace

// Here rather than beside the displays it names, so that a build with other
// displays (the browser's) reads the same option.
std::optional<DisplayKind> DisplayKindNamed(const std::string& name) {
  // The match is exact, so "Window" is not recognised. These names also stand in the error message
  // of ParseCommandLine and in the help text, and all three must change together.
  if (name == "window") return DisplayKind::Window;
  if (name == "terminal") return DisplayKind::Terminal;
  if (name == "headless") return DisplayKind::Headless;
  return std::nullopt;
}

// Parsing starts at element 0, so the program name must not be in the list. A bare word such as
// "export" is refused too, so the subcommands in the help text have to be dealt with before this
// call.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string value;
    if (argument == "--help" || argument == "-h") {
      // Parsing goes on after --help, so a later bad option still throws, and a later --printer
      // still affects the help text.
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (TakeValue(arguments, i, "--display", value)) {
      // A repeated --display replaces the earlier one, as do --printer and --dump-page; only
      // --drive refuses a repeat.
      options.display = DisplayKindNamed(value);
      if (!options.display) throw UsageError("unknown display '" + value + "' (use window, terminal or headless)");
    } else if (TakeValue(arguments, i, "--printer", value)) {
      // An empty name would be indistinguishable from the option not being given, since
      // printerFile uses the empty string for that.
      if (value.empty()) throw UsageError("option --printer needs a file name");
      options.printerFile = value;
    } else if (TakeValue(arguments, i, "--dump-page", value)) {
      if (value.empty()) throw UsageError("option --dump-page needs a file name");
      options.dumpPageFile = value;
    } else if (TakeValue(arguments, i, "--drive", value)) {
      TakeDriveFolder(value, options);
    } else if (!argument.empty() && argument[0] == '-') {
      // A lone "-" ends here as well, while an empty argument falls through to the branch below.
      throw UsageError("unknown option '" + argument + "'");
    } else {
      throw UsageError("unexpected argument '" + argument + "' (moundex takes options only)");
    }
  }
  return options;
}

std::string HelpText(const CommandLine& options) {
  // Adjacent literals are joined by the compiler before either + applies, so the text is three
  // pieces: everything up to "Printouts are", the printer description, and the rest. The
  // sentence's full stop opens the third piece, so the description should not bring its own.
  return "Usage: moundex [OPTION]...\n"
         "  or:  moundex export RUN.DAT [--csv [FILE]] [--png FILE] [--plot FILE]\n"
         "                      [--map FILE.png] [--grid FILE.csv] [--time T] [--extent FT]\n"
         "                      [--method accurate|written]\n"
         "  or:  moundex report RUN.DAT [RUN2.DAT [RUN3.DAT]] --pdf FILE [--title TEXT]\n"
         "                      [--units feet|metric]\n"
         "                      [--thickness B,... [--conductivity K,...]]\n"
         "  or:  moundex batch CASES.csv --out DIR [--jobs N] [--replace]\n"
         "                      [--quiet | --verbose]\n"
         "Computes groundwater mounds under recharge pits and drawdowns around discharge\n"
         "wells, through menus on an 80 x 25 screen.\n"
         "\n"
         "  --display KIND    where the screen is shown: window, terminal or headless\n"
         "                    (default: a window when a graphical display can be opened,\n"
         "                    else the terminal when standard input and output are one,\n"
         "                    else headless: keys are read from standard input)\n"
         "  --printer FILE    append every printout to FILE\n"
         "  --drive L=DIR     drive L (A, B, C or D) of the run files and screen images\n"
         "                    is the folder DIR; once per letter (default: every drive\n"
         "                    is the current directory)\n"
         "  --dump-page FILE  testing aid: write the final screen to FILE as a 640 x 350\n"
         "                    binary PPM image when the program ends\n"
         "  --help            show this help and exit\n"
         "  --version         show the version and exit\n"
         "\n"
         "moundex export reads the run file RUN.DAT, without menus, and writes\n"
         "    --csv [FILE]  its parameters, results table and stream table as CSV,\n"
         "                  each value beside the accurate solution's, to FILE\n"
         "                  (default, and for -: standard output)\n"
         "    --png FILE    its single graphic display to FILE as a PNG, 1280 x 960\n"
         "    --plot FILE   its profile figure, as in the report, as FILE.svg, FILE.pdf\n"
         "                  or FILE.png\n"
         "    --map FILE    its plan view at one output time as a PNG, 1280 x 960:\n"
         "                  height (pit) or drawdown (well) as colours and labelled\n"
         "                  contours, the basin or well, the stream or boundary, the\n"
         "                  profile line, a scale in feet, the area where the mound\n"
         "                  reaches the ground surface striped\n"
         "    --grid FILE   the heights of the map's 200 x 200 grid as CSV (x, y, value)\n"
         "    --time T      the output time of the map and grid (default: the last)\n"
         "    --extent FT   the map and grid reach FT feet each way from the source\n"
         "                  (default: the profile, basin and line with a margin)\n"
         "    --method M    the map and grid from the accurate solution (accurate, the\n"
         "                  default) or from the written method of the run (written)\n"
         "A file that is not a run file is refused (status 1) and nothing is written.\n"
         "An output file takes the new contents whole, once every output is written,\n"
         "or keeps what it held; a folder or a read-only file is refused.\n"
         "\n"
         "moundex report reads one to three run files and writes a report as a PDF:\n"
         "a title block on every page (title, runs, date, program, units, page N of\n"
         "M), the inputs, the profile figure, the heights and stream discharge tables\n"
         "beside the accurate solution, the plan map of each run, and notes\n"
         "    --pdf FILE    the report (- for standard output)\n"
         "    --title TEXT  its title, at most 60 characters\n"
         "    --units U     feet (default) or metric\n"
         "    --thickness B,...  each pit's initial saturated thickness, one per run\n"
         "                  file: the conductivity T / B and the largest height\n"
         "                  corrected for the finite thickness\n"
         "    --conductivity K,...  with --thickness: each pit's conductivity; K x B\n"
         "                  must be the run file's T\n"
         "It is dated by SOURCE_DATE_EPOCH when that is set. A run file that cannot be\n"
         "read, more than three runs, a title that does not fit or an aquifer the\n"
         "runs cannot have: status 2, and nothing is written.\n"
         "\n"
         "moundex batch runs every row of CASES.csv (a header row of the parameter\n"
         "names export --csv writes, plus name, SOURCE and SITE; empty or missing\n"
         "cells take the parameter screen's defaults) and writes into DIR a run file\n"
         "NAME.DAT a run, results.csv and summary.csv\n"
         "    --jobs N      runs on N threads (default: one a core)\n"
         "    --replace     replace files of an earlier batch (default: refuse them)\n"
         "    --quiet       no progress bar on a terminal\n"
         "    --verbose     a line for every run written, and a total\n"
         "A refused row is reported on standard error with its row number; status 0\n"
         "when every row ran, 1 when a row was refused, 2 for a wrong command line or\n"
         "a table that cannot be read.\n"
         "\n"
         "Printouts are\n  " +
         DescribePrinterChoice(options.printerFile) +
         ".\n"
         "A picture saved after a graphic display is written as NAME.pic (NAME.PIC\n"
         "after the comparison), a 16391-byte screen image, with a PNG of the whole\n"
         "screen in its colours at 4:3, 1280 x 960, beside it: NAME.pic.png (or\n"
         "NAME.PIC.png). A PNG that cannot be written never costs the image.\n"
         "No disk error ends the session; Esc at its wait for a key gives the\n"
         "dialogue up.\n"
         "Exit status: 0 after EXIT, 1 on an error, 2 on a wrong command line or when\n"
         "standard input ends before the program does, 128+N when ended by signal N.\n";
}

}  // namespace moundex
