#include "moundex/console/platform/web/canvas_display.h"

#include <emscripten.h>

namespace moundex {

namespace {

// The page's script (web/page/moundex-pre.js) keeps the keys and the canvas.
EM_JS(void, DrawPageOnCanvas, (const std::uint8_t* pixels, const Rgb* palette, int width, int height), {
  Module.moundexPage.draw(HEAPU8.subarray(pixels, pixels + width * height), HEAPU8.subarray(palette, palette + 48),
                          width, height);
});

EM_JS(void, PlaceCursor, (int row, int column, int visible), { Module.moundexPage.cursor(row, column, visible); });

EM_ASYNC_JS(int, NextKeyFromPage, (), { return await Module.moundexPage.nextKey(); });

EM_JS(int, WaitingKeyFromPage, (), { return Module.moundexPage.waitingKey(); });

EM_ASYNC_JS(void, PauseInPage, (int milliseconds), {
  await new Promise(function(done) { setTimeout(done, milliseconds); });
});

}  // namespace

void CanvasDisplay::Present(const ScreenPage& page) {
  if (page.version != shownVersion_) {
    DrawPageOnCanvas(page.pixels.data(), StandardPalette.data(), PageWidth, PageHeight);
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
