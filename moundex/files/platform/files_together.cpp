// Files put in place all together or not at all, and one file written aside
// and put in place.
#include "moundex/files/platform/write_aside.h"

namespace moundex {

DiskResult PutInPlaceTogether(const std::vector<Placement>& placements, std::size_t& failedAt) {
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const DiskResult placed = placements[i].file->PutInPlace(placements[i].mode, Undoable::Yes);
    if (placed.Failed()) {
      // The last placed first, so that each name gets back what it held.
      for (std::size_t j = i; j-- > 0;) placements[j].file->Undo();
      failedAt = i;
      return placed;
    }
  }
  for (const Placement& placement : placements) placement.file->Finish();
  return {};
}

DiskResult WriteFileAside(const std::string& folder, const std::string& name, std::string_view contents,
                          WriteMode mode) {
  const TerminationSignalsDeferred deferred;
  StagedFile file;
  if (DiskResult written = file.Write(folder, name, contents); written.Failed()) return written;
  if (DiskResult placed = file.PutInPlace(mode); placed.Failed()) return placed;
  file.Finish();
  return {};
}

}  // namespace moundex
