// moundex under node with the host's files: the menu program with the native
// program's options and headless sessions (keys from standard input), so that
// recorded sessions replay through the browser build's code. The export and
// the batch stay native.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/platform/command_line.h"
#include "moundex/console/platform/display_choice.h"
#include "moundex/console/platform/page_image.h"
#include "moundex/console/platform/printer_output.h"
#include "moundex/console/screen_page.h"
#include "moundex/files/platform/disk.h"
#include "moundex/flow/program.h"

namespace {

constexpr int FailureStatus = 1;
constexpr int UsageStatus = 2;

void ReportError(const std::string& message) { std::fprintf(stderr, "moundex: %s\n", message.c_str()); }

int RunToEnd(const moundex::CommandLine& options, std::string& message) {
  try {
    // No print spooler can be started from here: printouts go to a file.
    const std::string printer = options.printerFile.empty() ? moundex::DefaultPrintoutFile : options.printerFile;
    moundex::InstallPrinter(std::make_unique<moundex::FilePrinter>(printer));
    moundex::InstallDisplay(moundex::MakeDisplay(options.display));
    moundex::InstallDisk(moundex::MakeFolderDisk(options.driveFolders));
    moundex::RunProgram();
    return EXIT_SUCCESS;
  } catch (const moundex::DisplayUnavailable& unavailable) {
    message = unavailable.what();
    return UsageStatus;
  } catch (const moundex::InputEnded& ended) {
    message = ended.what();
    return UsageStatus;
  } catch (const std::exception& failure) {
    message = failure.what();
    return FailureStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  moundex::CommandLine options;
  try {
    options = moundex::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const moundex::UsageError& wrong) {
    ReportError(wrong.what());
    return UsageStatus;
  }
  std::string message;
  int status = RunToEnd(options, message);
  try {
    moundex::ShutDownConsole();
  } catch (const std::exception& failure) {
    if (message.empty()) message = failure.what();
    if (status == EXIT_SUCCESS) status = FailureStatus;
  }
  if (!options.dumpPageFile.empty()) {
    try {
      moundex::WritePagePpm(moundex::Page(), options.dumpPageFile);
    } catch (const std::exception& failure) {
      ReportError(failure.what());
      if (status == EXIT_SUCCESS) status = FailureStatus;
    }
  }
  if (!message.empty()) ReportError(message);
  return status;
}
