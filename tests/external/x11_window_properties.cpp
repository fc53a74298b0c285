/*
 * Reads one property of an X window and decodes it into a pair of class names or an icon. Both
 * readers go through ReadProperty, which connects anew on each call, copies the items into its own
 * vectors and frees Xlib's buffer, so the result outlives the connection and the library. The
 * readers then check format and length before they index. The refusal flag is shared, so calls
 * must not overlap.
 */
#include "x11_window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace moundex::external {

namespace {

bool requestRefused = false;
int NoteRefusedRequest(::Display*, XErrorEvent*) {
  requestRefused = true;
  return 0;
}

// The property's items (bytes for format 8, longs for format 32), or nothing.
struct Property {
  int format = 0;
  std::vector<unsigned char> bytes;
  std::vector<unsigned long> longs;
};

std::optional<Property> ReadProperty(const std::string& display, unsigned long window, const char* name) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  const auto openDisplay = reinterpret_cast<::Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
  const auto internAtom = reinterpret_cast<Atom (*)(::Display*, const char*, int)>(dlsym(library, "XInternAtom"));
  using GetProperty = int (*)(::Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  const auto getProperty = reinterpret_cast<GetProperty>(dlsym(library, "XGetWindowProperty"));
  const auto freeData = reinterpret_cast<int (*)(void*)>(dlsym(library, "XFree"));
  using ErrorHandler = int (*)(::Display*, XErrorEvent*);
  const auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(library, "XSetErrorHandler"));
  const auto closeDisplay = reinterpret_cast<int (*)(::Display*)>(dlsym(library, "XCloseDisplay"));
  std::optional<Property> found;
  if (openDisplay && internAtom && getProperty && freeData && setErrorHandler && closeDisplay) {
    if (::Display* connection = openDisplay(display.c_str())) {
      const ErrorHandler previous = setErrorHandler(NoteRefusedRequest);
      requestRefused = false;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0;
      unsigned long left = 0;
      unsigned char* data = nullptr;
      // The length counts four-byte units, so 1L << 24 asks for up to 64 MiB at once, and the 0
      // after it leaves the property on the window. A property the window lacks is no error: it
      // comes back with type None.
      const int status = getProperty(connection, window, internAtom(connection, name, 0), 0, 1L << 24, 0,
                                     AnyPropertyType, &type, &format, &items, &left, &data);
      // XGetWindowProperty waits for the server's reply, so a refusal has already reached the
      // handler here and no XSync is needed.
      if (status == Success && !requestRefused && data != nullptr && type != None) {
        Property property;
        property.format = format;
        if (format == 8) property.bytes.assign(data, data + items);
        // Xlib hands 32-bit items over as longs.
        if (format == 32) {
          // On a 64-bit system each item takes eight bytes here, though the format says 32; items
          // counts the items, not their bytes.
          const auto* values = reinterpret_cast<const unsigned long*>(data);
          property.longs.assign(values, values + items);
        }
        found = property;
      }
      if (data != nullptr) freeData(data);
      setErrorHandler(previous);
      closeDisplay(connection);
    }
  }
  dlclose(library);
  return found;
}

}  // namespace

std::optional<WindowClass> ReadWindowClass(const std::string& display, unsigned long window) {
  const std::optional<Property> property = ReadProperty(display, window, "WM_CLASS");
  if (!property || property->format != 8) return std::nullopt;
  // Two texts, each ended by a null byte.
  const std::string both(property->bytes.begin(), property->bytes.end());
  // For the bytes app, null, App, null, end is 3: the instance is "app", and the name starts at 4
  // and loses its closing null below.
  const std::size_t end = both.find('\0');
  if (end == std::string::npos) return std::nullopt;
  WindowClass names;
  names.instance = both.substr(0, end);
  names.name = both.substr(end + 1);
  if (!names.name.empty() && names.name.back() == '\0') names.name.pop_back();
  return names;
}

std::optional<WindowIcon> ReadWindowIcon(const std::string& display, unsigned long window) {
  const std::optional<Property> property = ReadProperty(display, window, "_NET_WM_ICON");
  if (!property || property->format != 32 || property->longs.size() < 2) return std::nullopt;
  WindowIcon icon;
  icon.width = static_cast<int>(property->longs[0]);
  icon.height = static_cast<int>(property->longs[1]);
  const std::size_t count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
  // A 2 by 2 icon needs 2 + 4 = 6 longs. Further pictures may follow the first, so more is
  // accepted and ignored.
  if (icon.width <= 0 || icon.height <= 0 || property->longs.size() < 2 + count) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) icon.pixels.push_back(static_cast<std::uint32_t>(property->longs[2 + i]));
  return icon;
}

}  // namespace moundex::external
