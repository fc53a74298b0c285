// moundex export: a run file turned into CSV or into the PNG of its single graphic
// display, without menus, for scripts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "moundex/commands/map_export.h"
#include "moundex/commands/units.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

struct ExportRequest {
  bool help = false;  // --help: the usage, and nothing else
  std::string runFile;
  bool csv = false;
  std::string csvFile;  // empty: standard output
  std::string pngFile;  // empty: no picture
  Units units;          // of the CSV
  MapRequest map;       // the plan view and its grid
};

// An export command line that cannot be understood; its text says why.
class ExportUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run file that cannot be exported (not read, refused, nothing to draw); its
// text is the message for the user.
class ExportRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of a command: an option "--name", with its value when it was
// given as "--name=VALUE"; anything else as it is, without a value.
struct OptionArgument {
  std::string name;
  bool hasValue = false;
  std::string value;
};
OptionArgument SplitOptionArgument(const std::string& argument);

// The arguments after "export": RUN.DAT and one or more of --csv [FILE],
// --png FILE, --map FILE and --grid FILE, with --time T and --extent FT for the
// last two, and --units feet|metric for the CSV; each value after its option or
// after "=". --help alone is enough.
ExportRequest ParseExportArguments(const std::vector<std::string>& arguments);

// What `moundex export --help` prints.
std::string ExportUsageText();

// The run file of the path, or, when no file has that name, the one file of its
// folder whose name differs from it only in case, as READ FILES finds one.
// Throws ExportRefused when several do: which one was meant is not guessed.
std::string RunFileInAnyCase(const std::string& path);

// The run file read as READ FILES reads it into held slot 1, with the current
// run record restored from it. Throws ExportRefused for a file READ FILES refuses.
void LoadRunFileForExport(const std::string& path);

// Draws the single graphic display of that run on the page and returns it as a
// PNG; throws ExportRefused when the run stored no profile.
std::vector<std::uint8_t> SingleGraphicPng();

// The whole command: reads, then writes what was asked; nothing is written when
// the run file is refused. Throws ExportRefused or std::runtime_error.
void ExportRunFile(const ExportRequest& request);

}  // namespace moundex
