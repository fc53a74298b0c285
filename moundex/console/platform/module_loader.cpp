#include "moundex/console/platform/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace moundex {

namespace {

// The folder of the running program, from /proc/self/exe; empty if unknown.
std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  const std::string program(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? "" : program.substr(0, slash);
}

// Beside the program first (the build folder), then where the package puts the
// modules relative to the program's folder.
std::vector<std::string> ModuleCandidates(const std::string& moduleName) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  std::vector<std::string> candidates{folder + "/" + moduleName};
#ifdef MOUNDEX_MODULES_FROM_BIN
  candidates.push_back(folder + "/" MOUNDEX_MODULES_FROM_BIN "/" + moduleName);
#endif
  return candidates;
}

}  // namespace

void* LoadModuleEntry(const std::string& moduleName, const char* entryName, std::string& reasons) {
  for (const std::string& candidate : ModuleCandidates(moduleName)) {
    if (access(candidate.c_str(), F_OK) != 0) continue;
    // Never closed: a module's libraries may register exit handlers of their own.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      reasons += std::string("; ") + (why != nullptr ? why : candidate);
      continue;
    }
    if (void* entry = dlsym(module, entryName)) return entry;
    reasons += "; " + candidate + " has no " + entryName;
  }
  if (reasons.empty()) reasons = " is not installed beside the program";
  return nullptr;
}

}  // namespace moundex
