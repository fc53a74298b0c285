// Printouts in a web page: each job, whole, is added to the printout text the
// page shows and offers for download or printing through the browser.
#pragma once

#include <string>

#include "moundex/console/display.h"

namespace moundex {

class PagePrinter : public PrinterOutput {
 public:
  void Write(const std::string& text) override;
  void EndJob() override;

 private:
  std::string job_;
};

}  // namespace moundex
