#include "moundex/console/platform/web/page_printer.h"

#include <emscripten.h>

namespace moundex {

namespace {

// clang-format off
EM_JS(int, AddPrintoutToPage, (const char* text, int length), {
  // Byte for byte, as the printer file of the native program holds it.
  var bytes = HEAPU8.subarray(text, text + length);
  var chunks = [];
  for (var at = 0; at < bytes.length; at += 8192) {
    chunks.push(String.fromCharCode.apply(null, bytes.subarray(at, at + 8192)));
  }
  return Module.moundexPage.print(chunks.join("")) ? 1 : 0;
});
// clang-format on

}  // namespace

void PagePrinter::Write(const std::string& text) { job_ += text; }

void PagePrinter::EndJob() {
  if (job_.empty()) return;
  const std::string job = std::move(job_);
  job_.clear();
  if (AddPrintoutToPage(job.data(), static_cast<int>(job.size())) == 0) {
    throw PrinterFailure("the printout of this page", "the page did not take it");
  }
}

}  // namespace moundex
