#include "moundex/console/platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace moundex {

namespace {

constexpr const char* ModuleName = "moundex-window.so";

// The folder of the running program, from /proc/self/exe; empty if unknown.
std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  const std::string program(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? "" : program.substr(0, slash);
}

// Beside the program first (the build folder), then where the package puts it
// relative to the program's folder.
std::vector<std::string> ModuleCandidates() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  std::vector<std::string> candidates{folder + "/" + ModuleName};
#ifdef MOUNDEX_WINDOW_MODULE_FROM_BIN
  candidates.push_back(folder + "/" MOUNDEX_WINDOW_MODULE_FROM_BIN "/" + ModuleName);
#endif
  return candidates;
}

using Entry = Display* (*)();

// Loaded once and kept for the life of the process: the window's library
// registers exit handlers of its own.
Entry LoadEntry() {
  static Entry entry = nullptr;
  if (entry != nullptr) return entry;
  std::string reasons;
  for (const std::string& candidate : ModuleCandidates()) {
    if (access(candidate.c_str(), F_OK) != 0) continue;
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      reasons += std::string("; ") + (why != nullptr ? why : candidate);
      continue;
    }
    entry = reinterpret_cast<Entry>(dlsym(module, WindowModuleEntry));
    if (entry != nullptr) return entry;
    reasons += "; " + candidate + " has no window display";
  }
  throw std::runtime_error(std::string("cannot open a window: the window module ") + ModuleName +
                           (reasons.empty() ? " is not installed beside the program" : reasons));
}

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay() { return std::unique_ptr<Display>(LoadEntry()()); }

}  // namespace moundex
