// The user or the system asked the program to stop (Ctrl-C typed in raw mode,
// SIGINT, SIGTERM or SIGHUP): the program ends at once, restoring the screen.
#pragma once

#include <stdexcept>
#include <string>

namespace moundex {

class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int signalNumber)
      : std::runtime_error("interrupted by signal " + std::to_string(signalNumber)), signalNumber_(signalNumber) {}
  int SignalNumber() const { return signalNumber_; }
  // The exit status of a program ended by this signal, as a shell reports it.
  int ExitStatus() const { return 128 + signalNumber_; }

 private:
  int signalNumber_;
};

}  // namespace moundex
