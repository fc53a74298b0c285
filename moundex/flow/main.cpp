// The moundex command: options, the display and printer, the program, and one
// orderly way out whatever ends it.
#include <fcntl.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/platform/command_line.h"
#include "moundex/console/platform/display_choice.h"
#include "moundex/console/platform/headless_display.h"
#include "moundex/console/platform/interrupted.h"
#include "moundex/console/platform/page_image.h"
#include "moundex/console/platform/printer_output.h"
#include "moundex/console/platform/stop_signals.h"
#include "moundex/console/platform/terminal_display.h"
#include "moundex/console/screen_page.h"
#include "moundex/files/platform/disk.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/batch_command.h"
#include "moundex/flow/program.h"

namespace {

constexpr int FailureStatus = 1;
constexpr int UsageStatus = 2;
constexpr int InputEndedStatus = 2;

void ReportError(const std::string& message) { std::fprintf(stderr, "moundex: %s\n", message.c_str()); }

// A reader that goes away (a pipe, a FIFO) is a write error the command
// reports, not a signal that ends it without a word.
void WritesToClosedPipesFail() { ::signal(SIGPIPE, SIG_IGN); }

[[noreturn]] void RestoreTerminalAndAbort() {
  moundex::RestoreTerminalInEmergency();
  std::abort();
}

// Runs the program; returns the exit status and the message to report, which
// can only be shown once the terminal is restored. `stopSignal` is the signal
// that ended it, or 0.
int RunToEnd(const moundex::CommandLine& options, std::string& message, int& stopSignal) {
  try {
    moundex::InstallPrinter(moundex::MakePrinter(options.printerFile));
    moundex::InstallDisplay(moundex::MakeDisplay(options.display));
    moundex::InstallDisk(moundex::MakeFolderDisk(options.driveFolders));
    moundex::RunProgram();
    return EXIT_SUCCESS;
  } catch (const moundex::Interrupted& stop) {
    stopSignal = stop.SignalNumber();
    return stop.ExitStatus();
  } catch (const moundex::WindowClosed&) {
    return EXIT_SUCCESS;
  } catch (const moundex::DisplayUnavailable& unavailable) {
    message = unavailable.what();
    return UsageStatus;
  } catch (const moundex::InputEnded& ended) {
    message = ended.what();
    return InputEndedStatus;
  } catch (const std::exception& failure) {
    message = failure.what();
    return FailureStatus;
  }
}

// moundex export: no screen and no keys; a display that asks for a key finds
// the end of its input.
int RunExport(const std::vector<std::string>& arguments) {
  moundex::ExportRequest request;
  try {
    request = moundex::ParseExportArguments(arguments);
  } catch (const moundex::ExportUsageError& wrong) {
    ReportError(std::string(wrong.what()) + "\nTry 'moundex --help' for more information.");
    return UsageStatus;
  }
  if (request.help) {
    std::fputs(moundex::ExportUsageText().c_str(), stdout);
    return EXIT_SUCCESS;
  }
  WritesToClosedPipesFail();
  try {
    moundex::InstallDisplay(std::make_unique<moundex::HeadlessDisplay>(open("/dev/null", O_RDONLY | O_CLOEXEC)));
    moundex::ExportRunFile(request);
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    ReportError(failure.what());
    return FailureStatus;
  }
}

// moundex batch: like export, no screen and no keys.
int RunBatchCommand(const std::vector<std::string>& arguments) {
  moundex::BatchRequest request;
  try {
    request = moundex::ParseBatchArguments(arguments);
  } catch (const moundex::BatchUsageError& wrong) {
    ReportError(std::string(wrong.what()) + "\nTry 'moundex --help' for more information.");
    return UsageStatus;
  }
  if (request.help) {
    std::fputs(moundex::BatchUsageText().c_str(), stdout);
    return EXIT_SUCCESS;
  }
  WritesToClosedPipesFail();
  try {
    moundex::InstallDisplay(std::make_unique<moundex::HeadlessDisplay>(open("/dev/null", O_RDONLY | O_CLOEXEC)));
    return moundex::RunBatch(request, stderr);
  } catch (const moundex::BatchUsageError& wrong) {
    ReportError(wrong.what());
    return UsageStatus;
  } catch (const moundex::CaseTableError& unreadable) {
    ReportError(request.casesFile + ": " + unreadable.what());
    return UsageStatus;
  } catch (const std::exception& failure) {
    ReportError(failure.what());
    return FailureStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "export") {
    return RunExport(std::vector<std::string>(argv + 2, argv + argc));
  }
  if (argc > 1 && std::string(argv[1]) == "batch") {
    return RunBatchCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
  moundex::CommandLine options;
  try {
    options = moundex::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const moundex::UsageError& wrong) {
    ReportError(std::string(wrong.what()) + "\nTry 'moundex --help' for more information.");
    return UsageStatus;
  }
  if (options.help) {
    std::fputs(moundex::HelpText(options).c_str(), stdout);
    return EXIT_SUCCESS;
  }
  if (options.version) {
    std::puts("moundex " MOUNDEX_VERSION);
    return EXIT_SUCCESS;
  }

  // Found now rather than at the first printout, when a run would be at stake.
  if (!options.printerFile.empty()) {
    const std::string problem = moundex::PrinterFileProblem(options.printerFile);
    if (!problem.empty()) {
      ReportError("cannot print to the printer file " + options.printerFile + ": " + problem);
      return UsageStatus;
    }
  }

  std::set_terminate(RestoreTerminalAndAbort);
  moundex::InstallStopSignalHandlers();
  std::string message;
  int stopSignal = 0;
  int status = RunToEnd(options, message, stopSignal);
  try {
    // Ends an open print job and gives the terminal back.
    moundex::ShutDownConsole();
  } catch (const moundex::Interrupted& stop) {
    if (stopSignal == 0) stopSignal = stop.SignalNumber();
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
  // Ended as the signal asks, so that a shell or a script running the program
  // sees what ended it.
  if (stopSignal != 0) moundex::EndBySignal(stopSignal);
  return status;
}
