// The files a batch writes into its folder: a run file a row, results.csv grown
// aside as the runs come, and summary.csv. KeepExisting (no --replace): each
// run file takes its name when whole, the results and the summary at the end,
// none over an entry of its name. ReplaceExisting (--replace): every file stays
// aside until all are whole, and then all take their names together, or none.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moundex/files/platform/write_aside.h"

namespace moundex {

class BatchFiles {
 public:
  BatchFiles(std::string folder, WriteMode mode, std::size_t rows);

  // results.csv begun aside, empty.
  DiskResult BeginResults();
  // Whether the results file aside has a name (a file system without unnamed
  // files): every file aside then has one until the end.
  bool ResultsNamedAside() const;
  DiskResult AppendResults(std::string_view bytes);

  // The run file of `row`, on any thread (each row on one only).
  DiskResult WriteRunFile(std::size_t row, const std::string& name, std::string_view text);

  // The results flushed to the disk, whole.
  DiskResult SealResults();

  // The summary written, and every file in place; on a
  // failure of a --replace batch nothing is placed and everything aside is
  // removed. Hold no TerminationSignalsDeferred for it: it holds its own.
  DiskResult PlaceAll(std::string_view summary);

 private:
  DiskResult PlaceTogether(std::string_view summary);

  std::string folder_;
  WriteMode mode_;
  NewFilesFolder runFiles_;
  // With --replace: the run file of each row, aside until every file is whole.
  std::vector<std::unique_ptr<StagedFile>> staged_;
  std::unique_ptr<StagedFile> results_;
};

}  // namespace moundex
