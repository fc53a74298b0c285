// A display without a screen: keys are read from a file descriptor (standard
// input) one byte at a time, nothing is shown and pauses take no time. Used for
// scripted sessions and pipes. A stop signal ends any wait for a key.
#pragma once

#include "moundex/console/display.h"

namespace moundex {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(int inputFd = 0);
  void Present(const ScreenPage& page) override;
  int WaitForKey() override;
  int PollForKey() override;
  void Sleep(double seconds) override;
  int RefreshIntervalMs() const override { return 1000; }

 private:
  static constexpr int SkippedByte = -2;
  // The next byte as a key, SkippedByte for the '\n' of "\r\n", or -1 at the end
  // of the input.
  int ReadKey();
  void WaitForInput();

  int inputFd_;
  bool lastWasCarriageReturn_ = false;
};

}  // namespace moundex
