// Reads what a window tells the window manager about itself: its class (the
// name a desktop entry's StartupWMClass matches) and its icon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moundex::external {

// WM_CLASS: the instance name and the class name.
struct WindowClass {
  std::string instance;
  std::string name;
};

// The first picture of _NET_WM_ICON, row by row, each pixel 0xAARRGGBB.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Nothing when the X library or the display cannot be reached, or the window
// does not carry the property. The X library is loaded at run time.
std::optional<WindowClass> ReadWindowClass(const std::string& display, unsigned long window);
std::optional<WindowIcon> ReadWindowIcon(const std::string& display, unsigned long window);

}  // namespace moundex::external
