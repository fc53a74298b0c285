#include "moundex/commands/batch_files.h"

#include <utility>

#include "moundex/commands/batch_reading.h"
#include "moundex/platform/termination_signals.h"

namespace moundex {

BatchFiles::BatchFiles(std::string folder, WriteMode mode, std::size_t rows)
    : folder_(std::move(folder)),
      mode_(mode),
      runFiles_(folder_),
      staged_(mode == WriteMode::ReplaceExisting ? rows : 0),
      results_(std::make_unique<StagedFile>()) {}

DiskResult BatchFiles::BeginResults() { return results_->Begin(folder_, ResultsFileName); }

bool BatchFiles::ResultsNamedAside() const {
  std::string path;
  struct stat identity {};
  return results_->NamedAside(path, identity);
}

DiskResult BatchFiles::AppendResults(std::string_view bytes) { return results_->Append(bytes); }

DiskResult BatchFiles::WriteRunFile(std::size_t row, const std::string& name, std::string_view text) {
  if (mode_ == WriteMode::KeepExisting) return runFiles_.Write(name, text, WriteMode::KeepExisting);
  // Aside until every file of the batch is whole.
  auto staged = std::make_unique<StagedFile>();
  DiskResult result = staged->Write(folder_, name, text);
  if (!result.Failed()) staged_[row] = std::move(staged);
  return result;
}

DiskResult BatchFiles::SealResults() { return results_->Seal(); }

DiskResult BatchFiles::PlaceAll(std::string_view summary) {
  if (mode_ == WriteMode::ReplaceExisting) return PlaceTogether(summary);
  runFiles_.Flush();
  if (DiskResult placed = results_->PutInPlace(WriteMode::KeepExisting); placed.Failed()) return placed;
  results_->Finish();
  return WriteFileAside(folder_, SummaryFileName, summary, WriteMode::KeepExisting);
}

DiskResult BatchFiles::PlaceTogether(std::string_view summary) {
  // Held back until the files named aside for their placement are placed or
  // removed.
  const TerminationSignalsDeferred deferred;
  StagedFile summaryFile;
  DiskResult result = summaryFile.Write(folder_, SummaryFileName, summary);
  if (!result.Failed()) {
    // Every file is whole aside: now all take their names, or, when one
    // cannot, the names already taken get back what they held.
    std::vector<Placement> placements;
    for (const std::unique_ptr<StagedFile>& file : staged_) {
      if (file) placements.push_back({file.get(), WriteMode::ReplaceExisting});
    }
    placements.push_back({results_.get(), WriteMode::ReplaceExisting});
    placements.push_back({&summaryFile, WriteMode::ReplaceExisting});
    std::size_t failedAt = 0;
    result = PutInPlaceTogether(placements, failedAt);
  }
  if (result.Failed()) {
    // Every file aside goes while the signals still wait.
    staged_.clear();
    results_.reset();
  }
  return result;
}

}  // namespace moundex
