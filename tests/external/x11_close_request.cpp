/*
 * Loads Xlib on each call, opens its own connection to the display and sends the window one client
 * message. Success needs both a good return from XSendEvent and a flag the error handler has not
 * set, and that flag is settled only after XSync. The flag is a plain global, so two calls must
 * not overlap.
 */
#include "x11_close_request.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace moundex::external {

namespace {

// Set by the error handler: the server refused a request (a window that is not
// there). Xlib's own handler would end the test program instead.
bool requestRefused = false;
int NoteRefusedRequest(::Display*, XErrorEvent*) {
  requestRefused = true;
  return 0;
}

}  // namespace

bool RequestWindowClose(const std::string& display, unsigned long window) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const auto openDisplay = reinterpret_cast<::Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
  const auto internAtom = reinterpret_cast<Atom (*)(::Display*, const char*, int)>(dlsym(library, "XInternAtom"));
  const auto sendEvent =
      reinterpret_cast<int (*)(::Display*, Window, int, long, XEvent*)>(dlsym(library, "XSendEvent"));
  const auto sync = reinterpret_cast<int (*)(::Display*, int)>(dlsym(library, "XSync"));
  using ErrorHandler = int (*)(::Display*, XErrorEvent*);
  const auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(library, "XSetErrorHandler"));
  const auto closeDisplay = reinterpret_cast<int (*)(::Display*)>(dlsym(library, "XCloseDisplay"));
  bool sent = false;
  // dlsym gives null for a name it does not find; then nothing is called, sent stays false and the
  // library is still closed.
  if (openDisplay && internAtom && sendEvent && sync && setErrorHandler && closeDisplay) {
    if (::Display* connection = openDisplay(display.c_str())) {
      const ErrorHandler previous = setErrorHandler(NoteRefusedRequest);
      requestRefused = false;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", 0);
      // Format 32 means the payload is read as data.l: the protocol atom first, then a timestamp.
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", 0));
      event.xclient.data.l[1] = CurrentTime;
      // A nonzero return only means the event could be encoded, not that the window exists.
      sent = sendEvent(connection, window, 0, NoEventMask, &event) != 0;
      sync(connection, 0);  // the server's answer comes back before the handler goes
      sent = sent && !requestRefused;
      setErrorHandler(previous);
      closeDisplay(connection);
    }
  }
  dlclose(library);
  return sent;
}

}  // namespace moundex::external
