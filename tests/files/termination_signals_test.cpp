// Termination signals held in one thread while another takes them: the process
// lives until the hold ends, and then ends by the signal; a hold begun after
// the signal came begins nothing.
#include "moundex/platform/termination_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace moundex {
namespace {

// One byte through a pipe, waited for at most `timeoutMs`; whether it came.
bool ReadByte(int fd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char byte = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::read(fd, &byte, 1) == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void WriteByte(int fd, char byte) { [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1); }

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
};

// In a child: a thread started with the signals blocked holds them until told
// to let go, and reports each step; a second thread then tries to begin a hold
// of its own. The parent sends `signalNumber` while the first holds.
TEST(TerminationSignals, SignalTakenByTheCallingThreadWaitsForAnotherThreadsHold) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    Pipe steps;     // child to parent: 'h' holding, 'r' about to let go, 'b' a later hold begun
    Pipe letGo;     // parent to child
    Pipe tryAgain;  // parent to child: begin the later hold
    ASSERT_GE(steps.read, 0);
    ASSERT_GE(letGo.read, 0);
    ASSERT_GE(tryAgain.read, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Not ignored, whatever this test was started with.
      struct sigaction current {};
      if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        ::signal(signalNumber, SIG_DFL);
      }
      std::thread holder, later;
      {
        const TerminationSignalsBlockedInNewThreads blocked;
        holder = std::thread([&] {
          const TerminationSignalsDeferred held;
          WriteByte(steps.write, 'h');
          char byte = 0;
          while (::read(letGo.read, &byte, 1) != 1) {
          }
          WriteByte(steps.write, 'r');
        });
        later = std::thread([&] {
          char byte = 0;
          while (::read(tryAgain.read, &byte, 1) != 1) {
          }
          const TerminationSignalsDeferred held;
          WriteByte(steps.write, 'b');
        });
      }
      holder.join();
      later.join();
      ::_exit(0);
    }
    ::close(steps.write);
    ::fcntl(steps.read, F_SETFL, O_NONBLOCK);
    ASSERT_TRUE(ReadByte(steps.read, 10000));
    ASSERT_EQ(::kill(child, signalNumber), 0);
    // Killed at once, the child would be gone by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "ended while a thread held the signals";
    // A hold begun now begins nothing ...
    WriteByte(tryAgain.write, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // ... and the one that held ends the process as it lets go.
    WriteByte(letGo.write, 1);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    std::string reported;
    char byte = 0;
    while (::read(steps.read, &byte, 1) == 1) reported += byte;
    EXPECT_EQ(reported, "r");
    for (const int fd : {steps.read, letGo.read, letGo.write, tryAgain.read, tryAgain.write}) ::close(fd);
  }
}

}  // namespace
}  // namespace moundex
