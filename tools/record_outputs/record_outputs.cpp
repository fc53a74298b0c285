// Records what users see of moundex over fixed and drawn sessions, so that two
// builds can be compared with `diff -r`: every key wait's page (a hash, and the
// text at the start of every reply), the value store and valueCount, the
// printouts, the pictures and run files written, and each run file's export.
// See tools/README.md.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "moundex/console/display.h"
#include "moundex/console/screen_page.h"
#include "moundex/console/text_console.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/platform/disk.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/run_csv.h"
#include "moundex/flow/program.h"
#include "moundex/params/run_parameters.h"
#include "moundex/present/screen_image.h"
#include "moundex/solutions/value_store.h"
#include "sessions.h"

namespace fs = std::filesystem;

namespace moundex::recording {

namespace {

// A session ends after this many key waits whatever it still has to type.
constexpr int WaitLimit = 100000;

// Takes eight bytes at a time, then the last zero to seven singly, so 20 bytes make two words and
// four single steps. Empty input returns `h` unchanged. Words are read in the machine's own byte
// order, so hashes compare only between machines of the same endianness.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t h = 0x9E3779B97F4A7C15ULL) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, since `data` need not be aligned for a
    // 64-bit word.
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 0x100000001B3ULL;
    // Multiplication carries a difference only towards the higher bits; the shift brings it back
    // into the low ones before the next word.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3ULL;
  return h;
}

std::string Hex(std::uint64_t value) {
  // Sixteen digits and the terminating null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Seventeen significant digits tell any two different doubles apart, so a change in the last bit
// shows in a diff: 0.1 is written as 0.10000000000000001.
std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Keeps a reply on one line of the log. The backslash is doubled so that a typed backslash
// followed by "n" cannot be mistaken for a newline. Going through unsigned char keeps bytes above
// 127 positive, so they print as two hex digits.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else if (c < ' ' || c > '~') {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string RowText(const ScreenPage& page, int row) {
  std::string text;
  for (int column = 1; column <= PageColumns; ++column) {
    const char c = page.Cell(row, column);
    // Cells never written hold a null, which counts as a blank here.
    text += c == '\0' ? ' ' : c;
  }
  // In a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the row becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Blank rows at the foot of the page are dropped, while those between text stay as a lone bar, so
// the vertical position of the text is kept.
std::string PageText(const ScreenPage& page) {
  std::vector<std::string> rows;
  for (int row = 1; row <= PageRows; ++row) rows.push_back(RowText(page, row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += "|" + row + "\n";
  return text;
}

// A pause waits for Enter under "PRESS <ENTER> TO CONTINUE" or "TYPE <ENTER> TO
// CONTINUE?" on the cursor's row.
bool AtPause(const ScreenPage& page) {
  // Only the cursor's row is searched, so a prompt left elsewhere on the page is no pause. The
  // clamp keeps the lookup on the page when the cursor row lies outside it.
  return RowText(page, std::clamp(page.cursorRow, 1, PageRows)).find("<ENTER> TO CONTINUE") != std::string::npos;
}

// The size is taken with sizeof, which is right only while the values are stored inside the object
// itself. Raw bytes are hashed, so 0.0 and -0.0 differ here although StoreText treats both as
// zero.
std::uint64_t StoreHash() { return HashBytes(resultGrid.values.data(), sizeof resultGrid.values); }

// Types the session's replies, answers its pauses and notes the page at every
// key wait.
class RecordingDisplay : public Display {
 public:
  RecordingDisplay(const Session& session, fs::path folder)
      : replies_(session.replies.begin(), session.replies.end()),
        folder_(std::move(folder)),
        keepPictures_(session.keepPictures),
        exactKeys_(session.exactKeys) {}

  void Present(const ScreenPage&) override {}
  // Takes nothing from `keys_`: replies are used up by WaitForKey alone, however often the program
  // polls.
  int PollForKey() override { return -1; }
  void Sleep(double) override {}
  int RefreshIntervalMs() const override { return 1000000; }

  // Hands out the current reply one key at a time and asks StartReply for another when it is used
  // up. The log line is written before the key is returned, so it shows the state the program
  // reached before acting on that key.
  int WaitForKey() override {
    const ScreenPage& page = Page();
    // The exception unwinds RunProgram and is caught in RecordSession, so a program that keeps
    // asking for keys still ends with a full recording.
    if (++waits_ > WaitLimit) throw InputEnded("the session reached its limit of key waits");
    // The reply must hold at least one character, because the queue's front is read right after
    // this.
    if (keys_.empty()) StartReply(page);
    const int key = keys_.front();
    keys_.pop_front();
    // Pixels and cells are hashed apart, so a diff tells a change in drawing from a change in
    // text.
    waitLog_ << waits_ << " key=" << key << " page=" << Hex(HashBytes(page.pixels.data(), page.pixels.size()))
             << " cells=" << Hex(HashBytes(page.cells.data(), page.cells.size())) << " cursor=" << page.cursorRow << ","
             << page.cursorColumn << (page.cursorVisible ? "+" : "-") << " store=" << Hex(StoreHash())
             << " valueCount=" << programState.valueCount << "\n";
    return key;
  }

  std::string WaitLog() const { return waitLog_.str(); }
  std::string PageLog() const { return pageLog_.str(); }

 private:
  // A pause is answered with Enter without using up a scripted reply, so scripts need not count
  // the pauses. Sessions with exact keys turn this off and must type Enter themselves.
  void StartReply(const ScreenPage& page) {
    std::string reply;
    if (!exactKeys_ && AtPause(page)) {
      reply = "\n";
    } else if (!replies_.empty()) {
      reply = replies_.front();
      replies_.pop_front();
    } else {
      throw InputEnded("the session has no more replies");
    }
    // The cast keeps characters above 127 from becoming negative key codes.
    for (const char c : reply) keys_.push_back(c == '\n' ? KeyEnter : static_cast<unsigned char>(c));
    // The wait number is the one WaitForKey writes for the reply's first key, so the two logs can
    // be matched.
    pageLog_ << "=== wait " << waits_ << " reply \"" << Escaped(reply) << "\"\n" << PageText(page);
    if (keepPictures_) KeepPicture(page);
  }

  void KeepPicture(const ScreenPage& page) {
    const std::uint64_t hash = HashBytes(page.pixels.data(), page.pixels.size());
    // A page whose pixels were already saved in this session is skipped before the costlier PNG
    // encoding; the file name gives the first wait that showed it.
    if (!picturesKept_.insert(hash).second) return;
    fs::create_directories(folder_ / "pictures");
    const std::vector<std::uint8_t> png = PagePngBytes(page);
    char name[32];
    std::snprintf(name, sizeof name, "wait-%05d.png", waits_);
    WriteText(folder_ / "pictures" / name, std::string(png.begin(), png.end()));
  }

  std::deque<std::string> replies_;
  std::deque<int> keys_;
  fs::path folder_;
  bool keepPictures_;
  bool exactKeys_;
  int waits_ = 0;
  std::ostringstream waitLog_;
  std::ostringstream pageLog_;
  std::set<std::uint64_t> picturesKept_;
};

class MemoryPrinter : public PrinterOutput {
 public:
  void Write(const std::string& text) override { output += text; }
  // Marks where a job ended, so a change in how output is split into jobs shows even when the text
  // is the same.
  void EndJob() override { output += "<<end of job>>\n"; }
  std::string output;
};

// The drives' folders with a fixed number of free bytes, so that a catalogue
// reads the same on every machine.
class SteadyDisk : public Disk {
 public:
  explicit SteadyDisk(const DriveFolders& folders) : disk_(MakeFolderDisk(folders)) {}
  DiskResult DriveFolder(char drive, std::string& folder) override { return disk_->DriveFolder(drive, folder); }
  DiskResult FindFile(char drive, std::string_view name, std::string& path) override {
    return disk_->FindFile(drive, name, path);
  }
  DiskResult ReadFile(const std::string& path, std::string& contents) override {
    return disk_->ReadFile(path, contents);
  }
  DiskResult WriteFile(char drive, std::string_view name, std::string_view contents, WriteMode mode) override {
    return disk_->WriteFile(drive, name, contents, mode);
  }
  DiskResult RemoveFile(char drive, std::string_view name) override { return disk_->RemoveFile(drive, name); }
  DiskResult ListDrive(char drive, std::string_view pattern, DriveListing& listing) override {
    const DiskResult listed = disk_->ListDrive(drive, pattern, listing);
    // Set after the real listing is made, so that the call cannot put the machine's own figure
    // back.
    listing.freeBytes = 362496;
    return listed;
  }

 private:
  std::unique_ptr<Disk> disk_;
};

std::string StoreText() {
  std::ostringstream out;
  out << "valueCount " << programState.valueCount << "\nwritePosition " << resultGrid.writePosition << "\n";
  int last = ValueStoreLastIndex;
  while (last >= 0 && resultGrid.values[static_cast<std::size_t>(last)] == 0) --last;
  for (int i = 0; i <= last; ++i) out << i << " " << Exact(resultGrid.values[static_cast<std::size_t>(i)]) << "\n";
  return out.str();
}

std::string StateText() {
  const ProgramState& s = programState;
  const ProfilePlotGeometry& g = plotGeometry;
  std::ostringstream out;
  out << "filesMode " << s.filesMode << "\nanotherFileRead " << s.anotherFileRead << "\nfileCount " << s.fileCount
      << "\nselectedFile " << Exact(s.selectedFile) << "\ncompareCount " << s.compareCount << "\n";
  for (int k = 0; k < HeldTableSize; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    out << "held " << k << " start " << s.heldRuns[slot].start << " name \"" << s.heldRuns[slot].name << "\" profile \""
        << s.heldRuns[slot].moundProfile << "\" stream \"" << s.heldRuns[slot].streamDischarge << "\"\n";
  }
  out << "geometry";
  // The casts give the braced list a single element type, which the loop needs. The values carry
  // no labels, so their order identifies them.
  for (const double v :
       {g.angleRadians, g.cosAngle, static_cast<double>(g.firstTimeIndex), static_cast<double>(g.lastTimeIndex),
        static_cast<double>(g.firstDistanceIndex), static_cast<double>(g.lastDistanceIndex), g.basinHalfExtent,
        g.pixelsPerFootY, g.pixelsPerFootX, g.originX, g.basinHalfExtentPx}) {
    out << " " << Exact(v);
  }
  out << "\n";
  return out.str();
}

// The files the session left on its drives, copied; each run file exported as
// moundex export would write it.
void RecordDrives(const fs::path& drives, const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(drives)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no defined order; sorting makes the files load in the same order each
  // time.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = fs::relative(file, drives);
    const fs::path copy = folder / "drives" / relative;
    fs::create_directories(copy.parent_path());
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    std::string extension = file.extension().string();
    // Lets ".dat" and ".DAT" both count as run files.
    std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
    if (extension != ".DAT") continue;
    const fs::path exported = folder / "export" / relative;
    fs::create_directories(exported.parent_path());
    try {
      // Loads into the program's global state, from which the CSV and the picture are then made.
      LoadRunFileForExport(file.string());
      // The ending is added, not exchanged: RUN.DAT becomes RUN.DAT.csv.
      WriteText(exported.string() + ".csv",
                RunCsv(runParameters, plotGeometry, resultGrid, FirstProfileValue(), programState.valueCount));
      const std::vector<std::uint8_t> png = SingleGraphicPng();
      WriteText(exported.string() + ".png", std::string(png.begin(), png.end()));
    } catch (const std::exception& refused) {
      // A refusal is part of the recording, so a build that accepts or words it differently shows
      // up in the diff. A CSV written before the picture failed stays beside it.
      WriteText(exported.string() + ".refused", std::string(refused.what()) + "\n");
    }
  }
}

// A run file from the test data folder and the name it is given on drive B.
struct KeptFile {
  const char* testData;
  const char* name;
};
constexpr KeptFile KeptRunFiles[] = {
    {"run_file_pit_stream_no_profile.dat", "NOPROF.DAT"},
    {"run_file_pit_stream_two_times.dat", "TWOTIMES.DAT"},
    {"run_file_pit_surface.dat", "SURFACE.DAT"},
    {"run_file_default_well_boundary.dat", "WELLBND.DAT"},
};

// Runs one session in this (child) process and writes its recording.
int RecordSession(const Session& session, const fs::path& folder, const fs::path& testData) {
  fs::create_directories(folder);
  std::string pattern = (fs::temp_directory_path() / "moundex-record-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the folder's real name. Each
  // session gets its own, which keeps parallel children off each other's drives.
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path drives = pattern;
  DriveFolders folders;
  for (int d = 0; d < DriveCount; ++d) {
    // Index 0 is drive A, 1 is drive B, and so on.
    const fs::path drive = drives / std::string(1, static_cast<char>('A' + d));
    fs::create_directories(drive);
    folders[static_cast<std::size_t>(d)] = drive.string();
  }
  if (session.keptRunFiles) {
    for (const KeptFile& kept : KeptRunFiles) fs::copy_file(testData / kept.testData, drives / "B" / kept.name);
  }

  std::string replies;
  for (const std::string& reply : session.replies) replies += Escaped(reply) + "\n";
  // Written before the run, so the script is there even if the session crashes.
  WriteText(folder / "replies.txt", replies);

  auto display = std::make_unique<RecordingDisplay>(session, folder);
  auto printer = std::make_unique<MemoryPrinter>();
  // References taken before ownership moves away; the installed display and printer must stay
  // alive until the logs are written below.
  RecordingDisplay& recorder = *display;
  MemoryPrinter& printed = *printer;
  InstallDisplay(std::move(display));
  InstallPrinter(std::move(printer));
  ResetProgramState();
  InstallDisk(std::make_unique<SteadyDisk>(folders));

  std::string outcome = "returned";
  try {
    RunProgram();
  } catch (const InputEnded& ended) {
    outcome = std::string("input ended: ") + ended.what();
  } catch (const std::exception& failure) {
    outcome = std::string("exception: ") + failure.what();
  }
  // Closed in a try of its own, so a failure here is added to the outcome and the rest is still
  // recorded. It comes before the printout is saved, so that anything printed on closing is
  // included.
  try {
    ClosePrintChannel();
  } catch (const std::exception& failure) {
    outcome += std::string("; closing the printer: ") + failure.what();
  }
  WriteText(folder / "outcome.txt", outcome + "\n");
  WriteText(folder / "waits.txt", recorder.WaitLog());
  WriteText(folder / "pages.txt", recorder.PageLog());
  WriteText(folder / "printout.txt", printed.output);
  // The store and state must be written before RecordDrives, whose exports load other runs over
  // the same globals.
  WriteText(folder / "store.txt", StoreText());
  WriteText(folder / "state.txt", StateText());
  for (const KeptFile& kept : KeptRunFiles) {
    // The supplied files are inputs, not results, so they are left out of the recording. Removing
    // one that the session already deleted does no harm.
    if (session.keptRunFiles) fs::remove(drives / "B" / kept.name);
  }
  RecordDrives(drives, folder);
  fs::remove_all(drives);
  return 0;
}

// Each session in a child process of its own: no state passes between
// sessions, and a crash is recorded as the session's outcome.
int RecordAll(const std::vector<Session>& sessions, const fs::path& out, const fs::path& testData, int jobs) {
  std::map<pid_t, const Session*> running;
  int failures = 0;
  // Waits for any one child to end and frees its place. Exit by signal is tested first, as the
  // exit status means something only for a normal exit.
  const auto reap = [&]() {
    int status = 0;
    const pid_t pid = ::wait(&status);
    if (pid <= 0) return;
    const Session* session = running[pid];
    running.erase(pid);
    if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) {
      ++failures;
      // Appended, so an outcome the child already wrote stays above this line.
      std::ofstream crashed(out / session->name / "outcome.txt", std::ios::app);
      // This is the raw wait status: on Linux an exit code of 1 reads 256, while a signal appears
      // in the low bits.
      crashed << "ended abnormally: status " << status << "\n";
    }
  };
  for (const Session& session : sessions) {
    while (static_cast<int>(running.size()) >= jobs) reap();
    // Text still buffered at the fork would be copied into the child and printed a second time by
    // the child's own flush.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    if (pid == 0) {
      // Stays 1 if RecordSession throws, so the parent counts the session as failed.
      int status = 1;
      try {
        status = RecordSession(session, out / session.name, testData);
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", session.name.c_str(), failure.what());
      }
      // `_exit` skips the stdio flush along with the exit handlers and static destructors
      // inherited from the parent, so the flush is done by hand.
      std::fflush(nullptr);
      ::_exit(status);
    }
    // Points into `sessions`, which is not changed while children run.
    running[pid] = &session;
  }
  while (!running.empty()) reap();
  return failures == 0 ? 0 : 1;
}

// Returns 2 for main to pass on, distinct from the 1 that reports failed sessions.
int Usage() {
  std::fputs(
      "usage: record_outputs OUT_FOLDER [--drawn N] [--fuzzer N] [--seed S] [--jobs J] [--only NAME]\n"
      "                      [--test-data DIR]\n"
      "Records the sessions into OUT_FOLDER (which must not exist yet); compare two\n"
      "recordings with diff -r.\n",
      stderr);
  return 2;
}

}  // namespace

}  // namespace moundex::recording

int main(int argc, char** argv) {
  using namespace moundex::recording;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  int drawn = 400;
  int fuzzer = 300;
  std::uint64_t seed = 1;
  // Must be at least one, as the option's parsing ensures: with zero, RecordAll's loop would wait
  // for a free place forever.
  int jobs = 4;
  std::string only;
  std::string testData = RECORD_TEST_DATA_DIR;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Moves `i` on to the option's value, so the loop does not read it again as an argument. A
    // missing value throws, as does a number that cannot be parsed, and both end in the usage
    // text.
    const auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
      return args[++i];
    };
    try {
      if (args[i] == "--drawn")
        drawn = std::stoi(value());
      else if (args[i] == "--fuzzer")
        fuzzer = std::stoi(value());
      else if (args[i] == "--seed")
        seed = std::stoull(value());
      else if (args[i] == "--jobs")
        jobs = std::max(1, std::stoi(value()));
      else if (args[i] == "--only")
        only = value();
      else if (args[i] == "--test-data")
        testData = value();
      else if (!args[i].empty() && args[i][0] != '-' && out.empty())
        out = args[i];
      else
        return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  // An existing folder is refused because files left from an earlier recording would show up as
  // false differences.
  if (fs::exists(out)) {
    std::fprintf(stderr, "record_outputs: %s exists already\n", out.c_str());
    return 2;
  }
  std::vector<Session> sessions = FixedSessions();
  for (Session& session : DrawnSessions(drawn, seed)) sessions.push_back(std::move(session));
  for (Session& session : FuzzerSessions(fuzzer, seed)) sessions.push_back(std::move(session));
  // Filtered after drawing, so a session picked by name is the same one a full run with these
  // counts and this seed would record. Any part of a name matches, so "7" keeps both 7 and 17.
  if (!only.empty()) {
    std::erase_if(sessions, [&](const Session& s) { return s.name.find(only) == std::string::npos; });
  }
  fs::create_directories(out);
  const int status = RecordAll(sessions, out, testData, jobs);
  std::printf("recorded %zu sessions into %s\n", sessions.size(), out.c_str());
  return status;
}
