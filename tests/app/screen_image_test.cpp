// The screen image file and the PNG beside it: size, header and bank layout of
// the image, the image read back against the page by the documented merge of
// page rows, the PNG read back pixel for pixel, and the disk error table.
#include <algorithm>
#include <random>
#include <string>
#include <tuple>

#include "graphics_fixture.h"
#include "image_readers.h"
#include "moundex/console/platform/page_image.h"
#include "moundex/console/text_console.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/image_errors.h"
#include "moundex/present/indexed_png.h"
#include "moundex/present/screen_image.h"

namespace moundex::testing {
namespace {

using ScreenImageTest = PictureTest;

// A picture with every kind of mark: frame lines and captions in colour 2, and
// lines in the three curve colours.
void DrawSamplePicture() {
  DrawProfileFrame(runParameters, plotGeometry);
  DrawLine(278, 217.83f, 500, 100, 1);
  DrawLine(278, 217.83f, 450, 60, 3);
  DrawBox(240, 27.4f, 316, 32.88f, 1);
}

// The documented rule: image row r shows a bit wherever a page row y with
// y * 200 / 350 = r (whole-number division) has a pixel that is not background.
ScreenImageBits ExpectedBits(const ScreenPage& page) {
  ScreenImageBits bits;
  for (int y = 0; y < PageHeight; ++y)
    for (int x = 0; x < PageWidth; ++x)
      if (page.Pixel(x, y) != 0) bits.lit[static_cast<std::size_t>(y * 200 / 350) * PageWidth + x] = true;
  return bits;
}

TEST_F(ScreenImageTest, EveryFileHasTheHeaderAndTheSameSize) {
  const std::vector<std::uint8_t> header = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  for (int picture = 0; picture < 3; ++picture) {
    Page().Clear();
    if (picture == 1) DrawSamplePicture();
    if (picture == 2) Page().pixels.fill(3);
    const std::vector<std::uint8_t> file = ScreenImageBytes(Page());
    ASSERT_EQ(file.size(), 16391u) << "picture " << picture;
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 7), header);
  }
}

TEST_F(ScreenImageTest, PixelsLandInTheirBankRowByteAndBit) {
  struct Case {
    int x, y;
    std::size_t fileOffset;
    std::uint8_t mask;
  };
  for (const Case c : {
           Case{0, 0, 7, 0x80},                     // first image row, leftmost pixel in the high bit
           Case{639, 0, 7 + 79, 0x01},              // end of the first row
           Case{9, 1, 7 + 1, 0x40},                 // page rows 0 and 1 both make image row 0
           Case{8, 2, 7 + 8192 + 1, 0x80},          // image row 1: the odd bank
           Case{0, 4, 7 + 80, 0x80},                // image row 2: second row of the even bank
           Case{7, 6, 7 + 8192 + 80, 0x01},         // page row 6 alone makes image row 3
           Case{16, 7, 7 + 160 + 2, 0x80},          // page row 7 starts the next group of seven
           Case{3, 349, 7 + 8192 + 99 * 80, 0x10},  // last page row: image row 199
       }) {
    Page().Clear();
    Page().SetPixel(c.x, c.y, 1);
    const std::vector<std::uint8_t> file = ScreenImageBytes(Page());
    EXPECT_EQ(file[c.fileOffset], c.mask) << "pixel " << c.x << "," << c.y;
    EXPECT_EQ(std::count_if(file.begin() + 7, file.end(), [](std::uint8_t b) { return b != 0; }), 1)
        << "pixel " << c.x << "," << c.y;
  }
}

TEST_F(ScreenImageTest, ImageReadBackShowsEveryDrawnPixelOfThePage) {
  DrawSamplePicture();
  auto decoded = DecodeScreenImage(ScreenImageBytes(Page()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->lit, ExpectedBits(Page()).lit);
  EXPECT_TRUE(decoded->At(0, 217 * 4 / 7)) << "the bottom line survives the reduction";

  // Scattered single pixels of every colour on every page row.
  Page().Clear();
  std::mt19937 random(7);
  for (int y = 0; y < PageHeight; ++y)
    for (int n = 0; n < 5; ++n)
      Page().SetPixel(static_cast<int>(random() % PageWidth), y, static_cast<int>(random() % 16));
  decoded = DecodeScreenImage(ScreenImageBytes(Page()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->lit, ExpectedBits(Page()).lit);
}

TEST_F(ScreenImageTest, UnusedBytesAtTheEndOfEachBankStayZero) {
  Page().pixels.fill(2);
  const std::vector<std::uint8_t> file = ScreenImageBytes(Page());
  for (const std::size_t bank : {std::size_t{0}, std::size_t{8192}}) {
    const auto used = file.begin() + 7 + static_cast<std::ptrdiff_t>(bank);
    EXPECT_TRUE(std::all_of(used, used + 8000, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(used + 8000, used + 8192, [](std::uint8_t b) { return b == 0; }));
  }
}

TEST_F(ScreenImageTest, PngHoldsTheWholePageInItsColoursAtFourToThree) {
  DrawSamplePicture();
  const std::vector<std::uint8_t> png = PagePngBytes(Page());
  const auto decoded = DecodePng(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 1280);
  EXPECT_EQ(decoded->height, 960);
  EXPECT_EQ(decoded->rgb, PageRgbAtReportSize(PageRgb(Page())));
  // Every page row is a block of 2 or 3 whole rows, in order, none left out.
  std::vector<int> rowsOfPageRow(PageHeight, 0);
  for (int r = 0; r < PngHeight; ++r) {
    ASSERT_GE(PageRowOfPngRow(r), r == 0 ? 0 : PageRowOfPngRow(r - 1));
    ++rowsOfPageRow[static_cast<std::size_t>(PageRowOfPngRow(r))];
  }
  EXPECT_TRUE(std::all_of(rowsOfPageRow.begin(), rowsOfPageRow.end(), [](int n) { return n == 2 || n == 3; }));

  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&header, png.data(), png.size()), 0);
  EXPECT_NE(header.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_EQ(header.colormap_entries, 4u) << "a picture in colours 0 to 3 keeps a palette of four";
  png_image_free(&header);
}

TEST_F(ScreenImageTest, PngKeepsColoursAboveTheFourOfThePictures) {
  for (int colour = 0; colour < 16; ++colour) {
    const auto left = static_cast<float>(colour * 40);
    DrawLine(left, 0, left + 39, 349, colour);
  }
  const auto decoded = DecodePng(PagePngBytes(Page()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgb, PageRgbAtReportSize(PageRgb(Page())));
}

// The browser build's PNG encoder, read back by libpng: the page in all 16
// colours, and a picture of an odd width, whose last byte of a row is half used.
TEST_F(ScreenImageTest, OwnPngEncoderWritesWhatLibpngReadsBack) {
  for (int colour = 0; colour < 16; ++colour) {
    const auto left = static_cast<float>(colour * 40);
    DrawLine(left, 0, left + 39, 349, colour);
  }
  const std::vector<std::uint8_t> indices(Page().pixels.begin(), Page().pixels.end());
  const std::vector<Rgb> palette(StandardPalette.begin(), StandardPalette.end());
  const auto page = DecodePng(EncodeIndexedPng(PageWidth, PageHeight, indices, palette));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, PageWidth);
  EXPECT_EQ(page->height, PageHeight);
  EXPECT_EQ(page->rgb, PageRgb(Page()));

  const auto odd = DecodePng(EncodeIndexedPng(3, 2, {1, 2, 3, 15, 15, 15}, palette));
  ASSERT_TRUE(odd);
  std::vector<std::uint8_t> expected;
  for (const int colour : {1, 2, 3, 15, 15, 15}) {
    const Rgb& shade = StandardPalette[static_cast<std::size_t>(colour)];
    expected.insert(expected.end(), {shade.r, shade.g, shade.b});
  }
  EXPECT_EQ(odd->rgb, expected);
}

TEST(ImageErrorTable, EveryCodeInBothVariants) {
  using C = ImageErrorContinuation;
  using H = ImageErrorHandling;
  struct Case {
    int code;
    H handling;
    std::string message;
    bool writeCode, deletes, waits;
    C continuation;
  };
  const std::string notFormatted =
      "The disk is not formatted in IBM style. Please replace and press any key to     continue";
  const std::string full =
      "there is not enough room on the current disk.  Please insert a new formatted    disk and press any key";
  const std::string protectedDisk = "The disk in the current drive is write protected.  Please fix and press any key";
  const std::string doorOpen =
      "The disk drive door is open or there is no disk in the drive please fix and     press any key";
  const std::string media =
      "The disk in the current drive cannot be written to by the IBM please fix and    press any key";
  const Case cases[] = {
      {57, H::Full, notFormatted, false, false, true, C::RedrawPicture},
      {57, H::WithoutDeviceError, "", true, false, true, C::AskDriveAgain},
      {61, H::Full, full, false, true, true, C::RedrawPicture},
      {61, H::WithoutDeviceError, full, false, true, true, C::RedrawPicture},
      {70, H::Full, protectedDisk, false, false, true, C::RedrawPicture},
      {70, H::WithoutDeviceError, protectedDisk, false, false, true, C::RedrawPicture},
      {71, H::Full, doorOpen, false, false, true, C::RedrawPicture},
      {71, H::WithoutDeviceError, doorOpen, false, false, true, C::RedrawPicture},
      {72, H::Full, media, false, false, true, C::RedrawPicture},
      {72, H::WithoutDeviceError, media, false, false, true, C::RedrawPicture},
      {53, H::Full, "There are no graphics files", false, false, false, C::AskNameAgain},
      {53, H::WithoutDeviceError, "There are no graphics files", false, false, false, C::AskNameAgain},
      {62, H::Full, "", true, false, true, C::AskDriveAgain},
      {75, H::WithoutDeviceError, "", true, false, true, C::AskDriveAgain},
      {61, H::Off, "", false, false, false, C::EndProgram},
  };
  for (const Case& c : cases) {
    const ImageErrorResponse response = ImageErrorFor(c.code, c.handling);
    const auto label = "code " + std::to_string(c.code) + " handling " + std::to_string(static_cast<int>(c.handling));
    EXPECT_EQ(response.message, c.message) << label;
    EXPECT_EQ(std::tie(response.writeCode, response.deletePartialFiles, response.waitForKey),
              std::tie(c.writeCode, c.deletes, c.waits))
        << label;
    EXPECT_EQ(response.continuation, c.continuation) << label;
    // Only a failure without an entry is reported with its file and reason.
    EXPECT_EQ(response.reportFailure, c.continuation == C::AskDriveAgain) << label;
  }
}

// The long messages wrap at column 80 exactly where their runs of spaces end.
TEST_F(ScreenImageTest, LongErrorMessagesWrapAfterTheirRunsOfSpaces) {
  struct Case {
    int code;
    const char* secondRow;
  };
  for (const Case c : {Case{57, "continue"}, Case{61, "disk and press any key"}, Case{71, "press any key"},
                       Case{72, "press any key"}}) {
    ClearScreen();
    MoveCursor(5, 1);
    PrintText(Stream::Screen, ImageErrorFor(c.code, ImageErrorHandling::Full).message, TextEnd::EndLine);
    EXPECT_EQ(TrimmedRow(6), c.secondRow) << "code " << c.code;
    EXPECT_EQ(RowText(5).back(), ' ') << "code " << c.code;
  }
}

}  // namespace
}  // namespace moundex::testing
