// The options of the moundex command. Plain `moundex` runs the program as it
// always did; every option is an addition.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "moundex/console/platform/display_choice.h"

namespace moundex {

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<DisplayKind> display;
  std::string printerFile;   // empty: the spooler or the default file
  std::string dumpPageFile;  // empty: no page image at the end
  // The folders of drives A to D; empty: the current directory.
  std::array<std::string, 4> driveFolders;
};

// A command line that cannot be understood; its text says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string HelpText(const CommandLine& options);

}  // namespace moundex
