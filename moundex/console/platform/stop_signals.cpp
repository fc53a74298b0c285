#include "moundex/console/platform/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "moundex/console/platform/interrupted.h"
#include "moundex/console/platform/terminal_display.h"
#include "moundex/platform/termination_signals.h"

namespace moundex {

namespace {

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t handoversInProgress = 0;
// The pipe that wakes a display waiting in poll(): a byte is written for a noted signal.
int wakePipe[2] = {-1, -1};
bool installed = false;

// Every termination signal but SIGQUIT, whose user asks to quit at once.
constexpr std::array<int, 3> StopSignals = {TerminationSignals[0], TerminationSignals[1], TerminationSignals[2]};
static_assert(TerminationSignals[3] == SIGQUIT);

// Every other signal whose default action ends the process, short of SIGKILL
// and SIGSTOP, which cannot be caught.
constexpr std::array<int, 19> EndingSignals = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
                                               SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                               SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// What each ending signal did before (a sanitizer's report, say): it is handed
// on to once the terminal is back.
struct sigaction previousActions[NSIG];

void OnStopSignal(int signalNumber) {
  const int savedErrno = errno;
  if (pendingSignal != 0 && handoversInProgress == 0) {
    RestoreTerminalInEmergency();
    EndByDefaultAction(signalNumber);
  }
  if (pendingSignal == 0) pendingSignal = signalNumber;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

// The signals an instruction raises by faulting, which it raises again when
// it is run again.
bool IsInstructionFault(int signalNumber) {
  return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGILL || signalNumber == SIGFPE;
}

void OnEndingSignal(int signalNumber, siginfo_t* info, void*) {
  RestoreTerminalInEmergency();
  sigaction(signalNumber, &previousActions[signalNumber], nullptr);
  // A fault raised by an instruction comes again when the handler returns, now
  // to the earlier handler with its own details; any other signal (sent, or
  // the kernel's: a timer, a limit) is raised again.
  const bool fault = info != nullptr && info->si_code > 0 && IsInstructionFault(signalNumber);
  if (!fault) {
    const struct sigaction& before = previousActions[signalNumber];
    const bool handledBefore =
        (before.sa_flags & SA_SIGINFO) != 0 || (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN);
    if (!handledBefore) EndByDefaultAction(signalNumber);
    raise(signalNumber);
  }
}

bool StartedIgnored(int signalNumber) {
  struct sigaction current {};
  return sigaction(signalNumber, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

}  // namespace

void InstallStopSignalHandlers() {
  if (installed) return;
  installed = true;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;

  struct sigaction onStop {};
  onStop.sa_handler = OnStopSignal;
  sigemptyset(&onStop.sa_mask);
  for (const int signalNumber : StopSignals) sigaddset(&onStop.sa_mask, signalNumber);
  onStop.sa_flags = SA_RESTART;
  for (const int signalNumber : StopSignals) {
    if (!StartedIgnored(signalNumber)) sigaction(signalNumber, &onStop, nullptr);
  }

  struct sigaction onEnding {};
  onEnding.sa_sigaction = OnEndingSignal;
  sigemptyset(&onEnding.sa_mask);
  onEnding.sa_flags = SA_SIGINFO | SA_RESTART;
  for (const int signalNumber : EndingSignals) {
    if (StartedIgnored(signalNumber)) continue;
    sigaction(signalNumber, &onEnding, &previousActions[signalNumber]);
  }
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    if (StartedIgnored(signalNumber)) continue;
    sigaction(signalNumber, &onEnding, &previousActions[signalNumber]);
  }
}

void ThrowIfStopRequested() {
  const int signalNumber = pendingSignal;
  if (signalNumber == 0) return;
  pendingSignal = 0;
  char bytes[16];
  while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
  throw Interrupted(signalNumber);
}

int StopSignalWakeFd() { return wakePipe[0]; }

PrintoutHandover::PrintoutHandover() { handoversInProgress = handoversInProgress + 1; }

PrintoutHandover::~PrintoutHandover() { handoversInProgress = handoversInProgress - 1; }

void EndBySignal(int signalNumber) {
  RestoreTerminalInEmergency();
  EndByDefaultAction(signalNumber);
}

}  // namespace moundex
