// The signals that end the program, handled alike whatever the display.
//
// SIGINT, SIGTERM and SIGHUP are noted and acted on at the next presentation,
// key wait or pause (the displays call ThrowIfStopRequested), so the program
// ends through its normal path with the terminal given back; a second one ends
// it at once, unless a printout is being handed to the printer, which is then
// finished first so that it is printed whole or not at all. SIGQUIT and the
// other signals whose default ends the program put the terminal back and then
// take their default action.
#pragma once

namespace moundex {

// Installs the handlers; later calls do nothing. A signal the program was
// started with ignored (as nohup and background jobs start it) stays ignored.
void InstallStopSignalHandlers();

// Throws Interrupted for a noted stop signal.
void ThrowIfStopRequested();
// Readable while a stop signal is noted: a display waiting in poll() for its
// input waits on this too, so that no signal is missed between a check and the wait.
int StopSignalWakeFd();

// While one exists a printout is being handed to the printer: every stop
// signal waits until it is done.
class PrintoutHandover {
 public:
  PrintoutHandover();
  ~PrintoutHandover();
  PrintoutHandover(const PrintoutHandover&) = delete;
  PrintoutHandover& operator=(const PrintoutHandover&) = delete;
};

// Ends the process as `signalNumber` would by default, once the program has
// cleaned up (the terminal is put back first in any case).
[[noreturn]] void EndBySignal(int signalNumber);

}  // namespace moundex
