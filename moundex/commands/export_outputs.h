// The outputs of moundex export, written so that no failure costs a file the
// command does not own: a regular file is written aside in its folder and takes
// its name whole, only once every output has been written; standard output, a
// FIFO or a device is written to directly, and is never removed or truncated.
#pragma once

#include <string>
#include <vector>

namespace moundex {

struct ExportOutput {
  std::string path;  // "" or "-": standard output
  std::string bytes;
  std::string what;  // "the CSV", for the message about standard output
};

// Writes every output, or puts none of the regular files in place. Refused
// before anything is written: an output that is a folder, a read-only file, a
// symbolic link to nothing, a file in a folder that does not exist. Throws
// std::runtime_error with the message for the user.
void WriteExportOutputs(const std::vector<ExportOutput>& outputs);

}  // namespace moundex
