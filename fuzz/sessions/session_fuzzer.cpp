// The session fuzzer: random typed sessions and the kept regression cases fed
// to a moundex built with the sanitizers (scripts/session-fuzz.sh). A random
// session may end only by EXIT or by running out of keys; any other end saves
// its keys, and the shortest start of them that still fails, as a reproducer:
//
//   moundex --display headless --printer /tmp/p.txt < session-SEED.keys
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session_case.h"
#include "session_generator.h"
#include "session_outcome.h"

namespace moundex::sessions {
namespace {

// Settings read once by ParseOptions and then shared by the worker threads as a const reference,
// so no lock guards them. An empty casesDirectory or replayFile, or sessions at 0, means that kind
// of work was not asked for; Main decides from these values what to run.
struct Options {
  std::string program;
  unsigned sessions = 0;
  std::uint64_t seed = 1;
  // hardware_concurrency may return 0 when the count is unknown, and with no workers nothing would
  // run, hence the floor of 1. ParseOptions applies the same floor to --jobs.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string casesDirectory;
  std::string findingsDirectory = "session-findings";
  double timeoutSeconds = 30;
  std::string replayFile;
  SessionPrinter replayPrinter = SessionPrinter::File;
  std::optional<std::uint64_t> replayDrivesSeed;  // the drives of that random session; none: the directory
  bool printSession = false;
};

constexpr const char* Usage =
    "usage: session_fuzzer --program MOUNDEX [--sessions N] [--seed S] [--jobs J]\n"
    "                      [--cases DIR] [--findings DIR] [--timeout SECONDS]\n"
    "       session_fuzzer --program MOUNDEX --replay KEYS_FILE [--printer file|full|refusing]\n"
    "                      [--drives SEED]\n"
    "       session_fuzzer --print-session --seed S\n"
    "Random session i uses the seed S + i (S is 1 unless given); the seed also\n"
    "chooses its printer (a file, /dev/full or a spooler that refuses the job) and\n"
    "its drives (folders holding whole, cut and corrupted run files, folders and\n"
    "links under file names, unreadable files and folders, missing and looping\n"
    "drive folders). Every run file a session writes must read back.\n";

// These words are also what --printer accepts: PrinterNamed compares against them and
// SaveReproducer puts them in the replay command. File leaves the switch by break and shares the
// final return.
const char* PrinterName(SessionPrinter printer) {
  switch (printer) {
    case SessionPrinter::FullDevice:
      return "full";
    case SessionPrinter::RefusingSpooler:
      return "refusing";
    case SessionPrinter::File:
      break;
  }
  return "file";
}

// Searches by PrinterName, so the two directions cannot drift apart; a new printer kind must be
// added to this list as well as to that switch.
SessionPrinter PrinterNamed(const std::string& name) {
  for (const SessionPrinter printer :
       {SessionPrinter::File, SessionPrinter::FullDevice, SessionPrinter::RefusingSpooler}) {
    if (name == PrinterName(printer)) return printer;
  }
  throw std::runtime_error("unknown printer '" + name + "' (use file, full or refusing)");
}

// Turns the arguments into Options or throws; main catches that and prints the usage. Numbers that
// stoul, stoull or stod cannot parse throw too. A repeated option keeps its last value.
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // The one option without a value, so it is handled before the check that a value follows;
    // otherwise it would fail as the last argument.
    if (name == "--print-session") {
      options.printSession = true;
      continue;
    }
    if (i + 1 >= argc) throw std::runtime_error("option " + name + " needs a value");
    const std::string value = argv[++i];
    if (name == "--program")
      options.program = value;
    else if (name == "--sessions")
      options.sessions = static_cast<unsigned>(std::stoul(value));
    else if (name == "--seed")
      options.seed = std::stoull(value);
    else if (name == "--jobs")
      options.jobs = std::max(1u, static_cast<unsigned>(std::stoul(value)));
    else if (name == "--cases")
      options.casesDirectory = value;
    else if (name == "--findings")
      options.findingsDirectory = value;
    else if (name == "--timeout")
      options.timeoutSeconds = std::stod(value);
    else if (name == "--replay")
      options.replayFile = value;
    else if (name == "--printer")
      options.replayPrinter = PrinterNamed(value);
    else if (name == "--drives")
      options.replayDrivesSeed = std::stoull(value);
    else
      throw std::runtime_error("unknown option " + name);
  }
  // Printing a session starts no program, so it returns before --program is demanded and checked.
  if (options.printSession) return options;
  if (options.program.empty()) throw std::runtime_error("--program is needed");
  // The sessions run in directories of their own.
  options.program = std::filesystem::absolute(options.program).string();
  if (access(options.program.c_str(), X_OK) != 0) throw std::runtime_error("cannot run " + options.program);
  return options;
}

// Reads the whole file unchanged, since replayed keys may hold control characters and stray bytes.
// An empty file gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Skips leading newlines and returns the text up to the next one. For "\n\nabc\ndef" start is 2
// and the next newline is at 5, so the result is "abc". Without a later newline npos - start is
// still larger than what is left, and substr stops at the end of the text.
std::string FirstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of('\n');
  return start == std::string::npos ? "" : text.substr(start, text.find('\n', start) - start);
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A scratch directory for the sessions, removed with everything in it.
class ScratchDirectory {
 public:
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters inside
  // path_ itself, so afterwards path_ holds the real, unique name.
  ScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base && *base ? base : "/tmp") + "/moundex-sessions-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("cannot make a directory for the sessions");
  }
  // The error_code overload reports a failed removal instead of throwing, because an exception
  // leaving a destructor would end the program.
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copies are forbidden because the first one destroyed would delete the directory while the
  // other still used it.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

SessionSetup HeadlessSetup(const Options& options, std::string keys, SessionPrinter printer, DriveSetup drives) {
  SessionSetup setup;
  // Drives holding what only root may open are used without privileges, so
  // that it fails as it would for a user.
  setup.unprivileged = HoldsUnreadable(drives) && CanRunUnprivileged();
  // Must follow the HoldsUnreadable check above, which still needs the contents that this move
  // takes away.
  setup.drives = std::move(drives);
  setup.program = options.program;
  setup.arguments = {"--display", "headless"};
  // @PRINTER@ is a placeholder for a file in the session's own directory, so parallel sessions do
  // not share a printout. The refusing spooler gets no --printer argument at all, only the flag
  // below.
  if (printer == SessionPrinter::File) setup.arguments.insert(setup.arguments.end(), {"--printer", "@PRINTER@"});
  if (printer == SessionPrinter::FullDevice) setup.arguments.insert(setup.arguments.end(), {"--printer", "/dev/full"});
  setup.refusingSpooler = printer == SessionPrinter::RefusingSpooler;
  setup.keys = std::move(keys);
  setup.timeoutSeconds = options.timeoutSeconds;
  return setup;
}

// The fewest leading replies that still make the session fail.
std::size_t ShortestFailingStart(const Options& options, const Replies& replies, SessionPrinter printer,
                                 const DriveSetup& drives, const std::string& scratch) {
  // A binary search over the number of replies. failing is a length known to fail, at first the
  // whole session, which the caller has already seen fail; passing is a length that passed, or 0,
  // which is taken as passing without a run.
  std::size_t passing = 0, failing = replies.size();
  while (failing - passing > 1) {
    // With 10 replies, 5 is tried first; if it passes, 7 is next; if that fails, 6; if 6 passes,
    // the answer is 7. Each step costs a full session run, about log2 of the number of replies in
    // all.
    const std::size_t middle = passing + (failing - passing) / 2;
    const Replies start(replies.begin(), replies.begin() + static_cast<long>(middle));
    const SessionOutcome outcome = RunSession(HeadlessSetup(options, JoinedKeys(start), printer, drives), scratch);
    const bool fails = !Mismatch(outcome, Expected::Normal).empty();
    (fails ? failing : passing) = middle;
  }
  return failing;
}

// Saves the failing session's keys, its shortest failing start and what happened.
std::string SaveReproducer(const Options& options, std::uint64_t seed, const Replies& replies, const std::string& what,
                           const std::string& scratch) {
  // Workers may get here at the same time: an existing directory is no error, and the seed in the
  // file names keeps their files apart.
  std::filesystem::create_directories(options.findingsDirectory);
  const std::string base = options.findingsDirectory + "/session-" + std::to_string(seed);
  // Printer and drives depend on the seed alone, so drawing them again gives exactly those of the
  // run that failed.
  const SessionPrinter printer = RandomPrinter(seed);
  const DriveSetup drives = RandomDrives(seed);
  const std::size_t shortest = ShortestFailingStart(options, replies, printer, drives, scratch);
  const std::string shortKeys = JoinedKeys(Replies(replies.begin(), replies.begin() + static_cast<long>(shortest)));
  WriteBytes(base + ".keys", JoinedKeys(replies));
  WriteBytes(base + "-short.keys", shortKeys);
  // The text file shows the keys escaped for reading, while the .keys files hold the raw bytes
  // that --replay feeds back. The replay command names the seed again under --drives, because the
  // keys alone do not bring back the folders.
  WriteBytes(base + ".txt",
             "seed " + std::to_string(seed) + ", printer " + PrinterName(printer) +
                 "\ndrives: " + DriveSetupText(drives) + "\nshortest failing keys: " + EscapedKeys(shortKeys) +
                 "\nreplay: session_fuzzer --program " + options.program + " --printer " + PrinterName(printer) +
                 " --drives " + std::to_string(seed) + " --replay " + base + "-short.keys\n" + what + "\n");
  return base + "-short.keys";
}

// Runs the sessions on several threads and returns 1 if any failed. Since session i depends only
// on seed + i, the number of jobs changes the order of the reports but not which sessions are
// tried.
int RunRandomSessions(const Options& options, const std::string& scratch) {
  std::atomic<unsigned> next{0};
  std::atomic<unsigned> failures{0}, exits{0}, inputEnds{0};
  std::mutex reporting;
  const auto worker = [&] {
    // The atomic next++ hands each index to one worker only; a worker stops when it draws an index
    // past the end.
    for (unsigned i = next++; i < options.sessions; i = next++) {
      const std::uint64_t seed = options.seed + i;
      const Replies replies = RandomSession(seed);
      std::string report;
      // Everything that may throw stays inside this try, because an exception leaving a thread's
      // function would terminate the whole fuzzer. Trouble while saving a reproducer is caught
      // here as well and counts as a failure.
      try {
        const SessionOutcome outcome =
            RunSession(HeadlessSetup(options, JoinedKeys(replies), RandomPrinter(seed), RandomDrives(seed)), scratch);
        const std::string what = Mismatch(outcome, Expected::Normal);
        if (what.empty()) {
          // Both are normal ends: status 0 is counted as EXIT, any other accepted status as
          // running out of keys.
          ++(outcome.status == 0 ? exits : inputEnds);
          continue;
        }
        report = what + "\n  reproducer: " + SaveReproducer(options, seed, replies, what, scratch);
      } catch (const std::exception& failure) {
        report = std::string("cannot run the session: ") + failure.what();
      }
      ++failures;
      // Taken only for printing, so the reruns that shorten a failing session do not hold up the
      // other workers.
      const std::lock_guard<std::mutex> lock(reporting);
      std::cout << "session " << seed << " FAILED: " << report << std::endl;
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < options.jobs; ++j) workers.emplace_back(worker);
  for (std::thread& w : workers) w.join();
  // With seed 5 and 3 sessions this prints seeds 5 to 7. Main calls here only when sessions is
  // above 0, so the subtraction does not go below the first seed.
  std::cout << options.sessions << " random sessions (seeds " << options.seed << " to "
            << options.seed + options.sessions - 1 << "): " << exits << " ended by EXIT, " << inputEnds
            << " by the end of their keys, " << failures << " failed" << std::endl;
  return failures == 0 ? 0 : 1;
}

int RunCases(const Options& options, const std::string& scratch) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(options.casesDirectory)) {
    if (entry.path().extension() == ".case") paths.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the report come out in the same order each time.
  std::sort(paths.begin(), paths.end());
  std::vector<SessionCase> cases;
  // All cases are read before a thread starts, so one unreadable case file stops the run with an
  // exception that main reports.
  for (const std::string& path : paths) cases.push_back(ReadSessionCase(path));
  // Sized in advance so that each worker writes only the element of its own index, without a lock,
  // and the lines can be printed in case order after the joins.
  std::vector<std::string> results(cases.size());
  std::atomic<std::size_t> next{0};
  std::atomic<unsigned> failures{0}, knownFaults{0};
  const auto worker = [&] {
    for (std::size_t i = next++; i < cases.size(); i = next++) {
      SessionCase& c = cases[i];
      c.setup.program = options.program;
      std::string wrong;
      try {
        wrong = CaseMismatch(c, RunSession(c.setup, scratch));
      } catch (const NoPseudoTerminal& missing) {
        // A case this machine cannot set up is neither passed nor failed: continue skips the
        // counting below, and the exit status is unaffected.
        results[i] = std::string("skipped: ") + missing.what();
        continue;
      } catch (const NoUnprivilegedUser& missing) {
        results[i] = std::string("skipped: ") + missing.what();
        continue;
      } catch (const std::exception& failure) {
        wrong = std::string("cannot run the session: ") + failure.what();
      }
      // Checked before the result, so a case marked this way never adds to failures, even if its
      // session could not be run. It is counted in knownFaults when it passes too, with a hint
      // that the mark can be removed.
      if (!c.knownFault.empty()) {
        ++knownFaults;
        results[i] = wrong.empty() ? "passes now: its known-fault line can go (" + c.knownFault + ")"
                                   : "known fault, not counted: " + c.knownFault + "\n  " + FirstLine(wrong);
      } else if (wrong.empty()) {
        results[i] = "ok";
      } else {
        ++failures;
        results[i] = "FAILED: " + wrong + "\n  keys: " + EscapedKeys(c.setup.keys);
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < options.jobs; ++j) workers.emplace_back(worker);
  for (std::thread& w : workers) w.join();
  for (std::size_t i = 0; i < cases.size(); ++i) std::cout << "case " << cases[i].name << ": " << results[i] << "\n";
  std::cout << cases.size() << " cases: " << failures << " failed, " << knownFaults << " marked as known faults"
            << std::endl;
  return failures == 0 ? 0 : 1;
}

// Runs one saved session under the same check as the random ones. The printer and drives must be
// given again to repeat a finding; without --drives a default DriveSetup is used.
int Replay(const Options& options, const std::string& scratch) {
  const SessionOutcome outcome =
      RunSession(HeadlessSetup(options, FileBytes(options.replayFile), options.replayPrinter,
                               options.replayDrivesSeed ? RandomDrives(*options.replayDrivesSeed) : DriveSetup{}),
                 scratch);
  const std::string what = Mismatch(outcome, Expected::Normal);
  std::cout << (what.empty() ? "normal end" : "FAILED: " + what) << std::endl;
  return what.empty() ? 0 : 1;
}

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.printSession) {
    std::cout << EscapedKeys(JoinedKeys(RandomSession(options.seed)))
              << "\ndrives: " << DriveSetupText(RandomDrives(options.seed)) << std::endl;
    return 0;
  }
  // Created after the print-session return, which needs no directory, and alive until Main ends,
  // so it outlasts all workers using its path.
  const ScratchDirectory scratch;
  if (!options.replayFile.empty()) return Replay(options, scratch.Path());
  int status = 0;
  // Combining with |= lets the random sessions run even after a failed case, and keeps a 1 from
  // either.
  if (!options.casesDirectory.empty()) status |= RunCases(options, scratch.Path());
  if (options.sessions > 0) status |= RunRandomSessions(options, scratch.Path());
  return status;
}

}  // namespace
}  // namespace moundex::sessions

// Status 2 means the fuzzer itself could not do its work, as against 1 for failing sessions.
// Catching here also guarantees that the stack unwinds, so the scratch directory is removed after
// an error.
int main(int argc, char** argv) {
  try {
    return moundex::sessions::Main(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << "session_fuzzer: " << failure.what() << "\n" << moundex::sessions::Usage;
    return 2;
  }
}
