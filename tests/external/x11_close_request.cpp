#include "x11_close_request.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace moundex::external {

bool RequestWindowClose(const std::string& display, unsigned long window) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const auto openDisplay = reinterpret_cast<::Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
  const auto internAtom = reinterpret_cast<Atom (*)(::Display*, const char*, int)>(dlsym(library, "XInternAtom"));
  const auto sendEvent = reinterpret_cast<int (*)(::Display*, Window, int, long, XEvent*)>(dlsym(library, "XSendEvent"));
  const auto flush = reinterpret_cast<int (*)(::Display*)>(dlsym(library, "XFlush"));
  const auto closeDisplay = reinterpret_cast<int (*)(::Display*)>(dlsym(library, "XCloseDisplay"));
  bool sent = false;
  if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
    if (::Display* connection = openDisplay(display.c_str())) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", 0);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", 0));
      event.xclient.data.l[1] = CurrentTime;
      sent = sendEvent(connection, window, 0, NoEventMask, &event) != 0;
      flush(connection);
      closeDisplay(connection);
    }
  }
  dlclose(library);
  return sent;
}

}  // namespace moundex::external
