// The window display seen from outside: moundex on a virtual X server, keys
// typed with xdotool, and a screenshot of its window compared with the page the
// program wrote at its end, scaled to the window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "moundex/console/screen_page.h"
#include "process_runner.h"
#include "x11_close_request.h"
#include "x11_window_properties.h"

namespace moundex::external {
namespace {

using std::chrono::milliseconds;

// How long a step may take on a loaded machine (a full parallel test run, a
// sanitizer build): every wait ends as soon as its condition holds.
constexpr milliseconds Patience{60000};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  }
};

// Reads a binary PPM with maximum value 255; an empty image when it is not one.
Image ReadPpm(const std::string& path) {
  const std::string data = ReadWholeFile(path);
  std::istringstream in(data);
  std::string magic;
  int maximum = 0;
  Image image;
  in >> magic >> image.width >> image.height >> maximum;
  if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return {};
  in.get();
  const auto size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
  const auto start = static_cast<std::size_t>(in.tellg());
  if (data.size() < start + size) return {};
  image.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(start + size));
  return image;
}

void WritePpm(const Image& image, const std::string& path) {
  std::string data = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  data.append(image.rgb.begin(), image.rgb.end());
  WriteWholeFile(path, data);
}

// Writes the image as PNG through ImageMagick beside `base`, keeping the PPM
// when it is not installed; returns the path written.
std::string SaveForInspection(const Image& image, const std::string& base) {
  const std::string ppm = base + ".ppm";
  WritePpm(image, ppm);
  if (ProgramPath("convert").empty()) return ppm;
  if (RunProcess({"convert", ppm, base + ".png"}).status != 0) return ppm;
  std::remove(ppm.c_str());
  return base + ".png";
}

class WindowOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(ProgramPath("xdotool").empty()) << "xdotool is needed to type into the window";
    ASSERT_FALSE(ProgramPath("import").empty()) << "ImageMagick's import is needed for screenshots";
    directory_ = MakeTemporaryDirectory("xvfb");
    // A display number of our own, drawn from a wide range so that no server
    // of another test has just used it, and taken only if no other server
    // holds it; the server writes it once it accepts clients. Without
    // -noreset the server starts afresh whenever its last client leaves (each
    // xdotool call), dropping any client that is connecting just then.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> numbers(1000, 32000);
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
      const std::string number = std::to_string(numbers(random));
      const std::string numberFile = directory_ + "/display-number";
      ProcessOptions options;
      options.outputFile = numberFile;
      options.errorsFile = ServerLog();
      server_ = std::make_unique<BackgroundProcess>(
          std::vector<std::string>{"Xvfb", ":" + number, "-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24",
                                   "-nolisten", "tcp"},
          options);
      ASSERT_TRUE(WaitUntil(
          [&] {
            if (ReadWholeFile(numberFile) == number + "\n") display_ = ":" + number;
            return !display_.empty() || server_->WaitForExit(milliseconds(0)) >= 0;
          },
          Patience))
          << "Xvfb did not start";
    }
    ASSERT_FALSE(display_.empty()) << "Xvfb found no free display: " << ReadWholeFile(ServerLog());
  }
  void TearDown() override {
    program_.reset();
    server_.reset();
    if (HasFailure()) {
      std::cerr << "Xvfb on " << display_ << ":\n"
                << ReadWholeFile(ServerLog()) << "moundex:\n"
                << ReadWholeFile(ProgramLog());
    }
  }

  std::string ServerLog() const { return directory_ + "/xvfb.log"; }
  std::string ProgramLog() const { return directory_ + "/moundex.log"; }
  // Options of moundex on the server, run in the test's directory.
  ProcessOptions ForProgram() const {
    ProcessOptions options = OnServer();
    options.directory = directory_;
    options.errorsFile = ProgramLog();
    return options;
  }
  // The id of the program's window once the program has drawn its title in it.
  // The first window shown may be replaced by another while the program sets
  // up its drawing, so the id is looked up only after text appears; the window
  // is mapped then, so it can take keys and focus.
  bool WaitForWindow(std::string& window) {
    if (!WaitUntil([&] { return TextPixels(Screenshot()) > 0; }, Patience)) return false;
    return WaitForNamedWindow("^moundex$", window);
  }
  // The id of the first visible window whose name matches, once there is one.
  bool WaitForNamedWindow(const std::string& pattern, std::string& window) {
    return WaitUntil(
        [&] {
          std::istringstream found(XDoTool({"search", "--onlyvisible", "--name", pattern}).output);
          return static_cast<bool>(found >> window);
        },
        Patience);
  }
  // Pixels of the image in the text colour.
  static int TextPixels(const Image& image) {
    const Rgb& text = StandardPalette[2];
    int count = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
      if (image.rgb[i] == text.r && image.rgb[i + 1] == text.g && image.rgb[i + 2] == text.b) ++count;
    }
    return count;
  }

  ProcessOptions OnServer() const {
    ProcessOptions options;
    options.environment = {"DISPLAY=" + display_, "WAYLAND_DISPLAY="};
    options.timeout = Patience;
    return options;
  }
  ProcessResult XDoTool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return RunProcess(arguments, OnServer());
  }
  Image Screenshot() {
    const std::string path = directory_ + "/screen.ppm";
    std::remove(path.c_str());
    if (RunProcess({"import", "-display", display_, "-window", "root", "-depth", "8", path}, OnServer()).status != 0) {
      return {};
    }
    return ReadPpm(path);
  }

  std::string display_;
  std::string directory_;
  std::unique_ptr<BackgroundProcess> server_;
  std::unique_ptr<BackgroundProcess> program_;
};

TEST_F(WindowOnXvfb, WindowShowsThePageStretchedToFourByThreeWithTheCursor) {
  const std::string pagePath = directory_ + "/page.ppm";
  program_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{MOUNDEX_BINARY, "--display", "window", "--dump-page", pagePath}, ForProgram());

  std::string window;
  ASSERT_TRUE(WaitForWindow(window)) << "no moundex window appeared";
  int left = 0, top = 0, width = 0, height = 0;
  const ProcessResult geometryAnswer = XDoTool({"getwindowgeometry", "--shell", window});
  std::istringstream geometry(geometryAnswer.output);
  for (std::string line; std::getline(geometry, line);) {
    std::sscanf(line.c_str(), "X=%d", &left);
    std::sscanf(line.c_str(), "Y=%d", &top);
    std::sscanf(line.c_str(), "WIDTH=%d", &width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &height);
  }
  ASSERT_GT(width, 0) << "window " << window << ": " << geometryAnswer.output << geometryAnswer.errors;
  EXPECT_EQ(width * 3, height * 4) << width << " x " << height << " is not 4:3";

  // Leave the title, choose the recharge pit, and type 5 at the OPTIONS prompt
  // without Enter: the screen then stays as it will be when the program ends.
  ASSERT_EQ(XDoTool({"windowfocus", "--sync", window}).status, 0);
  ASSERT_EQ(XDoTool({"key", "x"}).status, 0);
  ASSERT_EQ(XDoTool({"type", "1"}).status, 0);
  ASSERT_EQ(XDoTool({"key", "Return"}).status, 0);
  ASSERT_EQ(XDoTool({"type", "5"}).status, 0);

  // The cursor (the two bottom pixel rows of its cell, in the text colour)
  // after "TYPE THE NUMBER OF YOUR CHOICE 5" typed at row 18, column 21. Once
  // the window shows it there, every key has been taken and drawn.
  const int cursorLeft = (21 + 31 + 1 - 1) * CellWidth;
  const int cursorTop = (18 - 1) * CellHeight + 12;
  const Rgb& text = StandardPalette[2];
  const auto showsCursorAfterTheFive = [&](const Image& image) {
    const int x = left + (cursorLeft + CellWidth / 2) * width / PageWidth;
    const int y = top + (cursorTop + 1) * height / PageHeight;
    if (image.rgb.empty() || image.width <= x || image.height <= y) return false;
    const std::uint8_t* seen = image.At(x, y);
    return seen[0] == text.r && seen[1] == text.g && seen[2] == text.b;
  };
  Image shot;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shot = Screenshot();
        return showsCursorAfterTheFive(shot);
      },
      Patience))
      << "the window never showed the typed 5";
  ASSERT_EQ(XDoTool({"key", "Return"}).status, 0);
  ASSERT_EQ(program_->WaitForExit(Patience), 0);

  const Image page = ReadPpm(pagePath);
  ASSERT_EQ(page.width, PageWidth);
  ASSERT_EQ(page.height, PageHeight);
  ASSERT_GE(shot.width, left + width);
  ASSERT_GE(shot.height, top + height);

  // The model scaled to the window, with the cursor.
  const auto modelColour = [&](int x, int y) -> std::array<std::uint8_t, 3> {
    if (x >= cursorLeft && x < cursorLeft + CellWidth && y >= cursorTop && y < cursorTop + 2) {
      return {text.r, text.g, text.b};
    }
    const std::uint8_t* p = page.At(x, y);
    return {p[0], p[1], p[2]};
  };
  Image expected{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3))};
  Image actual{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3))};
  int mismatches = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int pageX = x * PageWidth / width;
      const int pageY = y * PageHeight / height;
      const std::uint8_t* seen = shot.At(left + x, top + y);
      std::copy(seen, seen + 3, &actual.rgb[(static_cast<std::size_t>(y * width + x)) * 3]);
      const auto wanted = modelColour(pageX, pageY);
      std::copy(wanted.begin(), wanted.end(), &expected.rgb[(static_cast<std::size_t>(y * width + x)) * 3]);
      // The scaling may round a picture pixel to its neighbour on either side.
      bool matches = false;
      for (int dy = -1; dy <= 1 && !matches; ++dy) {
        for (int dx = -1; dx <= 1 && !matches; ++dx) {
          const int nx = std::clamp(pageX + dx, 0, PageWidth - 1);
          const int ny = std::clamp(pageY + dy, 0, PageHeight - 1);
          const auto near = modelColour(nx, ny);
          matches = seen[0] == near[0] && seen[1] == near[1] && seen[2] == near[2];
        }
      }
      if (!matches) ++mismatches;
    }
  }
  // The check is only as good as the picture: it must hold text and the cursor.
  EXPECT_GT(TextPixels(actual), 2000);
  if (mismatches != 0) {
    const std::string base = directory_ + "/window-options-menu";
    ADD_FAILURE() << mismatches << " window pixels differ from the page; see "
                  << SaveForInspection(expected, base + "-EXPECTED") << " and "
                  << SaveForInspection(actual, base + "-ACTUAL");
  }
}

TEST_F(WindowOnXvfb, ClosingTheWindowEndsTheProgramNormally) {
  const std::string pagePath = directory_ + "/page.ppm";
  // No --display: with DISPLAY set, plain moundex opens a window.
  program_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{MOUNDEX_BINARY, "--dump-page", pagePath},
                                                 ForProgram());
  std::string window;
  ASSERT_TRUE(WaitForWindow(window)) << "plain moundex with DISPLAY set must open a window";
  // Closed while it waits at the title: the program ends with status 0 and
  // still writes its page.
  ASSERT_TRUE(RequestWindowClose(display_, std::stoul(window)));
  EXPECT_EQ(program_->WaitForExit(Patience), 0);
  EXPECT_EQ(ReadPpm(pagePath).width, PageWidth);
}

TEST_F(WindowOnXvfb, ASignalDuringAPrintoutWaitsForItThenEndsTheProgram) {
  // A spooler that takes the printout 8 KiB at a time and puts it in place at its end.
  ASSERT_EQ(mkdir((directory_ + "/bin").c_str(), 0755), 0);
  WriteWholeFile(directory_ + "/bin/lp",
                 "#!/bin/sh\n: > partial\n"
                 "while [ \"$(dd bs=8192 count=1 iflag=fullblock status=none | tee -a partial | wc -c)\" -gt 0 ]\n"
                 "do sleep 0.1; done\nmv partial job\n");
  chmod((directory_ + "/bin/lp").c_str(), 0755);
  ProcessOptions toFile;
  toFile.input = " 1\n2\n6\n10000\n5\n0\n\n4\n8\n";
  toFile.directory = directory_;
  ASSERT_EQ(RunProcess({MOUNDEX_BINARY, "--display", "headless", "--printer", "expected.txt"}, toFile).status, 0);

  ProcessOptions options = ForProgram();
  options.environment.push_back("PATH=" + directory_ + "/bin:/usr/bin:/bin");
  program_ =
      std::make_unique<BackgroundProcess>(std::vector<std::string>{MOUNDEX_BINARY, "--display", "window"}, options);
  std::string window;
  ASSERT_TRUE(WaitForWindow(window)) << "no moundex window appeared";
  ASSERT_EQ(XDoTool({"windowfocus", "--sync", window}).status, 0);
  ASSERT_EQ(XDoTool({"key", "x"}).status, 0);
  // A pit with 2001 distances, its pause, and RESULTS PRINTOUT.
  for (const char* reply : {"1", "2", "6", "10000", "5", "0", "", "4"}) {
    if (*reply != '\0') {
      ASSERT_EQ(XDoTool({"type", reply}).status, 0);
    }
    ASSERT_EQ(XDoTool({"key", "Return"}).status, 0);
  }
  ASSERT_TRUE(WaitUntil([&] { return !ReadWholeFile(directory_ + "/partial").empty(); }, Patience));
  ASSERT_EQ(kill(program_->Pid(), SIGTERM), 0);
  EXPECT_EQ(program_->WaitForExit(Patience), 128 + SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return !ReadWholeFile(directory_ + "/job").empty(); }, Patience));
  EXPECT_EQ(ReadWholeFile(directory_ + "/job"), ReadWholeFile(directory_ + "/expected.txt")) << "the printout is whole";
}

std::string PackagingFile(const std::string& name) { return std::string(TEST_DATA_DIR) + "/../../packaging/" + name; }

// The StartupWMClass of a program's desktop entry; empty when it has none.
std::string StartupWindowClass(const std::string& program) {
  std::istringstream entry(ReadWholeFile(PackagingFile("desktop/org.groundwaterpackage." + program + ".desktop")));
  const std::string key = "StartupWMClass=";
  for (std::string line; std::getline(entry, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return "";
}

// The program's icon as installed at the given size, each pixel 0xAARRGGBB.
WindowIcon InstalledIcon(const std::string& program, int size) {
  const std::string bytes = ReadWholeFile(PackagingFile("icons/png/" + program + "-" + std::to_string(size) + ".png"));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return {};
  image.format = PNG_FORMAT_ARGB;
  std::vector<std::uint8_t> argb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr) == 0) return {};
  WindowIcon icon{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (std::size_t i = 0; i + 3 < argb.size(); i += 4) {
    icon.pixels.push_back(std::uint32_t{argb[i]} << 24 | std::uint32_t{argb[i + 1]} << 16 |
                          std::uint32_t{argb[i + 2]} << 8 | std::uint32_t{argb[i + 3]});
  }
  return icon;
}

// SDL's own software renderer and the OpenGL one, each when asked for, and the
// program's choice when none is: the window opens, draws its title, carries the
// class its desktop entry names and the icon, and closes normally.
TEST_F(WindowOnXvfb, WindowOpensWithEitherRendererWithItsClassAndIcon) {
  const std::string wantedClass = StartupWindowClass("moundex");
  ASSERT_EQ(wantedClass, "moundex");
  const WindowIcon installed = InstalledIcon("moundex", 48);
  ASSERT_EQ(installed.width, 48);
  for (const char* renderer : {"", "software", "opengl"}) {
    ProcessOptions options = ForProgram();
    options.environment.push_back(std::string("SDL_RENDER_DRIVER=") + renderer);
    program_ =
        std::make_unique<BackgroundProcess>(std::vector<std::string>{MOUNDEX_BINARY, "--display", "window"}, options);
    std::string window;
    ASSERT_TRUE(WaitForWindow(window)) << "renderer '" << renderer << "': no moundex window appeared";
    const std::optional<WindowClass> names = ReadWindowClass(display_, std::stoul(window));
    ASSERT_TRUE(names.has_value()) << renderer;
    EXPECT_EQ(names->name, wantedClass) << renderer;
    EXPECT_EQ(names->instance, wantedClass) << renderer;
    const std::optional<WindowIcon> icon = ReadWindowIcon(display_, std::stoul(window));
    ASSERT_TRUE(icon.has_value()) << renderer << ": the window has no icon";
    EXPECT_EQ(icon->width, installed.width) << renderer;
    EXPECT_EQ(icon->height, installed.height) << renderer;
    EXPECT_TRUE(icon->pixels == installed.pixels) << renderer << ": the window's icon is not moundex-48.png";
    ASSERT_TRUE(RequestWindowClose(display_, std::stoul(window))) << renderer;
    EXPECT_EQ(program_->WaitForExit(Patience), 0) << renderer;
  }
}

#ifdef WELLTIDE_BINARY
TEST_F(WindowOnXvfb, WelltideWindowCarriesTheClassOfItsDesktopEntryAndAnIcon) {
  const std::string wantedClass = StartupWindowClass("welltide");
  ASSERT_EQ(wantedClass, "welltide");
  ProcessOptions options = ForProgram();
  options.environment.push_back("QT_QPA_PLATFORM=xcb");
  // The keyboard library under the toolkit's X connection copies strings by
  // length that are not terminated, which strict string checks take for an
  // overflow of its own buffer.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    options.environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":strict_string_checks=0");
  }
  program_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{WELLTIDE_BINARY}, options);
  std::string window;
  ASSERT_TRUE(WaitForNamedWindow("^Welltide$", window)) << "no welltide window appeared";
  const std::optional<WindowClass> names = ReadWindowClass(display_, std::stoul(window));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->name, wantedClass);
  const std::optional<WindowIcon> icon = ReadWindowIcon(display_, std::stoul(window));
  ASSERT_TRUE(icon.has_value()) << "the window has no icon";
  EXPECT_GT(icon->width, 0);
  ASSERT_TRUE(RequestWindowClose(display_, std::stoul(window)));
  EXPECT_EQ(program_->WaitForExit(Patience), 0);
}
#endif

}  // namespace
}  // namespace moundex::external
