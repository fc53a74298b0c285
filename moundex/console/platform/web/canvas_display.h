// The page in a web page: each presentation is drawn pixel for pixel into the
// canvas element `page`, keys come from the page's keyboard handler. A wait
// for a key (or a pause) hands control back to the browser through Asyncify
// until the key (or the time) comes; nothing blocks the browser's own thread.
#pragma once

#include <cstdint>

#include "moundex/console/display.h"

namespace moundex {

class CanvasDisplay : public Display {
 public:
  void Present(const ScreenPage& page) override;
  int WaitForKey() override;
  int PollForKey() override;
  void Sleep(double seconds) override;

 private:
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
};

}  // namespace moundex
