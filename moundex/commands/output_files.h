// A file that grows while it is written and is put in place whole once it is
// complete (moundex batch's results): an interruption at any moment leaves it
// complete or not there at all. Files written at once go through
// WriteFileAside (files/platform/staged_file.h).
#pragma once

#include <stdexcept>
#include <string>

namespace moundex {

// The file to be written exists and may not be replaced.
class OutputFileExists : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file written in the folder of `path` under no name (or, where the file
// system has no such files, under a hidden name removed again when it is not
// put in place), given its name only once complete. Failures throw
// std::runtime_error naming the path. Where the file system has no links, the
// contents are read back and written whole under the name the way
// WriteFileAside writes them.
class OutputFileAside {
 public:
  OutputFileAside(std::string path, bool replace);
  ~OutputFileAside();
  OutputFileAside(const OutputFileAside&) = delete;
  OutputFileAside& operator=(const OutputFileAside&) = delete;

  void Append(const std::string& bytes);
  // Flushes the file to the disk and gives it its name: without `replace` only if
  // no file has it (OutputFileExists otherwise), with it in place of the file
  // there.
  void PutInPlace();

 private:
  // Where the file system links no file aside: its contents written again, as
  // WriteFileAside writes a file.
  void PlaceByWritingAgain();

  std::string path_;
  bool replace_;
  int fd_ = -1;
  std::string temporaryName_;  // empty: a file of no name
};

}  // namespace moundex
