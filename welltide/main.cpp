#include "theis_window.h"

#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int UsageStatus = 2;

constexpr const char* HelpText =
    "Usage: welltide [OPTION]...\n"
    "The Theis drawdown calculator: the drawdown at a point of observation near a\n"
    "well pumped at a constant rate, in one window.\n"
    "\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "\n"
    "The window toolkit's own options are taken too, among them -platform NAME\n"
    "(xcb, wayland, offscreen) and -display DISPLAY. Without a reachable display\n"
    "welltide says so and ends with status 2.\n";

// The toolkit's messages while it opens the display: held back, so that a
// display that cannot be opened is reported in one line of our own instead of
// the toolkit's advice, and shown as they came once the window can be made.
std::vector<QByteArray> heldMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(
        "welltide: cannot open a window: no graphical display can be reached "
        "(check DISPLAY or WAYLAND_DISPLAY, or give -platform)\n",
        stderr);
    std::fflush(stderr);
    _exit(UsageStatus);
  }
  heldMessages.push_back(message.toLocal8Bit());
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before any display is looked for.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(HelpText, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("welltide " WELLTIDE_VERSION);
      return 0;
    }
  }
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  for (const QByteArray& message : heldMessages) std::fprintf(stderr, "%s\n", message.constData());
  heldMessages.clear();

  welltide::frmTheis window;
  window.show();
  return app.exec();
}
