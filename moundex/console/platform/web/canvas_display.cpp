#include "moundex/console/platform/web/canvas_display.h"

#include <emscripten.h>

namespace moundex {

namespace {

// The page's script (web/page/moundex-pre.js) keeps the keys and the canvas.
// The bodies are JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(void, DrawPageOnCanvas, (const std::uint8_t* pixels, const Rgb* palette, int width, int height), {
  Module.moundexPage.draw(HEAPU8.subarray(pixels, pixels + width * height), HEAPU8.subarray(palette, palette + 48),
                          width, height);
});

// The text cells as the page's text, for reading by tests and by screen readers.
EM_JS(void, KeepPageText, (const char* cells, int rows, int columns), {
  var lines = [];
  for (var r = 0; r < rows; ++r) {
    var line = "";
    for (var c = 0; c < columns; ++c) {
      var code = HEAPU8[cells + r * columns + c];
      line += code == 0 ? " " : String.fromCharCode(code);
    }
    lines.push(line.trimEnd());
  }
  Module.moundexPage.text(lines.join("\n"));
});

EM_JS(void, PlaceCursor, (int row, int column, int visible), { Module.moundexPage.cursor(row, column, visible); });

EM_ASYNC_JS(int, NextKeyFromPage, (), { return await Module.moundexPage.nextKey(); });

EM_JS(int, WaitingKeyFromPage, (), { return Module.moundexPage.waitingKey(); });

EM_ASYNC_JS(void, PauseInPage, (int milliseconds), {
  await new Promise(function(done) { setTimeout(done, milliseconds); });
});

// clang-format on

}  // namespace

void CanvasDisplay::Present(const ScreenPage& page) {
  if (page.version != shownVersion_) {
    DrawPageOnCanvas(page.pixels.data(), StandardPalette.data(), PageWidth, PageHeight);
    KeepPageText(page.cells.data(), PageRows, PageColumns);
    shownVersion_ = page.version;
  }
  PlaceCursor(page.cursorRow, page.cursorColumn, page.cursorVisible ? 1 : 0);
}

int CanvasDisplay::WaitForKey() {
  const int key = NextKeyFromPage();
  if (key < 0) throw WindowClosed("the page was closed");
  return key;
}

int CanvasDisplay::PollForKey() { return WaitingKeyFromPage(); }

void CanvasDisplay::Sleep(double seconds) { PauseInPage(static_cast<int>(seconds * 1000 + 0.5)); }

}  // namespace moundex
