// The results printout: the data display and the results table sent to the
// printer by reopening channel 1 on the printer device.
#include <string_view>

#include "moundex/console/display.h"
#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/tables.h"

namespace moundex {

namespace {

// The printer could not print: the user is told which printer and why, and
// goes back to the options with the run as it was.
void ShowPrinterFailure(const PrinterFailure& failure, std::string_view retry) {
  ClearScreen();
  MoveCursor(3, 1);
  // Only what is known: a printer that took the printout may print it yet.
  PrintText(Stream::Screen,
            failure.Fate() == PrintoutFate::Unconfirmed
                ? "THE PRINTER DID NOT CONFIRM THE PRINTOUT; IT MAY HAVE BEEN PRINTED."
                : "THE PRINTOUT FAILED; NOTHING OF IT WAS PRINTED.",
            TextEnd::EndLine);
  EndLine(Stream::Screen);
  PrintText(Stream::Screen, "PRINTER: " + failure.Printer(), TextEnd::EndLine);
  PrintText(Stream::Screen, "REASON:  " + failure.Reason(), TextEnd::EndLine);
  EndLine(Stream::Screen);
  PrintText(Stream::Screen, retry, TextEnd::EndLine);
  MoveCursor(23, 1);
  InputText(EndOfRunLabel, QuestionMark::No, AfterReply::KeepLine);
}

}  // namespace

void WriteResultsPrintout() {
  ClosePrintChannel();
  OpenPrintChannel("LPT1:");
  DataDisplayBody();
  EndLine(Stream::PrintChannel);
  EndLine(Stream::PrintChannel);
  ResultsTableBody(TablePaging::NoPauses);
  ClosePrintChannelWithinJob();
  OpenPrintChannel("SCRN:");
}

bool EndPrintout(std::string_view retry) {
  try {
    EndPrintJob();
  } catch (const PrinterFailure& failure) {
    ShowPrinterFailure(failure, retry);
    return false;
  }
  return true;
}

bool PrintResults() {
  WriteResultsPrintout();
  return EndPrintout("THE RUN IS KEPT. PUT THE PRINTER RIGHT AND CHOOSE 4) RESULTS PRINTOUT AGAIN.");
}

}  // namespace moundex
