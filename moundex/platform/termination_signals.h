// The signals by which a user or the system asks a program to end (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT): the one set of them, the one way to end the
// process as such a signal does by default, and holding them back while a file
// aside has a name, whichever thread of the program holds it or takes the signal.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace moundex {

inline constexpr std::array<int, 4> TerminationSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t TerminationSignalSet();

// Ends the process as `signalNumber` does by default, from any thread and from
// a signal handler: the default action is put back and the signal let through.
[[noreturn]] void EndByDefaultAction(int signalNumber);

// Holds back the termination signals for its lifetime, so that such a signal
// ends the program only after a save has put its file in place or removed it; a
// file aside with a name would otherwise be left behind. The calling thread
// blocks them; a signal that another thread takes meanwhile (once threads were
// started under TerminationSignalsBlockedInNewThreads) waits for the last hold
// of any thread to end, which then ends the process by it; a hold begun after
// such a signal came begins nothing, its thread waiting for that end.
class TerminationSignalsDeferred {
 public:
  TerminationSignalsDeferred();
  ~TerminationSignalsDeferred();
  TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
  TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};

// Whether a termination signal has come and waits, held back, to end the
// program: pending while blocked, or noted while a hold lasts.
bool TerminationSignalPending();

// While one exists, the threads the calling thread starts begin with the
// termination signals blocked, and keep them so: only the calling thread takes
// them, and one taken while any thread holds a TerminationSignalsDeferred waits
// until the last of those holds ends. The calling thread's mask is restored at
// the end; the waiting stays in force for the rest of the process.
class TerminationSignalsBlockedInNewThreads {
 public:
  TerminationSignalsBlockedInNewThreads();
  ~TerminationSignalsBlockedInNewThreads();
  TerminationSignalsBlockedInNewThreads(const TerminationSignalsBlockedInNewThreads&) = delete;
  TerminationSignalsBlockedInNewThreads& operator=(const TerminationSignalsBlockedInNewThreads&) = delete;

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};

// A file aside with a name, and the identity of the file it must still hold to
// be removed.
struct NameAside {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

// While one exists, over a wait that may not end (a FIFO without a reader),
// SIGINT, SIGTERM, SIGHUP and SIGQUIT that a TerminationSignalsDeferred holds
// back are let through, one already come included: the process then ends by
// the signal as it would, having first removed the names aside of `files`
// (each only while it holds its file; `files` are StagedFile's, or anything
// with its NamedAside). Nothing else may change those files meanwhile.
class TerminationRemovesAside {
 public:
  // The most names a signal removes.
  static constexpr std::size_t MostNames = 8;

  template <typename File>
  explicit TerminationRemovesAside(const std::vector<const File*>& files) : TerminationRemovesAside(NamesOf(files)) {}
  ~TerminationRemovesAside();
  TerminationRemovesAside(const TerminationRemovesAside&) = delete;
  TerminationRemovesAside& operator=(const TerminationRemovesAside&) = delete;

 private:
  explicit TerminationRemovesAside(std::vector<NameAside> names);

  template <typename File>
  static std::vector<NameAside> NamesOf(const std::vector<const File*>& files) {
    std::vector<NameAside> names;
    for (const File* file : files) {
      std::string path;
      struct stat identity {};
      if (file == nullptr || names.size() >= MostNames || !file->NamedAside(path, identity)) continue;
      names.push_back({path, identity.st_dev, identity.st_ino});
    }
    return names;
  }

  std::vector<NameAside> names_;
  struct sigaction previousActions_[TerminationSignals.size()]{};
  sigset_t previousMask_{};
};

}  // namespace moundex
