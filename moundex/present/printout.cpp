// The results printout: the data display and the results table sent to the
// printer by reopening channel 1 on the printer device.
#include "moundex/console/text_console.h"
#include "moundex/present/tables.h"

namespace moundex {

void PrintResults() {
  ClosePrintChannel();
  OpenPrintChannel("LPT1:");
  DataDisplayBody();
  EndLine(Stream::PrintChannel);
  EndLine(Stream::PrintChannel);
  ResultsTableBody();
  ClosePrintChannel();
  OpenPrintChannel("SCRN:");
}

}  // namespace moundex
