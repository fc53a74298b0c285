#include "moundex/commands/batch_command.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>

#include "moundex/commands/batch_files.h"
#include "moundex/commands/batch_pool.h"
#include "moundex/commands/batch_reading.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/commands/csv_text.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/run_csv.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/run_accurate_values.h"
#include "moundex/commands/units.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/platform/termination_signals.h"
#include "moundex/solutions/profile_walk.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/stream_discharge.h"
#include "moundex/solutions/thickness_correction.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

constexpr std::size_t LongestBaseName = 8;
constexpr int MostJobs = 1024;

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
  // The accurate solution at the same points: its largest height (or deepest
  // drawdown), and the largest absolute difference of the stored values from it.
  double accuratePeak = 0;
  double largestDifference = 0;
  // When the accurate mound's highest point first reaches the depth to water.
  std::optional<double> accurateSurfaceTime;
  // Output time and total discharge, the total as the summary writes it.
  std::vector<std::pair<double, std::string>> streamTotals;
  // The thickness correction of a pit given its conductivity: the corrected
  // rise at the time of the largest height, as the summary writes it, and what
  // kept a corrected value from being given.
  std::string correctedPeak;
  std::string correctionNote;
};

struct CaseOutcome {
  std::string name;     // base name of its run file
  std::string refusal;  // empty: it ran
  std::string writeFailure;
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

// The facts of a run read from `store` as the results table reads it, with the
// accurate value of each of its profile values; false when a discharge of its
// stream table is beyond the range of numbers.
bool FactsOfRun(const RunParameters& p, const ProfilePlotGeometry& geometry, const ResultGrid& store, int valueCount,
                Units units, const std::vector<double>& accurateProfile, RunFacts& facts) {
  facts.accurateSurfaceTime = AccurateTimeMoundReachesSurface(p);
  const int end = StoredRunEnd(p, valueCount, 0);
  int position = 0;
  if (ProfileAsked(p)) {
    const bool well = p.sourceKind == DischargeWell;
    ProfileWalk walk = StartProfileWalk(p, geometry, &store, 0, end);
    ProfilePoint point;
    ProfilePoint previous;
    std::size_t row = 0;
    while (NextProfilePoint(walk, point, previous)) {
      const double accurate = accurateProfile.at(row++);
      const bool accurateBeyond = well ? accurate < facts.accuratePeak : accurate > facts.accuratePeak;
      if (!facts.profile || accurateBeyond) facts.accuratePeak = accurate;
      facts.largestDifference = std::max(facts.largestDifference, std::fabs(point.value - accurate));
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
    facts.streamTotals.emplace_back(rows.time, NumberInUnits(Quantity::VolumeRate, units, rows.total));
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
std::string SummaryStart(const BatchCase& c, const RunParameters& run, const CaseOutcome& outcome, TableForm form) {
  std::vector<std::string> fields = {outcome.name, std::to_string(c.row), c.name};
  for (std::string& cell : CaseCells(run, form, c.aquifer)) fields.push_back(std::move(cell));
  const RunFacts& facts = outcome.facts;
  const Units units = form.units;
  if (facts.profile) {
    fields.push_back(NumberInUnits(Quantity::Length, units, facts.peak));
    fields.push_back(ExactNumber(facts.peakTime));
    fields.push_back(NumberInUnits(Quantity::Length, units, facts.peakDistance));
    fields.push_back(facts.peakSide);
    fields.emplace_back(facts.surface ? "YES" : "NO");
    fields.push_back(facts.surface ? ExactNumber(facts.surfaceTime) : "");
    fields.push_back(NumberInUnits(Quantity::Length, units, facts.accuratePeak));
  } else {
    fields.insert(fields.end(), 7, "");
  }
  fields.push_back(facts.accurateSurfaceTime ? ExactNumber(*facts.accurateSurfaceTime) : "");
  fields.push_back(facts.profile ? NumberInUnits(Quantity::Length, units, facts.largestDifference) : "");
  if (form.conductivity) {
    fields.push_back(facts.correctedPeak);
    fields.push_back(facts.correctionNote);
  }
  std::string line = CsvLine(fields);
  line.resize(line.size() - 2);
  return line;
}

// Where a pit given its conductivity and initial thickness has its correction,
// the corrected rise of every profile row in the order of the rows (empty
// where none is given) and the facts of the summary.
std::vector<std::string> CorrectedRises(const BatchCase& c, const RunParameters& run,
                                        const ProfilePlotGeometry& geometry, const ResultGrid& store, int valueCount,
                                        Units units, RunFacts& facts) {
  std::vector<std::string> cells;
  const double k = c.aquifer.conductivity;
  const double hi = c.aquifer.initialThickness;
  if (run.sourceKind != RechargePit || !(k > 0) || !(hi > 0) || !ProfileAsked(run)) return cells;
  const auto noteOnce = [&](const std::string& note, double time) {
    if (facts.correctionNote.empty()) facts.correctionNote = note + " AT " + ExactNumber(time) + " DAYS";
  };
  // The correction of the output time last met.
  long long correctedTime = -1;
  ThicknessCorrection correction;
  RunParameters thick;
  const double sinAngle = std::sin(geometry.angleRadians);
  ProfileWalk walk = StartProfileWalk(run, geometry, &store, 0, StoredRunEnd(run, valueCount, 0));
  ProfilePoint point;
  ProfilePoint previous;
  while (NextProfilePoint(walk, point, previous)) {
    const PointPlace place = ProfilePointPlace(run, geometry, point, sinAngle);
    if (point.timeIndex != correctedTime) {
      correctedTime = point.timeIndex;
      correction = CorrectHighestPoint(run, k, hi, place.t);
      thick = RunWithMeanThickness(run, k, correction.meanThickness);
      if (!correction.converged) noteOnce("NOT CONVERGED", place.t);
    }
    std::string cell;
    if (correction.converged) {
      const double rise = CorrectedRise(hi, correction.meanThickness, LinearRiseAt(thick, place, point.side));
      if (!std::isfinite(rise)) {
        noteOnce("NOT CONVERGED", place.t);
      } else if (ValueReachesSurface(run, rise)) {
        noteOnce("REACHES THE SURFACE", place.t);
      } else {
        cell = NumberInUnits(Quantity::Length, units, rise);
      }
    }
    cells.push_back(std::move(cell));
    if (ValueReachesSurface(run, point.value)) break;
  }
  if (facts.profile && facts.peakTime > 0) {
    const ThicknessCorrection peak = CorrectHighestPoint(run, k, hi, facts.peakTime);
    if (!peak.converged) {
      noteOnce("NOT CONVERGED", facts.peakTime);
    } else if (ValueReachesSurface(run, peak.rise)) {
      noteOnce("REACHES THE SURFACE", facts.peakTime);
    } else {
      facts.correctedPeak = NumberInUnits(Quantity::Length, units, peak.rise);
    }
  }
  return cells;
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
std::string ComputeCase(const BatchCase& c, TableForm form, CaseOutcome& outcome, RunStores& stores) {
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
  // The accurate values are pure functions of the run: computed here, on the
  // case's own thread, once for the facts and the results.
  const std::vector<double> accurate = AccurateProfileValues(run, geometry, stores.readBack, 0, valueCount);
  if (!FactsOfRun(run, geometry, stores.readBack, valueCount, form.units, accurate, outcome.facts)) {
    outcome.refusal = ValuesTooLargeMessage;
    return {};
  }
  if (form.conductivity) {
    const std::vector<std::string> corrected =
        CorrectedRises(c, run, geometry, stores.readBack, valueCount, form.units, outcome.facts);
    outcome.results = ResultRows(
        RunCsv(run, geometry, stores.readBack, 0, valueCount, accurate, form.units, &corrected), outcome.name);
  } else {
    outcome.results =
        ResultRows(RunCsv(run, geometry, stores.readBack, 0, valueCount, accurate, form.units), outcome.name);
  }
  outcome.summary = SummaryStart(c, run, outcome, form);
  return runFile;
}

std::string SummaryHeader(const std::vector<double>& streamTimes, TableForm form) {
  std::vector<std::string> fields = {"run", "row", "name"};
  for (const std::string& column : CaseColumnNames(form)) {
    if (column != "name") fields.push_back(column);
  }
  for (const char* column : {"LARGEST HEIGHT OR DRAWDOWN (FT)", "AT TIME (DAYS)", "AT DISTANCE (FT)", "ON SIDE",
                             "REACHED THE SURFACE", "SURFACE REACHED BY (DAYS)",
                             "ACCURATE LARGEST HEIGHT OR DRAWDOWN (FT)", "TIME TO REACH THE SURFACE (DAYS)",
                             "LARGEST DIFFERENCE FROM ACCURATE (FT)"}) {
    fields.push_back(NameInUnits(column, form.units));
  }
  if (form.conductivity) {
    fields.push_back(NameInUnits("CORRECTED LARGEST HEIGHT (FT)", form.units));
    fields.emplace_back("THICKNESS CORRECTION");
  }
  for (const double time : streamTimes) {
    fields.push_back(NameInUnits("TOTAL DISCHARGE AT " + ExactNumber(time) + " DAYS (CUBIC FT./DAY)", form.units));
  }
  return CsvLine(fields);
}

// The summary of every run that ran, with a column for each output time of any
// stream table.
std::string SummaryText(const std::vector<BatchCase>& cases, const std::vector<CaseOutcome>& outcomes,
                        TableForm form) {
  std::set<double> times;
  for (const CaseOutcome& outcome : outcomes) {
    if (!outcome.refusal.empty() || !outcome.writeFailure.empty()) continue;
    for (const auto& total : outcome.facts.streamTotals) times.insert(total.first);
  }
  const std::vector<double> streamTimes(times.begin(), times.end());
  std::string summary = SummaryHeader(streamTimes, form);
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

// One row, on any thread: read and checked, computed, and its run file written.
void RunRow(const BatchInput& input, std::size_t n, BatchCase& c, CaseOutcome& outcome, RunStores& stores,
            BatchFiles& files) {
  try {
    ReadCaseRun(input.table, n, c);
    outcome.refusal = c.refusal;
    if (outcome.refusal.empty()) outcome.refusal = FirstCheckRefusal(c.run);
    if (outcome.refusal.empty() && !input.otherCases[n].empty()) {
      outcome.refusal = std::string(FileExistsMessage) + " (" + input.otherCases[n] + " differs from " +
                        outcome.name + ".DAT only in case)";
    }
    if (!outcome.refusal.empty()) return;
    const std::string runFile = ComputeCase(c, input.table.header.form, outcome, stores);
    if (!outcome.refusal.empty()) return;
    const DiskResult written = files.WriteRunFile(n, outcome.name + ".DAT", runFile);
    if (written.Failed()) outcome.writeFailure = written.Describe();
  } catch (const std::exception& failure) {
    outcome.writeFailure = failure.what();
  }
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
         "an earlier batch in the way.\n"
         "\n" +
         CaseColumnsHelp();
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

std::string BatchResultsHeader(TableForm form) {
  std::vector<std::string> columns = RunCsvColumns(form.units, form.conductivity);
  columns.insert(columns.begin(), "run");
  return CsvLine(columns);
}

int RunBatch(const BatchRequest& request, std::FILE* errors) {
  // Where files aside have names, held from the first to the last; it ends
  // after every file aside is gone (declared before them).
  std::optional<TerminationSignalsDeferred> signalsHeld;
  BatchInput input = ReadBatchInput(request);
  std::vector<BatchCase>& cases = input.cases;
  std::vector<CaseOutcome> outcomes(cases.size());
  for (std::size_t n = 0; n < cases.size(); ++n) outcomes[n].name = input.names[n];
  const std::string& folder = request.outFolder;
  const WriteMode mode = request.replace ? WriteMode::ReplaceExisting : WriteMode::KeepExisting;

  BatchFiles files(folder, mode, cases.size());
  const std::string nothingReplaced = "nothing in " + folder + " was replaced";
  const auto written = [&](const DiskResult& result) {
    if (result.Failed()) throw std::runtime_error(result.Describe() + (request.replace ? "; " + nothingReplaced : ""));
  };
  // The results go to their file aside as the runs come, in the order of the
  // rows.
  written(files.BeginResults());
  // A file system without unnamed files gives every file aside a name until
  // the end: a termination signal then waits for the loop below to stop the
  // batch, and ends it once they are removed. The threads inherit the mask.
  if (request.replace && files.ResultsNamedAside()) signalsHeld.emplace();
  written(files.AppendResults(BatchResultsHeader(input.table.header.form)));

  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t jobs = std::clamp<std::size_t>(request.jobs > 0 ? static_cast<std::size_t>(request.jobs) : cores, 1,
                                                   std::max<std::size_t>(cases.size(), 1));
  // The stores of each thread computing rows.
  std::vector<std::unique_ptr<RunStores>> stores(jobs);
  Progress progress(errors, cases.size(), !request.quiet && ::isatty(::fileno(errors)) == 1);
  bool failed = false;
  std::size_t ran = 0;
  std::size_t refused = 0;
  // Appended a megabyte at a time.
  std::string pending;
  constexpr std::size_t AppendSize = 1 << 20;
  RowsInOrder calls;
  calls.compute = [&](std::size_t n, std::size_t worker) {
    if (!stores[worker]) stores[worker] = std::make_unique<RunStores>();
    RunRow(input, n, cases[n], outcomes[n], *stores[worker], files);
  };
  calls.beforeRound = [&] {
    if (signalsHeld && TerminationSignalPending()) throw std::runtime_error("stopped; " + nothingReplaced);
  };
  // Each outcome in the order of the rows, so that every file and message is
  // the same whatever the number of threads. With --replace a file that cannot
  // be made ends the batch: none takes its name.
  calls.take = [&](std::size_t n) {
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
    return !(failed && request.replace);
  };
  calls.afterRound = [&](std::size_t taken) {
    if (pending.size() >= AppendSize) {
      written(files.AppendResults(pending));
      pending.clear();
    }
    progress.Update(taken, refused);
  };
  RunRowsInOrder(cases.size(), jobs, calls);
  if (failed && request.replace) {
    progress.Finish();
    throw std::runtime_error(nothingReplaced + ": the batch stopped at that run");
  }
  written(files.AppendResults(pending));
  written(files.SealResults());
  progress.Update(cases.size(), refused, true);
  progress.Finish();

  const DiskResult placed = files.PlaceAll(SummaryText(cases, outcomes, input.table.header.form));
  if (placed.Failed()) {
    throw std::runtime_error(placed.Describe() + (request.replace ? "; " + nothingReplaced : ""));
  }
  if (request.verbose) {
    std::fprintf(errors, "moundex: %zu runs, %zu refused, in %s\n", ran, refused, request.outFolder.c_str());
  }
  return refused > 0 || failed ? 1 : 0;
}

}  // namespace moundex
