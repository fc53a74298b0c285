#include "moundex/commands/batch_command.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <thread>

#include "moundex/files/held_runs.h"
#include "moundex/files/platform/write_aside.h"
#include "moundex/files/run_file.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/commands/csv_text.h"
#include "moundex/commands/export_command.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/platform/termination_signals.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/stream_discharge.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

constexpr std::size_t LongestBaseName = 8;
constexpr int MostJobs = 1024;
constexpr const char* ResultsFileName = "results.csv";
constexpr const char* SummaryFileName = "summary.csv";
constexpr std::chrono::milliseconds LookInterval{1};

// Where the largest height (or deepest drawdown) of a run's profile lies, and
// its stream table's totals.
struct RunFacts {
  bool profile = false;
  double peak = 0;
  double peakTime = 0;
  double peakDistance = 0;
  std::string peakSide;
  bool surface = false;
  double surfaceTime = 0;  // the output time whose value reached the surface, where the run stopped
  // Output time and total discharge, the total as the summary writes it.
  std::vector<std::pair<double, std::string>> streamTotals;
};

struct CaseOutcome {
  std::string name;     // base name of its run file
  std::string refusal;  // empty: it ran
  std::string writeFailure;
  // With --replace: its run file aside, until every file of the batch is.
  std::unique_ptr<StagedFile> staged;
  std::string results;
  std::string summary;  // its row of the summary up to the stream totals
  RunFacts facts;
};

// The stores of one thread: the one a run is computed into, and the one its run
// file is read back into.
struct RunStores {
  ResultGrid computed;
  ResultGrid readBack;
};

int JobsNumber(const std::string& text) {
  int jobs = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (read.ec != std::errc() || read.ptr != text.data() + text.size() || jobs < 1 || jobs > MostJobs) {
    throw BatchUsageError("option --jobs needs a whole number from 1 to " + std::to_string(MostJobs) + ", not '" +
                          text + "'");
  }
  return jobs;
}

// Each character outside A-Z, 0-9, "-" and "_" is one "_", whatever the
// number of bytes of its UTF-8 form.
std::string UpperName(std::string_view name) {
  std::string base;
  for (std::size_t at = 0; at < name.size(); at += Utf8CharacterLength(name, at)) {
    const char c = name[at];
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const bool kept = (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == '-' || upper == '_';
    base += kept ? upper : '_';
  }
  return base;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

const char* SideText(const RunParameters& p, const ProfilePoint& point) {
  switch (point.side) {
    case PointSide::Crossing:
      return p.siteOption == StreamInVicinity ? "AT THE STREAM" : "AT THE BOUNDARY";
    case PointSide::Far:
      return "FAR SIDE";
    default:
      return "NEAR SIDE";
  }
}

// The facts of a run read from `store` as the results table reads it; false
// when a discharge of its stream table is beyond the range of numbers.
bool FactsOfRun(const RunParameters& p, const ProfilePlotGeometry& geometry, const ResultGrid& store, int valueCount,
                RunFacts& facts) {
  const int end = StoredRunEnd(p, valueCount, 0);
  int position = 0;
  if (ProfileAsked(p)) {
    const bool well = p.sourceKind == DischargeWell;
    ProfileWalk walk = StartProfileWalk(p, geometry, &store, 0, end);
    ProfilePoint point;
    ProfilePoint previous;
    while (NextProfilePoint(walk, point, previous)) {
      const bool beyond = well ? point.value < facts.peak : point.value > facts.peak;
      if (!facts.profile || beyond) {
        facts.profile = true;
        facts.peak = point.value;
        facts.peakTime = static_cast<double>(point.timeIndex) * p.timeIncrement;
        facts.peakDistance = point.side == PointSide::Crossing
                                 ? p.siteDistance / geometry.cosAngle
                                 : static_cast<double>(point.distanceIndex) * p.distanceIncrement;
        facts.peakSide = SideText(p, point);
      }
      if (ValueReachesSurface(p, point.value)) {
        facts.surface = true;
        facts.surfaceTime = static_cast<double>(point.timeIndex) * p.timeIncrement;
        break;
      }
    }
    position = walk.nextIndex;
  }
  if (!StreamTableAsked(p) || position >= end) return true;
  const double spacingFactor = store.values[static_cast<std::size_t>(position)];
  for (const StreamTableRows& rows : StoredStreamTable(p, geometry, store, position + 1, spacingFactor, end)) {
    for (const double head : rows.heads) {
      if (!std::isfinite(head * p.transmissivity)) return false;
    }
    if (!std::isfinite(rows.total)) return false;
    facts.streamTotals.emplace_back(rows.time, ExactNumber(rows.total));
  }
  return true;
}

// The rows of an export CSV without its header, each after the run's name.
std::string ResultRows(const std::string& csv, const std::string& name) {
  const std::string prefix = CsvField(name) + ",";
  std::string rows;
  std::size_t start = csv.find("\r\n") + 2;
  while (start < csv.size()) {
    const std::size_t end = csv.find("\r\n", start) + 2;
    rows += prefix;
    rows.append(csv, start, end - start);
    start = end;
  }
  return rows;
}

bool AllFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// A run's row of the summary up to its stream totals, without its line end.
std::string SummaryStart(const BatchCase& c, const RunParameters& run, const CaseOutcome& outcome) {
  std::vector<std::string> fields = {outcome.name, std::to_string(c.row), c.name};
  for (std::string& cell : CaseCells(run)) fields.push_back(std::move(cell));
  const RunFacts& facts = outcome.facts;
  if (facts.profile) {
    fields.push_back(ExactNumber(facts.peak));
    fields.push_back(ExactNumber(facts.peakTime));
    fields.push_back(ExactNumber(facts.peakDistance));
    fields.push_back(facts.peakSide);
    fields.emplace_back(facts.surface ? "YES" : "NO");
    fields.push_back(facts.surface ? ExactNumber(facts.surfaceTime) : "");
  } else {
    fields.insert(fields.end(), 6, "");
  }
  std::string line = CsvLine(fields);
  line.resize(line.size() - 2);
  return line;
}

// The rest of the row, appended to `line`: the total of each output time of any
// stream table.
void AppendSummaryEnd(const RunFacts& facts, const std::vector<double>& streamTimes, std::string& line) {
  for (const double time : streamTimes) {
    const auto found = std::find_if(facts.streamTotals.begin(), facts.streamTotals.end(),
                                    [&](const auto& total) { return total.first == time; });
    line += ',';
    if (found != facts.streamTotals.end()) line += found->second;
  }
  line += "\r\n";
}

// One run, on any thread: computed into a store of its own as the program
// computes it, written as its run file, and read back as READ FILES reads that
// file, from which its results and facts are taken as export takes them. Its
// run file text is returned; nothing else is touched.
std::string ComputeCase(const BatchCase& c, CaseOutcome& outcome, RunStores& stores) {
  const RunValues values = ComputeRunValues(c.run, stores.computed);
  const RunFileRecord computed =
      RecordOfRun(c.run, DeriveRunQuantities(c.run).basinHalfExtent, values.valueCount, stores.computed);
  // A value beyond the range of numbers could be neither shown nor kept.
  if (!AllFinite(computed.values)) {
    outcome.refusal = ValuesTooLargeMessage;
    return {};
  }
  std::string runFile = RunFileText(computed);
  RunFileRecord record;
  switch (ReadRunFileText(runFile, 0, record)) {
    case RunFileReading::Read:
      break;
    case RunFileReading::OutOfMemory:
      // A run that fills the store leaves a file READ FILES cannot hold.
      outcome.refusal = std::string(OutOfMemoryMessage) + " (its run file would hold " +
                        std::to_string(computed.values.size()) + " values, READ FILES reads at most " +
                        std::to_string(ValueStoreLastIndex - 22) + ")";
      return {};
    default:
      outcome.refusal = "its run file could not be read back";
      return {};
  }
  // As its run file holds it.
  RunParameters run;
  ParametersFromItems(record.items.data(), run);
  run.calculateMoundProfile = record.moundProfile;
  run.calculateStreamDischarge = record.streamDischarge;
  const ProfilePlotGeometry geometry = DeriveRunQuantities(run);
  const int valueCount = static_cast<int>(record.items[ValueCountItem]);
  std::copy(record.values.begin(), record.values.end(), stores.readBack.values.begin());
  if (!FactsOfRun(run, geometry, stores.readBack, valueCount, outcome.facts)) {
    outcome.refusal = ValuesTooLargeMessage;
    return {};
  }
  outcome.results = ResultRows(RunCsv(run, geometry, stores.readBack, 0, valueCount), outcome.name);
  outcome.summary = SummaryStart(c, run, outcome);
  return runFile;
}

std::string Joined(const std::vector<std::string>& names, std::size_t most) {
  std::string text;
  for (std::size_t n = 0; n < names.size() && n < most; ++n) text += (n == 0 ? "" : ", ") + names[n];
  if (names.size() > most) text += " and " + std::to_string(names.size() - most) + " more";
  return text;
}

// The entries of the batch's folder, listed once before anything is written.
struct FolderEntries {
  std::set<std::string> names;
  // The names that end in .DAT in any case, by their ASCII upper case.
  std::map<std::string, std::vector<std::string>> runFilesByUpper;
};

FolderEntries ListFolder(const std::string& folder) {
  FolderEntries entries;
  std::error_code failed;
  for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    std::string name = entry->path().filename().string();
    std::string upper = AsciiUpper(name);
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".DAT") == 0) {
      entries.runFilesByUpper[std::move(upper)].push_back(name);
    }
    entries.names.insert(std::move(name));
  }
  if (failed) throw BatchUsageError("cannot list the folder " + folder + ": " + failed.message());
  return entries;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file CREATE FILE's existence test would find for `name` in another case
// (the first in byte order), where no regular file has the name itself; "" for
// none. A run file is never made beside it.
std::string OtherCaseOf(const FolderEntries& entries, const std::string& folder, const std::string& name) {
  const auto found = entries.runFilesByUpper.find(AsciiUpper(name));
  if (found == entries.runFilesByUpper.end()) return {};
  const std::string path = folder + "/" + name;
  if (entries.names.count(name) != 0 && IsRegularFile(path)) return {};
  std::vector<std::string> others = found->second;
  std::sort(others.begin(), others.end());
  for (const std::string& other : others) {
    if (other != name && IsRegularFile(folder + "/" + other)) return other;
  }
  return {};
}

// Without --replace, no file the batch may write may exist already, in any
// case for a run file: found before anything is computed or written.
void RefuseExistingOutputs(const BatchRequest& request, const CaseTable& table,
                           const std::vector<CaseOutcome>& outcomes, const FolderEntries& entries,
                           const std::vector<std::string>& otherCases) {
  if (request.replace) return;
  std::vector<std::string> existing;
  for (const char* name : {ResultsFileName, SummaryFileName}) {
    if (entries.names.count(name) != 0) existing.emplace_back(name);
  }
  std::vector<std::string> beside;
  for (std::size_t n = 0; n < outcomes.size(); ++n) {
    const bool taken = entries.names.count(outcomes[n].name + ".DAT") != 0;
    if (!taken && otherCases[n].empty()) continue;
    // A row the table's own tests refuse writes no file.
    BatchCase c;
    ReadCaseRun(table, n, c);
    if (!c.refusal.empty()) continue;
    if (taken) {
      existing.push_back(outcomes[n].name + ".DAT");
    } else {
      beside.push_back(outcomes[n].name + ".DAT beside " + otherCases[n]);
    }
  }
  if (!existing.empty()) {
    throw BatchUsageError("in " + request.outFolder + " " + Joined(existing, 5) +
                          (existing.size() == 1 ? " exists" : " exist") + "; give --replace to replace them");
  }
  if (!beside.empty()) {
    throw BatchUsageError("in " + request.outFolder + " " + Joined(beside, 5) +
                          ": a run file is never made beside a file whose name differs from it only in case; "
                          "rename or remove that file");
  }
}

// The folder of the batch's files, made when it does not exist.
void MakeOutFolder(const BatchRequest& request) {
  const std::string& folder = request.outFolder;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (std::filesystem::is_directory(folder)) return;
  std::string reason = made ? ": " + made.message() : std::string();
  struct stat link {};
  struct stat target {};
  if (::lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(folder.c_str(), &target) != 0 &&
      errno == ENOENT) {
    std::error_code unread;
    const std::string to = std::filesystem::read_symlink(folder, unread).string();
    reason = ": it is a symbolic link to " + (unread ? std::string("a place") : "'" + EchoedCell(to) + "'") +
             ", which does not exist";
  }
  throw BatchUsageError("cannot make the folder " + folder + reason);
}

// The table, read once, and which file it is.
struct TableFile {
  std::string text;
  dev_t device = 0;
  ino_t inode = 0;
};

// The table itself may be among the files replaced, under any of its names (a
// symbolic link, a hard link, a name like an output's).
void RefuseTableAmongOutputs(const BatchRequest& request, const TableFile& table, const FolderEntries& entries,
                             const std::vector<std::string>& names) {
  const auto refuseIfTable = [&](const std::string& name) {
    if (entries.names.count(name) == 0) return;
    struct stat info {};
    const std::string path = request.outFolder + "/" + name;
    if (::stat(path.c_str(), &info) == 0 && info.st_dev == table.device && info.st_ino == table.inode) {
      throw BatchUsageError("the table " + request.casesFile + " is " + name +
                            " of the batch's folder: it would be replaced");
    }
  };
  refuseIfTable(ResultsFileName);
  refuseIfTable(SummaryFileName);
  for (const std::string& base : names) refuseIfTable(base + ".DAT");
}

// A --replace batch keeps each new file open, unnamed, until every one is
// made, and once placed the file it replaces too, until all are placed: the
// limit of open files is raised as far as the batch needs.
void MakeRoomForOpenFiles(std::size_t files) {
  constexpr rlim_t OtherFiles = 64;
  const rlim_t needed = 2 * static_cast<rlim_t>(files) + OtherFiles;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return;
  rlimit raised = limit;
  raised.rlim_cur = std::min(needed, limit.rlim_max);
  if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) raised = limit;
  if (raised.rlim_cur < needed) {
    throw BatchUsageError("a batch with --replace keeps every new file and the one it replaces open until all "
                          "are placed: " +
                          std::to_string(files) + " files need " + std::to_string(needed) + " open files, more than the " +
                          std::to_string(raised.rlim_cur) + " this process may have");
  }
}

std::string SummaryHeader(const std::vector<double>& streamTimes) {
  std::vector<std::string> fields = {"run", "row", "name"};
  for (const std::string& column : CaseColumnNames()) {
    if (column != "name") fields.push_back(column);
  }
  for (const char* column : {"LARGEST HEIGHT OR DRAWDOWN (FT)", "AT TIME (DAYS)", "AT DISTANCE (FT)", "ON SIDE",
                             "REACHED THE SURFACE", "SURFACE REACHED BY (DAYS)"}) {
    fields.emplace_back(column);
  }
  for (const double time : streamTimes) {
    fields.push_back("TOTAL DISCHARGE AT " + ExactNumber(time) + " DAYS (CUBIC FT./DAY)");
  }
  return CsvLine(fields);
}

// The summary of every run that ran, with a column for each output time of any
// stream table.
std::string SummaryText(const std::vector<BatchCase>& cases, const std::vector<CaseOutcome>& outcomes) {
  std::set<double> times;
  for (const CaseOutcome& outcome : outcomes) {
    if (!outcome.refusal.empty() || !outcome.writeFailure.empty()) continue;
    for (const auto& total : outcome.facts.streamTotals) times.insert(total.first);
  }
  const std::vector<double> streamTimes(times.begin(), times.end());
  std::string summary = SummaryHeader(streamTimes);
  std::size_t size = summary.size();
  for (const CaseOutcome& outcome : outcomes) {
    size += outcome.summary.size() + streamTimes.size() + 2;
    for (const auto& total : outcome.facts.streamTotals) size += total.second.size();
  }
  summary.reserve(size);
  for (std::size_t n = 0; n < cases.size(); ++n) {
    if (outcomes[n].refusal.empty() && outcomes[n].writeFailure.empty()) {
      summary += outcomes[n].summary;
      AppendSummaryEnd(outcomes[n].facts, streamTimes, summary);
    }
  }
  return summary;
}

using Clock = std::chrono::steady_clock;

// The progress bar on a terminal: runs done and refused, the rate and the time
// left, redrawn at most ten times a second.
class Progress {
 public:
  Progress(std::FILE* errors, std::size_t total, bool shown) : errors_(errors), total_(total), shown_(shown) {}

  void Update(std::size_t done, std::size_t refused, bool force = false) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (!force && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    constexpr int BarWidth = 30;
    const double share = total_ == 0 ? 1 : static_cast<double>(done) / static_cast<double>(total_);
    const int filled = static_cast<int>(share * BarWidth);
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string left = "--";
    if (rate > 0) left = std::to_string(static_cast<long long>(static_cast<double>(total_ - done) / rate + 0.5)) + " s";
    std::fprintf(errors_, "\r\033[K[%s%s] %zu/%zu runs, %zu refused, %.0f runs/s, %s left",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(BarWidth - filled), '.').c_str(), done, total_, refused, rate,
                 left.c_str());
    std::fflush(errors_);
  }

  void Finish() {
    if (!shown_) return;
    std::fputs("\r\033[K", errors_);
    std::fflush(errors_);
  }

 private:
  std::FILE* errors_;
  std::size_t total_;
  bool shown_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDrawn_{};
};

void Report(std::FILE* errors, const BatchCase& c, const std::string& name, const std::string& refusal) {
  std::fprintf(errors, "moundex: row %d, run %s: %s\n", c.row, name.c_str(), refusal.c_str());
}

// Read up to its bound: a table that is no regular file (a device, a FIFO)
// or that is larger is refused before it takes any memory.
TableFile ReadTable(const std::string& path) {
  const std::string tooLarge =
      "is larger than " + std::to_string(LargestCaseTableBytes >> 20) + " MiB, the most a table may hold";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw CaseTableError(std::string("cannot be read: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw CaseTableError(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw CaseTableError("is not a regular file; a table is read from a file");
  if (static_cast<std::uintmax_t>(info.st_size) > LargestCaseTableBytes) throw CaseTableError(tooLarge);
  TableFile table;
  table.device = info.st_dev;
  table.inode = info.st_ino;
  table.text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CaseTableError("cannot be read to its end");
    if (got == 0) break;
    // A file that grows while it is read.
    if (table.text.size() + static_cast<std::size_t>(got) > LargestCaseTableBytes) throw CaseTableError(tooLarge);
    table.text.append(buffer, static_cast<std::size_t>(got));
  }
  return table;
}

}  // namespace

BatchRequest ParseBatchArguments(const std::vector<std::string>& arguments) {
  BatchRequest request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const OptionArgument option = SplitOptionArgument(argument);
    // The value of an option that takes one: after "=", or the next argument.
    const auto value = [&]() -> const std::string* {
      if (option.hasValue) return &option.value;
      return i + 1 < arguments.size() ? &arguments[++i] : nullptr;
    };
    const bool flag = option.name == "--help" || option.name == "--replace" || option.name == "--quiet" ||
                      option.name == "--verbose";
    if (flag && option.hasValue) throw BatchUsageError("option " + option.name + " takes no value");
    if (option.name == "--help") {
      request.help = true;
      return request;
    }
    if (option.name == "--out") {
      const std::string* folder = value();
      if (folder == nullptr || folder->empty()) throw BatchUsageError("option --out needs a folder");
      request.outFolder = *folder;
    } else if (option.name == "--jobs") {
      const std::string* jobs = value();
      if (jobs == nullptr) throw BatchUsageError("option --jobs needs a number");
      request.jobs = JobsNumber(*jobs);
    } else if (option.name == "--replace") {
      request.replace = true;
    } else if (option.name == "--quiet") {
      request.quiet = true;
    } else if (option.name == "--verbose") {
      request.verbose = true;
    } else if (!argument.empty() && argument[0] == '-') {
      throw BatchUsageError("unknown batch option '" + argument + "'");
    } else if (request.casesFile.empty()) {
      request.casesFile = argument;
    } else {
      throw BatchUsageError("one table at a time: '" + argument + "'");
    }
  }
  if (request.casesFile.empty()) throw BatchUsageError("batch needs a table of runs (CASES.csv)");
  if (request.outFolder.empty()) throw BatchUsageError("batch needs --out DIR, the folder for its files");
  if (request.quiet && request.verbose) throw BatchUsageError("--quiet and --verbose together");
  return request;
}

std::string BatchUsageText() {
  return "Usage: moundex batch CASES.csv --out DIR [--jobs N] [--replace]\n"
         "                     [--quiet | --verbose]\n"
         "Runs every row of CASES.csv (a header row of the parameter names export --csv\n"
         "writes, plus name, SOURCE and SITE; empty or missing cells take the parameter\n"
         "screen's defaults) and writes into DIR a run file NAME.DAT a run, results.csv\n"
         "and summary.csv.\n"
         "  --out DIR     the folder of the files (made when it does not exist)\n"
         "  --jobs N      runs on N threads (default: one a core)\n"
         "  --replace     replace files of an earlier batch (default: refuse them); all\n"
         "                the files take their names together, or none does\n"
         "  --quiet       no progress bar on a terminal\n"
         "  --verbose     a line for every run written, and a total\n"
         "  --help        show this help and exit\n"
         "A value may also follow its option after '=', as in --out=study.\n"
         "A table is a regular file of at most 64 MiB, 1000000 rows and 1 MiB a row.\n"
         "Status: 0 when every row ran, 1 when a row was refused or a file could not be\n"
         "written, 2 for a wrong command line, a table that cannot be read or files of\n"
         "an earlier batch in the way.\n";
}

std::vector<std::string> RunFileBaseNames(const std::vector<BatchCase>& cases) {
  std::vector<std::string> names;
  names.reserve(cases.size());
  std::unordered_set<std::string> taken(cases.size() + 1);
  taken.insert("STOP");
  for (const BatchCase& c : cases) {
    std::string base = UpperName(c.name);
    if (base.empty()) base = (c.row <= 99999 ? "ROW" : "R") + std::to_string(c.row);
    if (base.size() > LongestBaseName) base.resize(LongestBaseName);
    std::string name = base;
    for (int n = 2; taken.count(name) != 0; ++n) {
      const std::string suffix = std::to_string(n);
      name = base.substr(0, std::min(base.size(), LongestBaseName - suffix.size())) + suffix;
    }
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

std::string BatchResultsHeader() {
  return CsvLine({"run", "section", "quantity", "time (days)", "distance (ft)", "value"});
}

int RunBatch(const BatchRequest& request, std::FILE* errors) {
  // Where files aside have names, held from the first to the last; it ends
  // after every file aside is gone (declared before them).
  std::optional<TerminationSignalsDeferred> signalsHeld;
  const TableFile tableFile = ReadTable(request.casesFile);
  const CaseTable table = ReadCaseTable(tableFile.text);
  // Each row's run is read, by the table's own tests and then by the checks of
  // the parameter screen, on the thread that computes it.
  std::vector<BatchCase> cases(table.rows.size());
  for (std::size_t n = 0; n < cases.size(); ++n) cases[n] = CaseNamed(table, n);
  const std::vector<std::string> names = RunFileBaseNames(cases);
  std::vector<CaseOutcome> outcomes(cases.size());
  std::size_t refused = 0;
  for (std::size_t n = 0; n < cases.size(); ++n) outcomes[n].name = names[n];
  MakeOutFolder(request);
  const std::string folder = request.outFolder;
  const FolderEntries entries = ListFolder(folder);
  // CREATE FILE makes no file beside one whose name differs only in case.
  std::vector<std::string> otherCases(cases.size());
  if (!entries.runFilesByUpper.empty()) {
    for (std::size_t n = 0; n < cases.size(); ++n) otherCases[n] = OtherCaseOf(entries, folder, names[n] + ".DAT");
  }
  RefuseExistingOutputs(request, table, outcomes, entries, otherCases);
  RefuseTableAmongOutputs(request, tableFile, entries, names);
  if (request.replace) MakeRoomForOpenFiles(cases.size() + 2);

  NewFilesFolder runFiles(folder);
  // The results go to their file aside as the runs come, in the order of the
  // rows.
  auto results = std::make_unique<StagedFile>();
  const std::string nothingReplaced = "nothing in " + folder + " was replaced";
  const auto written = [&](const DiskResult& result) {
    if (result.Failed()) throw std::runtime_error(result.Describe() + (request.replace ? "; " + nothingReplaced : ""));
  };
  written(results->Begin(folder, ResultsFileName));
  // A file system without unnamed files gives every file aside a name until
  // the end: a termination signal then waits for the loop below to stop the
  // batch, and ends it once they are removed. The threads inherit the mask.
  std::string asidePath;
  struct stat asideIdentity {};
  if (request.replace && results->NamedAside(asidePath, asideIdentity)) signalsHeld.emplace();
  written(results->Append(BatchResultsHeader()));

  // Each thread takes the next row and computes it into stores of its own; this
  // thread takes the outcomes in the order of the rows, so that every file and
  // message is the same whatever the number of threads. With one job this thread
  // computes each row itself just before it takes it.
  std::atomic<std::size_t> next{0};
  // Set by the thread that computed the row, once its outcome is complete.
  std::vector<std::atomic<bool>> done(cases.size());
  const auto runRow = [&](std::size_t n, RunStores& stores) {
    CaseOutcome& outcome = outcomes[n];
    try {
      ReadCaseRun(table, n, cases[n]);
      outcome.refusal = cases[n].refusal;
      if (outcome.refusal.empty()) outcome.refusal = FirstCheckRefusal(cases[n].run);
      if (outcome.refusal.empty() && !otherCases[n].empty()) {
        outcome.refusal = std::string(FileExistsMessage) + " (" + otherCases[n] + " differs from " + outcome.name +
                          ".DAT only in case)";
      }
      if (outcome.refusal.empty()) {
        const std::string runFile = ComputeCase(cases[n], outcome, stores);
        if (outcome.refusal.empty() && request.replace) {
          // Aside until every file of the batch is whole.
          outcome.staged = std::make_unique<StagedFile>();
          const DiskResult staged = outcome.staged->Write(folder, outcome.name + ".DAT", runFile);
          if (staged.Failed()) {
            outcome.writeFailure = staged.Describe();
            outcome.staged.reset();
          }
        } else if (outcome.refusal.empty()) {
          const DiskResult placed = runFiles.Write(outcome.name + ".DAT", runFile, WriteMode::KeepExisting);
          if (placed.Failed()) outcome.writeFailure = placed.Describe();
        }
      }
    } catch (const std::exception& failure) {
      outcome.writeFailure = failure.what();
    }
  };
  const auto work = [&] {
    const auto stores = std::make_unique<RunStores>();
    for (std::size_t n = next++; n < cases.size(); n = next++) {
      runRow(n, *stores);
      done[n].store(true, std::memory_order_release);
    }
  };
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t jobs = std::clamp<std::size_t>(request.jobs > 0 ? static_cast<std::size_t>(request.jobs) : cores, 1,
                                                   std::max<std::size_t>(cases.size(), 1));
  std::vector<std::thread> threads;
  // Whatever ends this function, the threads are stopped and joined first.
  struct Joiner {
    std::vector<std::thread>& threads;
    std::atomic<std::size_t>& next;
    std::size_t end;
    ~Joiner() {
      next = end;
      for (std::thread& thread : threads) thread.join();
    }
  } joiner{threads, next, cases.size()};
  // One job is this thread's own, with no thread to hand each row over.
  if (jobs > 1) {
    // Only this thread takes a termination signal, which waits while any
    // thread holds a file aside under a name.
    const TerminationSignalsBlockedInNewThreads blocked;
    for (std::size_t t = 0; t < jobs; ++t) threads.emplace_back(work);
  }
  const std::unique_ptr<RunStores> ownStores = jobs > 1 ? nullptr : std::make_unique<RunStores>();

  Progress progress(errors, cases.size(), !request.quiet && ::isatty(::fileno(errors)) == 1);
  bool failed = false;
  std::size_t ran = 0;
  // Appended a megabyte at a time.
  std::string pending;
  constexpr std::size_t AppendSize = 1 << 20;
  std::size_t taken = 0;
  // With --replace a file that cannot be made ends the batch: none takes its name.
  while (taken < cases.size() && !(failed && request.replace)) {
    if (signalsHeld && TerminationSignalPending()) throw std::runtime_error("stopped; " + nothingReplaced);
    // Every outcome done since the last look, in row order.
    std::size_t ready = taken;
    if (ownStores) {
      runRow(taken, *ownStores);
      ready = taken + 1;
    } else {
      // A look every millisecond takes the rows in batches: no thread is
      // woken for each row, and a waking costs far less than the rows taken.
      while (!done[taken].load(std::memory_order_acquire)) std::this_thread::sleep_for(LookInterval);
      while (ready < cases.size() && done[ready].load(std::memory_order_acquire)) ++ready;
    }
    for (; taken < ready && !(failed && request.replace); ++taken) {
      const std::size_t n = taken;
      CaseOutcome& outcome = outcomes[n];
      if (!outcome.writeFailure.empty()) {
        progress.Finish();
        std::fprintf(errors, "moundex: row %d, run %s: %s\n", cases[n].row, outcome.name.c_str(),
                     outcome.writeFailure.c_str());
        failed = true;
      } else if (!outcome.refusal.empty()) {
        progress.Finish();
        Report(errors, cases[n], outcome.name, outcome.refusal);
        ++refused;
      } else {
        pending += outcome.results;
        ++ran;
        if (request.verbose) {
          std::fprintf(errors, "moundex: row %d, run %s: %s.DAT\n", cases[n].row, outcome.name.c_str(),
                       outcome.name.c_str());
        }
      }
      outcome.results.clear();
      outcome.results.shrink_to_fit();
    }
    if (pending.size() >= AppendSize) {
      written(results->Append(pending));
      pending.clear();
    }
    progress.Update(taken, refused);
  }
  if (failed && request.replace) {
    progress.Finish();
    throw std::runtime_error(nothingReplaced + ": the batch stopped at that run");
  }
  written(results->Append(pending));
  written(results->Seal());
  progress.Update(cases.size(), refused, true);
  progress.Finish();

  const std::string summary = SummaryText(cases, outcomes);
  if (request.replace) {
    // Held back until the files named aside for their placement are placed
    // or removed.
    const TerminationSignalsDeferred deferred;
    StagedFile summaryFile;
    written(summaryFile.Write(folder, SummaryFileName, summary));
    // Every file is whole aside: now all take their names, or, when one
    // cannot, the names already taken get back what they held.
    std::vector<Placement> placements;
    for (const CaseOutcome& outcome : outcomes) {
      if (outcome.staged) placements.push_back({outcome.staged.get(), WriteMode::ReplaceExisting});
    }
    placements.push_back({results.get(), WriteMode::ReplaceExisting});
    placements.push_back({&summaryFile, WriteMode::ReplaceExisting});
    std::size_t failedAt = 0;
    if (const DiskResult placed = PutInPlaceTogether(placements, failedAt); placed.Failed()) {
      // Every file aside goes while the signals still wait.
      for (CaseOutcome& outcome : outcomes) outcome.staged.reset();
      results.reset();
      throw std::runtime_error(placed.Describe() + "; " + nothingReplaced);
    }
  } else {
    runFiles.Flush();
    written(results->PutInPlace(WriteMode::KeepExisting));
    results->Finish();
    written(WriteFileAside(folder, SummaryFileName, summary, WriteMode::KeepExisting));
  }
  if (request.verbose) {
    std::fprintf(errors, "moundex: %zu runs, %zu refused, in %s\n", ran, refused, request.outFolder.c_str());
  }
  return refused > 0 || failed ? 1 : 0;
}

}  // namespace moundex
