#include "moundex/console/platform/headless_display.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "moundex/console/platform/stop_signals.h"

namespace moundex {

namespace {

constexpr const char* InputEndedMessage = "standard input ended before the program did";

}  // namespace

HeadlessDisplay::HeadlessDisplay(int inputFd) : inputFd_(inputFd) {}

void HeadlessDisplay::Present(const ScreenPage&) { ThrowIfStopRequested(); }

// Waits until the input has a byte (or its end) to give; a stop signal ends the
// wait, whenever it came.
void HeadlessDisplay::WaitForInput() {
  for (;;) {
    ThrowIfStopRequested();
    pollfd waiting[2] = {{inputFd_, POLLIN, 0}, {StopSignalWakeFd(), POLLIN, 0}};
    const int ready = poll(waiting, waiting[1].fd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    ThrowIfStopRequested();
    if (ready < 0 || waiting[0].revents != 0) return;
  }
}

int HeadlessDisplay::ReadKey() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(inputFd_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    // "\r\n" from a file written on another system is one Enter, not two.
    const bool newlineAfterReturn = byte == '\n' && lastWasCarriageReturn_;
    lastWasCarriageReturn_ = byte == '\r';
    if (newlineAfterReturn) return SkippedByte;
    if (byte == '\n' || byte == '\r') return KeyEnter;
    return byte;
  }
}

int HeadlessDisplay::WaitForKey() {
  for (;;) {
    WaitForInput();
    const int key = ReadKey();
    if (key == SkippedByte) continue;
    if (key < 0) throw InputEnded(InputEndedMessage);
    return key;
  }
}

int HeadlessDisplay::PollForKey() {
  for (;;) {
    ThrowIfStopRequested();
    pollfd waiting{inputFd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    // Readable with nothing to read is the end of the input: a polling loop would
    // otherwise spin for ever.
    const int key = ReadKey();
    if (key == SkippedByte) continue;
    if (key < 0) throw InputEnded(InputEndedMessage);
    return key;
  }
}

void HeadlessDisplay::Sleep(double) { ThrowIfStopRequested(); }

}  // namespace moundex
