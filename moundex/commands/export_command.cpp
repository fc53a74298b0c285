/*
 * Turns the arguments of moundex export into a request and carries it out. ParseExportArguments
 * checks the whole command line and throws ExportUsageError for a wrong one; ExportRunFile then
 * resets the program's shared state, loads the run into it, makes every output asked for in memory
 * and writes them last. The outputs are drawn from that shared state (runParameters, resultGrid,
 * programState and others), so loading must come before any of them. A run that cannot be read or
 * drawn ends in ExportRefused.
 */
#include "moundex/commands/export_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "moundex/console/screen_page.h"
#include "moundex/files/disk_recovery.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/platform/disk.h"
#include "moundex/files/run_file.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/commands/csv_text.h"
#include "moundex/commands/export_outputs.h"
#include "moundex/commands/units.h"
#include "moundex/commands/run_csv.h"
#include "moundex/present/program_reset.h"
#include "moundex/present/screen_image.h"
#include "moundex/present/single_graphic.h"
#include "moundex/present/tables.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/plan_heights.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/stream_discharge.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

// The one held slot an export uses: the run is placed, named and restored under this number, and
// the three must agree.
constexpr int ExportSlot = 1;

// The name READ FILES would have been given: the file's base name without ".DAT",
// upper-cased as the program does it.
std::string HeldRunName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // The ending is compared upper-cased, so runs/basin1.dat gives BASIN1. A file called just ".DAT"
  // has no more than 4 characters and keeps its name, which would otherwise be empty.
  if (name.size() > 4 && UpperCaseName(name.substr(name.size() - 4)) == ".DAT") name.resize(name.size() - 4);
  return UpperCaseName(name);
}

// An extent whose grid of nodes the map and grid cannot tell apart: a spacing of
// 0, one beyond the range of numbers, or nodes that round together.
void RefuseExtentWithoutSeparateNodes(const std::optional<double>& halfExtent) {
  // Without --extent there is no number to test.
  if (!halfExtent) return;
  if (PlanGridSeparatesNodes(SquarePlanGrid(*halfExtent, DefaultPlanGridNodes))) return;
  const PlanExtentRange range = SeparatingPlanExtents(DefaultPlanGridNodes);
  throw ExportUsageError("option --extent needs a number of feet from " + ExactNumber(range.smallest) + " to " +
                         ExactNumber(range.largest) + ", not " + ExactNumber(*halfExtent));
}

// An output named like the run file, or the two outputs named alike, would write
// over the run or over each other: refused before anything is read.
void RefuseOutputsOverTheRun(const ExportRequest& request) {
  // "-" is standard output, as no file name at all is for --csv.
  std::vector<std::pair<std::string, std::string>> asked;  // option, file
  // An absent CSV file name is turned into "-" here, so that --csv without a file and --png - are
  // seen to meet on standard output.
  if (request.csv) asked.emplace_back("--csv", request.csvFile.empty() ? "-" : request.csvFile);
  if (!request.pngFile.empty()) asked.emplace_back("--png", request.pngFile);
  if (!request.map.mapFile.empty()) asked.emplace_back("--map", request.map.mapFile);
  if (!request.map.gridFile.empty()) asked.emplace_back("--grid", request.map.gridFile);
  std::vector<std::pair<std::string, std::string>> outputs;  // those that name files
  std::string toStandardOutput;
  for (const auto& [option, file] : asked) {
    if (file != "-") {
      outputs.emplace_back(option, file);
    } else if (toStandardOutput.empty()) {
      // Remembers the first option bound for standard output; a second one is refused with both
      // names in the message.
      toStandardOutput = option;
    } else {
      throw ExportUsageError(toStandardOutput + " and " + option + " cannot both go to standard output");
    }
  }
  const auto sameFile = [](const std::string& a, const std::string& b) {
    std::error_code ignored;
    // The texts are compared first because equivalent fails for files that do not exist yet, and a
    // failure counts as different. For files that do exist, equivalent also finds one file under
    // two spellings or through a link.
    return a == b || std::filesystem::equivalent(a, b, ignored);
  };
  // The run as it will be read: a name in another case finds its file.
  std::string runFile = request.runFile;
  try {
    runFile = RunFileInAnyCase(request.runFile);
  } catch (const ExportRefused&) {
    // Refused when the run is read, before anything is written.
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // Both names of the run count. If basin1.dat is typed and BASIN1.DAT is found, an output
    // called either way is refused.
    if (sameFile(outputs[i].second, runFile) || sameFile(outputs[i].second, request.runFile)) {
      throw ExportUsageError("'" + outputs[i].second + "' is the run file itself: the run would be lost");
    }
    // Each output is compared only with those before it, so every pair is tested once and the
    // message names the options in the order of the list above.
    for (std::size_t k = 0; k < i; ++k) {
      if (sameFile(outputs[i].second, outputs[k].second)) {
        throw ExportUsageError(outputs[k].first + " and " + outputs[i].first + " name the same file '" +
                               outputs[i].second + "'");
      }
    }
  }
}

// The value of an option that needs one: after "=", or the next argument.
const std::string* ValueOf(const OptionArgument& option, const std::vector<std::string>& arguments,
                           std::size_t& i) {
  // A null result means no value was given at all; "--png=" gives a pointer to an empty string,
  // which the caller has to judge. The pointer leads into `option` or `arguments` and is good only
  // while they live.
  if (option.hasValue) return &option.value;
  if (i + 1 >= arguments.size()) return nullptr;
  // Moving i on keeps the parsing loop from reading the value as an argument of its own. The next
  // argument is taken whatever it starts with, which lets "-" be a file name and lets "--time -5"
  // reach the test for a positive number.
  return &arguments[++i];
}

// The file name after an option that needs one.
std::string FileAfter(const OptionArgument& option, const std::vector<std::string>& arguments, std::size_t& i) {
  const std::string* file = ValueOf(option, arguments, i);
  if (file == nullptr || file->empty()) throw ExportUsageError("option " + option.name + " needs a file name");
  return *file;
}

// A positive number after an option, read with "." whatever the locale.
double PositiveNumberAfter(const OptionArgument& option, const std::vector<std::string>& arguments, std::size_t& i,
                           const char* unit) {
  const std::string* given = ValueOf(option, arguments, i);
  if (given == nullptr) throw ExportUsageError("option " + option.name + " needs a number of " + unit);
  const std::string& text = *given;
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared to refuse "10ft"
  // and "2,5". It also reads "inf" and "nan" as numbers, which isfinite turns away, and reports
  // 1e999 as out of range through ec.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
    throw ExportUsageError("option " + option.name + " needs a positive number of " + unit + ", not '" + text + "'");
  }
  return value;
}

// The solution named after --method: "accurate" or "written".
PlanMethod MethodAfter(const OptionArgument& option, const std::vector<std::string>& arguments, std::size_t& i) {
  const std::string* given = ValueOf(option, arguments, i);
  if (given != nullptr && *given == "accurate") return PlanMethod::Accurate;
  if (given != nullptr && *given == "written") return PlanMethod::Written;
  // Reached both for a missing value and for an unknown one, including "Accurate", since the words
  // are compared in their exact case; only a given value is quoted.
  throw ExportUsageError("option --method needs accurate or written" +
                         (given == nullptr ? std::string() : ", not '" + *given + "'"));
}

}  // namespace

OptionArgument SplitOptionArgument(const std::string& argument) {
  OptionArgument option;
  const std::size_t equals = argument.find('=');
  // Only an argument starting with "--" is split, and only at its first "=": --csv=a=b.csv has the
  // value a=b.csv, while a run file named run=1.dat stays whole.
  if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
    option.name = argument.substr(0, equals);
    option.hasValue = true;
    option.value = argument.substr(equals + 1);
  } else {
    option.name = argument;
  }
  return option;
}

// Options may stand before or after the run file and in any order, so tests that concern several
// of them wait until the loop has ended. An option given twice with a value keeps the later one.
ExportRequest ParseExportArguments(const std::vector<std::string>& arguments) {
  ExportRequest request;
  bool unitsGiven = false;
  bool methodGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const OptionArgument option = SplitOptionArgument(argument);
    if (argument == "--help") {
      request.help = true;
      // Returns before the tests below, so --help needs no run file or output. An argument before
      // it that is wrong still throws first.
      return request;
    }
    if (option.name == "--csv") {
      request.csv = true;
      if (option.hasValue) {
        if (option.value.empty()) throw ExportUsageError("option --csv needs a file name after '='");
        request.csvFile = option.value;
      } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
        // The file is optional: the next argument, unless it is an option.
        request.csvFile = arguments[++i];
      }
    } else if (option.name == "--png") {
      request.pngFile = FileAfter(option, arguments, i);
    } else if (option.name == "--map") {
      request.map.mapFile = FileAfter(option, arguments, i);
    } else if (option.name == "--grid") {
      request.map.gridFile = FileAfter(option, arguments, i);
    } else if (option.name == "--time") {
      request.map.time = PositiveNumberAfter(option, arguments, i, "days");
    } else if (option.name == "--units") {
      const std::string* units = ValueOf(option, arguments, i);
      if (units == nullptr) throw ExportUsageError("option --units needs feet or metric");
      if (*units != "feet" && *units != "metric") {
        throw ExportUsageError("option --units needs feet or metric, not '" + *units + "'");
      }
      request.units.metric = *units == "metric";
      unitsGiven = true;
    } else if (option.name == "--method") {
      request.map.method = MethodAfter(option, arguments, i);
      // request.map.method has a value either way, so this flag is what tells later whether
      // --method was typed; unitsGiven does the same for --units.
      methodGiven = true;
    } else if (option.name == "--extent") {
      request.map.halfExtent = PositiveNumberAfter(option, arguments, i, "feet");
    } else if (!argument.empty() && argument[0] == '-') {
      // Comes after the known options, and also catches a lone "-": standard input is not taken as
      // a run file.
      throw ExportUsageError("unknown export option '" + argument + "'");
    } else if (request.runFile.empty()) {
      request.runFile = argument;
    } else {
      throw ExportUsageError("one run file at a time: '" + argument + "'");
    }
  }
  if (request.runFile.empty()) throw ExportUsageError("export needs a run file");
  // The map and the grid share their time, extent and method, so either one is enough to allow
  // those options.
  const bool plan = !request.map.mapFile.empty() || !request.map.gridFile.empty();
  if (!request.csv && request.pngFile.empty() && !plan) {
    throw ExportUsageError("export needs --csv [FILE], --png FILE, --map FILE or --grid FILE");
  }
  if (!plan && (request.map.time || request.map.halfExtent || methodGiven)) {
    throw ExportUsageError("--time, --extent and --method go with --map FILE or --grid FILE");
  }
  if (unitsGiven && !request.csv) throw ExportUsageError("--units goes with --csv");
  RefuseExtentWithoutSeparateNodes(request.map.halfExtent);
  RefuseOutputsOverTheRun(request);
  return request;
}

// Plain text, not built from the parser: an option, default or size changed elsewhere has to be
// changed here by hand.
std::string ExportUsageText() {
  return "Usage: moundex export RUN.DAT [--csv [FILE]] [--png FILE] [--map FILE.png]\n"
         "                      [--grid FILE.csv] [--time T] [--extent FT]\n"
         "                      [--units feet|metric]\n"
         "                      [--method accurate|written]\n"
         "Reads the run file RUN.DAT, without menus, and writes\n"
         "  --csv [FILE]  its parameters, results table and stream table as CSV,\n"
         "                each value beside the accurate solution's, to FILE\n"
         "                (default, and for -: standard output)\n"
         "  --png FILE    its single graphic display to FILE as a PNG, 1280 x 960\n"
         "  --map FILE    its plan view at one output time as a PNG, 1280 x 960\n"
         "  --grid FILE   the heights of the map's 200 x 200 grid as CSV (x, y, value)\n"
         "  --time T      the output time of the map and grid (default: the last)\n"
         "  --extent FT   the map and grid reach FT feet each way from the source\n"
         "                (default: the profile, basin and line with a margin)\n"
         "  --units U     the CSV in feet (the default) or metric: distance (m),\n"
         "                HEIGHT (M), ... at 0.3048 m a foot, 3.785411784 litres a gallon\n"
         "  --method M    the map and grid from the accurate solution (accurate, the\n"
         "                default) or from the written method of the run (written)\n"
         "  --help        show this help and exit\n"
         "A value may also follow its option after '=', as in --csv=run.csv.\n"
         "RUN.DAT not there is found in another case (basin1.dat: BASIN1.DAT) when\n"
         "exactly one file of its folder differs from it only in case.\n"
         "Nothing is written unless every output can be; status 0 when all was\n"
         "written, 1 when the run file is refused or an output cannot be written,\n"
         "2 for a wrong command line.\n";
}

std::string RunFileInAnyCase(const std::string& path) {
  std::error_code unknown;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as there,
  // and no file in another case is read in its place.
  if (path.empty() || std::filesystem::exists(std::filesystem::symlink_status(path, unknown))) return path;
  const std::filesystem::path typed(path);
  // A bare file name has an empty parent path, so the current folder is searched for it.
  const std::string folder = typed.has_parent_path() ? typed.parent_path().string() : ".";
  std::vector<std::string> names;
  // A folder that cannot be searched leaves the name as typed, to be refused by
  // the reading.
  if (FilesNamedInAnyCase(folder, typed.filename().string(), names).Failed() || names.empty()) return path;
  const auto inFolder = [&](const std::string& name) {
    // Puts back only the folder that was typed: basin1.dat becomes BASIN1.DAT, not ./BASIN1.DAT.
    return typed.has_parent_path() ? (typed.parent_path() / name).string() : name;
  };
  if (names.size() > 1) {
    std::string list;
    for (std::size_t n = 0; n < names.size(); ++n) {
      // Two names read "a and b", three "a, b and c": nothing before the first, " and " before the
      // last, a comma before the others.
      list += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + inFolder(names[n]);
    }
    throw ExportRefused(path + " is not there, and " + list +
                        " differ from it only in case: name the one to export as it is written");
  }
  return inFolder(names.front());
}

// The file is read and parsed into a local record first, so every refusal is thrown before the
// shared program state is touched.
void LoadRunFileForExport(const std::string& typedPath) {
  const std::string path = RunFileInAnyCase(typedPath);
  std::string text;
  if (const DiskResult read = CurrentDisk().ReadFile(path, text); read.Failed()) {
    throw ExportRefused(read.Describe());
  }
  RunFileRecord record;
  switch (ReadRunFileText(text, 0, record)) {
    case RunFileReading::Read:
      break;
    case RunFileReading::OutOfMemory:
      throw ExportRefused(path + ": " + OutOfMemoryMessage);
    case RunFileReading::EndedEarly:
    case RunFileReading::Foreign:
      throw ExportRefused(path + ": " + IllegalDataFileMessage);
  }
  // The state of the program after it started and READ FILES read this file.
  PrepareRunSetup();
  // The defaults are laid down before the run is restored, so that they cannot overwrite the run's
  // own values.
  LoadDefaults();
  programState.filesMode = true;
  BeginHeldFiles();
  PlaceHeldRun(record, ExportSlot);
  programState.heldRuns[ExportSlot].name = HeldRunName(path);
  // Makes the held run the current one; the outputs are made from the state this leaves.
  RestoreHeldFile(ExportSlot);
}

std::vector<std::uint8_t> SingleGraphicPng() {
  // Draws the picture from the loaded run; Page() holds it for the PNG only after this has
  // returned true.
  if (!ShowSingleGraphic(PictureRequest::ForExport)) {
    throw ExportRefused("the run stored no profile (MOUND PROFILE is NO): there is no picture to draw");
  }
  return PagePngBytes(Page());
}

void ExportRunFile(const ExportRequest& request) {
  // The same outputs whatever ran before in this process.
  ResetProgramState();
  // Must follow the reset, which would otherwise clear the run just loaded.
  LoadRunFileForExport(request.runFile);
  // Both are made before anything is written.
  const std::string csv =
      request.csv ? RunCsv(runParameters, plotGeometry, resultGrid, FirstProfileValue(), programState.valueCount,
                           request.units)
                  : std::string();
  std::string png;
  if (!request.pngFile.empty()) {
    const std::vector<std::uint8_t> bytes = SingleGraphicPng();
    png.assign(bytes.begin(), bytes.end());
  }
  MapOutputs plan;
  if (!request.map.mapFile.empty() || !request.map.gridFile.empty()) {
    // One call makes both the map and the grid, so they come from the same request. The typed path
    // serves for the name, since the file found for it differs only in case and HeldRunName
    // upper-cases.
    plan = MakeMapOutputs(request.map, HeldRunName(request.runFile));
  }
  std::vector<ExportOutput> outputs;
  // An empty csvFile is passed on as it is and stands for standard output.
  if (request.csv) outputs.push_back({request.csvFile, csv, "the CSV"});
  if (!request.pngFile.empty()) outputs.push_back({request.pngFile, png, "the PNG"});
  if (!request.map.mapFile.empty()) outputs.push_back({request.map.mapFile, plan.png, "the map"});
  if (!request.map.gridFile.empty()) outputs.push_back({request.map.gridFile, plan.gridCsv, "the grid"});
  // All outputs go in one call, after everything above that can refuse the run, so a run without a
  // picture leaves no CSV behind when both were asked for.
  WriteExportOutputs(outputs);
}

}  // namespace moundex
