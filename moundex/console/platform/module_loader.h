// The parts of the program that bring many libraries of their own (the window
// through SDL2, the plan map through cairo and FreeType) are modules beside the
// program, loaded only when they are needed, so that every other session starts
// without those libraries.
#pragma once

#include <string>

namespace moundex {

// The address of `entryName` in the module `moduleName` (a file name such as
// "moundex-window.so"), found beside the running program (the build folder) or
// where the package installs the modules relative to the program's folder.
// A module is loaded once and kept for the life of the process. Returns null
// and says why in `reasons` when no candidate has the entry point.
void* LoadModuleEntry(const std::string& moduleName, const char* entryName, std::string& reasons);

}  // namespace moundex
