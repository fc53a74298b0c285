// Where printouts go: appended to a file, or one job per printout for the
// system's print spooler.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "moundex/console/display.h"

namespace moundex {

inline constexpr const char* DefaultPrintoutFile = "moundex-printout.txt";
inline constexpr const char* SpoolerCommand = "lp";

// Appends every printout to one file. A job is collected and appended whole
// when it ends; when that fails the file is cut back to its earlier end, so a
// printout is in the file once or not at all.
class FilePrinter : public PrinterOutput {
 public:
  explicit FilePrinter(std::string path);
  void Write(const std::string& text) override;
  void EndJob() override;

 private:
  std::string path_;
  std::string job_;
};

// Why `path` cannot take printouts (a folder, a folder that does not exist, a
// file that may not be written), or "" when it can. Nothing is created.
std::string PrinterFileProblem(const std::string& path);

inline constexpr std::chrono::milliseconds SpoolerTimeLimit{30000};

// Collects one printout and hands it to the spooler's standard input when the
// job ends. The command and its arguments are fixed; no shell is involved. A
// spooler that takes none of the printout for `timeLimit` is stopped and the
// printout reported as failed; one that has not ended `timeLimit` after its input
// was closed is stopped and the printout reported as not confirmed. A stop
// signal while the spooler finishes ends the wait at once.
class SpoolerPrinter : public PrinterOutput {
 public:
  explicit SpoolerPrinter(std::string command = SpoolerCommand, std::chrono::milliseconds timeLimit = SpoolerTimeLimit);
  void Write(const std::string& text) override;
  void EndJob() override;

 private:
  std::string command_;
  std::chrono::milliseconds timeLimit_;
  std::string job_;
};

// The full path of an executable found through PATH, or "" when there is none.
std::string FindOnPath(const std::string& name);

// The printer for a `--printer FILE` option (empty: none given): that file, else
// the spooler when it is installed, else the default file in the current directory.
std::unique_ptr<PrinterOutput> MakePrinter(const std::string& printerFile);
// Where MakePrinter would send printouts, in words for --help.
std::string DescribePrinterChoice(const std::string& printerFile);

}  // namespace moundex
