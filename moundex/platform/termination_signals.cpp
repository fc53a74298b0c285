#include "moundex/platform/termination_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace moundex {

namespace {

// The holds of every thread, and the termination signal that came while there
// were any; both read by the signal handler, so lock-free atomics only.
std::atomic<int> holdsInProgress{0};
std::atomic<int> waitingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Taken by the one thread that leaves the termination signals unblocked: the
// first signal is kept, and ends the process at once or with the last hold.
void EndOnceNothingHeld(int signalNumber) {
  int none = 0;
  waitingSignal.compare_exchange_strong(none, signalNumber);
  if (holdsInProgress.load() == 0) EndByDefaultAction(waitingSignal.load());
}

void EndHold() {
  if (holdsInProgress.fetch_sub(1) != 1) return;
  const int waiting = waitingSignal.load();
  if (waiting != 0) EndByDefaultAction(waiting);
}

// A signal taken before this hold began ends the process with the holds begun
// before it: this one begins nothing, and waits for that end.
void BeginHold() {
  holdsInProgress.fetch_add(1);
  if (waitingSignal.load() == 0) return;
  EndHold();
  for (;;) ::pause();
}

void InstallEndOnceNothingHeld() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction waits {};
    waits.sa_handler = EndOnceNothingHeld;
    waits.sa_mask = TerminationSignalSet();
    waits.sa_flags = SA_RESTART;
    for (const int signalNumber : TerminationSignals) {
      // Only the default action waits: a signal the program was started with
      // ignored stays ignored, and a handler of the program's own stays.
      struct sigaction current {};
      const bool byDefault = ::sigaction(signalNumber, nullptr, &current) == 0 &&
                             (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
      if (byDefault) ::sigaction(signalNumber, &waits, nullptr);
    }
  });
}

// The names aside that a termination signal removes before it ends the
// process; read by the signal handler, so plain data only.
struct AsideToRemove {
  const char* path;
  dev_t device;
  ino_t inode;
};
AsideToRemove asideToRemove[TerminationRemovesAside::MostNames];
volatile sig_atomic_t asideToRemoveCount = 0;

// Only async-signal-safe calls: lstat, unlink, and those of EndByDefaultAction.
void RemoveAsideAndEnd(int signalNumber) {
  for (int i = 0; i < asideToRemoveCount; ++i) {
    struct stat named {};
    const AsideToRemove& aside = asideToRemove[i];
    if (::lstat(aside.path, &named) == 0 && named.st_dev == aside.device && named.st_ino == aside.inode) {
      ::unlink(aside.path);
    }
  }
  EndByDefaultAction(signalNumber);
}

}  // namespace

sigset_t TerminationSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : TerminationSignals) sigaddset(&set, signalNumber);
  return set;
}

// Only async-signal-safe calls: sigaction, raise, pthread_sigmask, _exit.
void EndByDefaultAction(int signalNumber) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signalNumber, &byDefault, nullptr);
  ::raise(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + signalNumber);
}

TerminationSignalsDeferred::TerminationSignalsDeferred() {
  const sigset_t deferred = TerminationSignalSet();
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &deferred, &previous_) == 0;
  BeginHold();
}

TerminationSignalsDeferred::~TerminationSignalsDeferred() {
  EndHold();
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool TerminationSignalPending() {
  if (waitingSignal.load() != 0) return true;
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (const int signalNumber : TerminationSignals) {
    if (sigismember(&pending, signalNumber) == 1) return true;
  }
  return false;
}

TerminationSignalsBlockedInNewThreads::TerminationSignalsBlockedInNewThreads() {
  InstallEndOnceNothingHeld();
  const sigset_t blocked = TerminationSignalSet();
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_) == 0;
}

TerminationSignalsBlockedInNewThreads::~TerminationSignalsBlockedInNewThreads() {
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

TerminationRemovesAside::TerminationRemovesAside(std::vector<NameAside> names) : names_(std::move(names)) {
  asideToRemoveCount = 0;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    asideToRemove[i] = {names_[i].path.c_str(), names_[i].device, names_[i].inode};
  }
  asideToRemoveCount = static_cast<sig_atomic_t>(names_.size());
  struct sigaction onTermination {};
  onTermination.sa_handler = RemoveAsideAndEnd;
  onTermination.sa_mask = TerminationSignalSet();
  for (std::size_t i = 0; i < TerminationSignals.size(); ++i) {
    ::sigaction(TerminationSignals[i], nullptr, &previousActions_[i]);
    // A signal the program was started with ignored stays ignored.
    const bool ignored = (previousActions_[i].sa_flags & SA_SIGINFO) == 0 && previousActions_[i].sa_handler == SIG_IGN;
    if (!ignored) ::sigaction(TerminationSignals[i], &onTermination, nullptr);
  }
  const sigset_t deferred = TerminationSignalSet();
  ::pthread_sigmask(SIG_UNBLOCK, &deferred, &previousMask_);
}

TerminationRemovesAside::~TerminationRemovesAside() {
  ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  for (std::size_t i = 0; i < TerminationSignals.size(); ++i) {
    ::sigaction(TerminationSignals[i], &previousActions_[i], nullptr);
  }
  asideToRemoveCount = 0;
}

}  // namespace moundex
