#include "moundex/console/platform/window_display.h"

#include <SDL.h>

#include "moundex/console/platform/window_icon.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace moundex {

namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;  // 4:3
constexpr std::uint8_t CursorColour = 2;
constexpr int CursorFirstRow = 12;  // the cursor is the bottom two pixel rows of its cell
constexpr const char* WindowClass = "moundex";
constexpr int EventWaitMs = 100;
constexpr Uint64 EventPollMs = 5;  // a key is taken at most this long after it is typed

// Set when the process is exiting from inside the event loop (the windowing
// library ends the process when its connection breaks): the window's resources
// go with the process, and touching the dead connection again would hang.
bool processExiting = false;
void NoteProcessExiting() { processExiting = true; }

std::runtime_error SdlError(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

std::uint32_t PackedColour(std::uint8_t colour) {
  const Rgb& shade = StandardPalette[colour & 15u];
  return 0xff000000u | (std::uint32_t{shade.r} << 16) | (std::uint32_t{shade.g} << 8) | std::uint32_t{shade.b};
}

}  // namespace

bool VideoDriverShowsWindows(const std::string& driver) {
  return !driver.empty() && driver != "offscreen" && driver != "dummy";
}

bool GlRendererIsSoftware(const std::string& renderer) {
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}

namespace {

void SetWindowIcon(SDL_Window* window) {
  // The pixels are only read: SDL copies them into the window's icon.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(WindowIconPixels.data()), WindowIconSize,
                                         WindowIconSize, 32, WindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;  // a window without its icon still works
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The name of the OpenGL implementation behind an OpenGL renderer, whose
// context is the current one; empty for any other renderer.
std::string OpenGlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return "";
  if (SDL_GL_GetCurrentContext() == nullptr) return "";
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int GlRenderer = 0x1F01;
  const unsigned char* name = getString != nullptr ? getString(GlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// SDL's accelerated renderer, unless it is itself drawn in software (a virtual
// X server, a virtual machine): SDL's own software renderer then shows the
// page sooner and presents it faster. SDL_RENDER_DRIVER, when set, decides.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderer != nullptr && (asked == nullptr || *asked == '\0') &&
      GlRendererIsSoftware(OpenGlRendererName(renderer))) {
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

}  // namespace

struct WindowDisplay::Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(PageWidth * PageHeight));
};

WindowDisplay::WindowDisplay() : window_(std::make_unique<Window>()), shownPage_(std::make_unique<ScreenPage>()) {
  // Ctrl-C in the starting shell must end the program as usual, not become a
  // close request that the program might not see for a while.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's class, which the desktop entry's StartupWMClass names, so that
  // a dock ties the window to its launcher whatever the program file is called;
  // the environment variables of the same names still decide where set.
  SDL_SetHintWithPriority("SDL_VIDEO_X11_WMCLASS", WindowClass, SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass, SDL_HINT_DEFAULT);
  // A pixel page looks right with hard pixel edges.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw SdlError("cannot open a window");
  // Without a reachable screen SDL falls back to a driver that draws into memory:
  // a window there is never seen and never gets a key.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!VideoDriverShowsWindows(driver)) {
    SDL_Quit();
    throw std::runtime_error("cannot open a window: no graphical display can be reached (the video driver '" + driver +
                             "' shows nothing; check DISPLAY or WAYLAND_DISPLAY)");
  }

  int width = PictureWidth;
  int height = PictureHeight;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 1000 && usable.h >= 760) {
    width = PictureWidth * 3 / 2;
    height = PictureHeight * 3 / 2;
  }
  // Made ready for OpenGL, so that an OpenGL renderer need not replace the
  // window by another, and hidden until the renderer is chosen: it is mapped
  // once. Without OpenGL on the machine, a plain window.
  const Uint32 shape = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  window_->window = SDL_CreateWindow("moundex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     shape | SDL_WINDOW_OPENGL);
  if (window_->window == nullptr) {
    window_->window = SDL_CreateWindow("moundex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, shape);
  }
  if (window_->window == nullptr) {
    SDL_Quit();
    throw SdlError("cannot open a window");
  }
  SetWindowIcon(window_->window);
  window_->renderer = CreateRenderer(window_->window);
  if (window_->renderer != nullptr) {
    window_->texture = SDL_CreateTexture(window_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         PageWidth, PageHeight);
  }
  if (window_->texture == nullptr) {
    const std::runtime_error error = SdlError("cannot draw in the window");
    if (window_->renderer != nullptr) SDL_DestroyRenderer(window_->renderer);
    SDL_DestroyWindow(window_->window);
    SDL_Quit();
    throw error;
  }
  // Whatever the window's size, the picture keeps its 4:3 shape.
  SDL_RenderSetLogicalSize(window_->renderer, PictureWidth, PictureHeight);
  static const bool exitNoted = std::atexit(NoteProcessExiting) == 0;
  (void)exitNoted;
  SDL_StartTextInput();
  SDL_ShowWindow(window_->window);
  Render();
}

WindowDisplay::~WindowDisplay() {
  if (processExiting) return;
  SDL_StopTextInput();
  SDL_DestroyTexture(window_->texture);
  SDL_DestroyRenderer(window_->renderer);
  SDL_DestroyWindow(window_->window);
  SDL_Quit();
}

void WindowDisplay::Render() {
  const ScreenPage& page = *shownPage_;
  std::transform(page.pixels.begin(), page.pixels.end(), window_->pixels.begin(), PackedColour);
  if (page.cursorVisible) {
    const int left = (std::clamp(page.cursorColumn, 1, PageColumns) - 1) * CellWidth;
    const int top = (std::clamp(page.cursorRow, 1, PageRows) - 1) * CellHeight;
    for (int y = top + CursorFirstRow; y < top + CellHeight; ++y) {
      for (int x = left; x < left + CellWidth; ++x) {
        window_->pixels[static_cast<std::size_t>(y) * PageWidth + static_cast<std::size_t>(x)] =
            PackedColour(CursorColour);
      }
    }
  }
  SDL_UpdateTexture(window_->texture, nullptr, window_->pixels.data(),
                    PageWidth * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetRenderDrawColor(window_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(window_->renderer);
  const SDL_Rect picture{0, 0, PictureWidth, PictureHeight};
  SDL_RenderCopy(window_->renderer, window_->texture, nullptr, &picture);
  SDL_RenderPresent(window_->renderer);
}

void WindowDisplay::Present(const ScreenPage& page) {
  const ScreenPage& shown = *shownPage_;
  const bool unchanged = page.version == shown.version && page.cursorVisible == shown.cursorVisible &&
                         page.cursorRow == shown.cursorRow && page.cursorColumn == shown.cursorColumn;
  if (!unchanged) {
    *shownPage_ = page;
    Render();
  }
  PumpEvents(0);
}

void WindowDisplay::PumpEvents(int timeoutMs) {
  // Polled rather than waited for: while SDL waits for an event it sends the
  // window a wake-up message over a second connection for each event queued,
  // and one still on its way when the window is destroyed at the end makes the
  // X server report a bad window, which ends the program with status 1.
  SDL_Event event;
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeoutMs, 0));
  while (SDL_PollEvent(&event) == 0) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= end) return;
    SDL_Delay(static_cast<Uint32>(std::min<Uint64>(end - now, EventPollMs)));
  }
  do {
    switch (event.type) {
      case SDL_QUIT:
        throw WindowClosed("the window was closed");
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed("the window was closed");
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Render();
        }
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          // The program's texts are plain ASCII; other characters have no key.
          if (static_cast<unsigned char>(*c) < 128) keys_.push_back(*c);
        }
        break;
      case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            keys_.push_back(KeyEnter);
            break;
          case SDLK_BACKSPACE:
            keys_.push_back(KeyBackspace);
            break;
          case SDLK_ESCAPE:
            keys_.push_back(27);
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  } while (SDL_PollEvent(&event) != 0);
}

int WindowDisplay::WaitForKey() {
  while (keys_.empty()) PumpEvents(EventWaitMs);
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

int WindowDisplay::PollForKey() {
  PumpEvents(0);
  if (keys_.empty()) return -1;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void WindowDisplay::Sleep(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    PumpEvents(static_cast<int>(std::min<long long>(left.count(), EventWaitMs)));
  }
}

}  // namespace moundex
