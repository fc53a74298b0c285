// moundex in a web page: the canvas display, printouts into the page's text,
// and drives A to D as folders the page keeps in the browser's storage
// (mounted and loaded by web/page/moundex-pre.js before the program starts).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <emscripten.h>

#include "moundex/console/display.h"
#include "moundex/console/platform/web/canvas_display.h"
#include "moundex/console/platform/web/page_printer.h"
#include "moundex/files/platform/disk.h"
#include "moundex/flow/program.h"

namespace {

constexpr int FailureStatus = 1;

// The page learns of the end here: after a wait through Asyncify, main's
// return does not reach the runtime's own exit.
EM_JS(void, TellPageTheProgramEnded, (int status), { Module.moundexPage.ended(status); });

// Where the page mounts its drives.
moundex::DriveFolders PageDrives() { return {"/drives/A", "/drives/B", "/drives/C", "/drives/D"}; }

}  // namespace

int main() {
  int status = EXIT_SUCCESS;
  std::string message;
  try {
    moundex::InstallPrinter(std::make_unique<moundex::PagePrinter>());
    moundex::InstallDisplay(std::make_unique<moundex::CanvasDisplay>());
    moundex::InstallDisk(moundex::MakeFolderDisk(PageDrives()));
    moundex::RunProgram();
  } catch (const moundex::WindowClosed&) {
  } catch (const std::exception& failure) {
    message = failure.what();
    status = FailureStatus;
  }
  try {
    moundex::ShutDownConsole();
  } catch (const std::exception& failure) {
    if (message.empty()) message = failure.what();
    status = FailureStatus;
  }
  if (!message.empty()) std::fprintf(stderr, "moundex: %s\n", message.c_str());
  TellPageTheProgramEnded(status);
  return status;
}
