#include "moundex/console/platform/command_line.h"

#include <cctype>

#include "moundex/console/platform/printer_output.h"

namespace moundex {

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& index, const std::string& name,
               std::string& value) {
  const std::string& argument = arguments[index];
  if (argument == name) {
    if (index + 1 >= arguments.size()) throw UsageError("option " + name + " needs a value");
    value = arguments[++index];
    return true;
  }
  if (argument.rfind(name + "=", 0) == 0) {
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

// "--drive L=DIR": drive letter A to D (either case) and its folder, one per letter.
void TakeDriveFolder(const std::string& value, CommandLine& options) {
  const std::size_t equals = value.find('=');
  const char letter = value.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  if (equals != 1 || letter < 'A' || letter > 'D' || value.size() == 2) {
    throw UsageError("option --drive needs a drive letter A to D and a folder, as in --drive A=DIR");
  }
  std::string& folder = options.driveFolders[static_cast<std::size_t>(letter - 'A')];
  if (!folder.empty()) throw UsageError(std::string("drive ") + letter + " is given a folder twice");
  folder = value.substr(2);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string value;
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (TakeValue(arguments, i, "--display", value)) {
      options.display = DisplayKindNamed(value);
      if (!options.display) throw UsageError("unknown display '" + value + "' (use window, terminal or headless)");
    } else if (TakeValue(arguments, i, "--printer", value)) {
      if (value.empty()) throw UsageError("option --printer needs a file name");
      options.printerFile = value;
    } else if (TakeValue(arguments, i, "--dump-page", value)) {
      if (value.empty()) throw UsageError("option --dump-page needs a file name");
      options.dumpPageFile = value;
    } else if (TakeValue(arguments, i, "--drive", value)) {
      TakeDriveFolder(value, options);
    } else if (!argument.empty() && argument[0] == '-') {
      throw UsageError("unknown option '" + argument + "'");
    } else {
      throw UsageError("unexpected argument '" + argument + "' (moundex takes options only)");
    }
  }
  return options;
}

std::string HelpText(const CommandLine& options) {
  return "Usage: moundex [OPTION]...\n"
         "  or:  moundex export RUN.DAT [--csv [FILE]] [--png FILE]\n"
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
         "    --csv [FILE]  its parameters, results table and stream table as CSV\n"
         "                  to FILE (default: standard output)\n"
         "    --png FILE    its single graphic display to FILE as a PNG, 1280 x 960\n"
         "A file that is not a run file is refused (status 1) and nothing is written.\n"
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
