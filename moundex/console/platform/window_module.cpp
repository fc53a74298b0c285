/*
 * Looks up the window module's entry point on first use and keeps it for later calls. A failed
 * load throws and leaves nothing cached, so the next call tries again; the opened display belongs
 * to the caller.
 */
#include "moundex/console/platform/window_module.h"

#include <stdexcept>
#include <string>

#include "moundex/console/platform/module_loader.h"

namespace moundex {

namespace {

constexpr const char* ModuleName = "moundex-window.so";

using Entry = Display* (*)();

Entry LoadEntry() {
  static Entry entry = nullptr;
  if (entry != nullptr) return entry;
  std::string reasons;
  entry = reinterpret_cast<Entry>(LoadModuleEntry(ModuleName, WindowModuleEntry, reasons));
  if (entry == nullptr) {
    throw std::runtime_error(std::string("cannot open a window: the window module ") + ModuleName + reasons);
  }
  return entry;
}

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay() { return std::unique_ptr<Display>(LoadEntry()()); }

}  // namespace moundex
