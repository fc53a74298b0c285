// Files written aside and put in place whole: an interruption at any moment leaves
// the file complete or not there at all, never a part of it.
#pragma once

#include <stdexcept>
#include <string>

namespace moundex {

// The file to be written exists and may not be replaced.
class OutputFileExists : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `bytes` into a file of no name in the folder of `path`, flushes it to
// the disk and then gives it its name: without `replace` only if no file has it
// (OutputFileExists otherwise), with it in place of the file there. Throws
// std::runtime_error naming the path for any other failure.
void PutFileInPlace(const std::string& path, const std::string& bytes, bool replace);

}  // namespace moundex
