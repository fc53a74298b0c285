// The page in a window through SDL2, stretched to a 4:3 picture as on the
// screens it was made for (their pixels were 1.37 times as tall as wide).
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "moundex/console/display.h"

namespace moundex {

// Whether windows of the named SDL video driver reach a screen: the offscreen
// and dummy drivers draw into memory only.
bool VideoDriverShowsWindows(const std::string& driver);

// Whether the named OpenGL implementation (its GL_RENDERER string) draws in
// software: Mesa's llvmpipe, softpipe and swrast.
bool GlRendererIsSoftware(const std::string& renderer);

class WindowDisplay : public Display {
 public:
  // Opens the window; throws std::runtime_error when no window can be opened.
  WindowDisplay();
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  void Present(const ScreenPage& page) override;
  int WaitForKey() override;
  int PollForKey() override;
  void Sleep(double seconds) override;

 private:
  struct Window;
  // Handles the events waiting now, or waits up to `timeoutMs` for the first one.
  void PumpEvents(int timeoutMs);
  void Render();

  std::unique_ptr<Window> window_;
  std::unique_ptr<ScreenPage> shownPage_;
  std::deque<int> keys_;
};

}  // namespace moundex
