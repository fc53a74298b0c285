/*
 * Changes the page model that displays read: text writes update a cell and its pixels together,
 * while pixel drawing leaves the cells alone. Each change raises the version, by which a display
 * can skip an unchanged page.
 */
#include "moundex/console/screen_page.h"

#include <algorithm>

#include "moundex/console/font.h"

namespace moundex {

const std::array<Rgb, 16> StandardPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// Leaves the cursor fields as they are; callers reset those themselves.
void ScreenPage::Clear() {
  pixels.fill(0);
  cells.fill(0);
  ++version;
}

void ScreenPage::WriteCell(int row, int column, char character, int colour) {
  if (row < 1 || row > PageRows || column < 1 || column > PageColumns) return;
  Cell(row, column) = character;
  const Glyph& glyph = GlyphOf(character);
  const int left = (column - 1) * CellWidth;
  const int top = (row - 1) * CellHeight;
  for (int dy = 0; dy < CellHeight; ++dy) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(dy)];
    for (int dx = 0; dx < CellWidth; ++dx) {
      // Bit 7 is the leftmost pixel; unlit bits write colour 0, erasing anything drawn there.
      const bool lit = (bits & (0x80 >> dx)) != 0;
      Pixel(left + dx, top + dy) = static_cast<std::uint8_t>(lit ? colour : 0);
    }
  }
  ++version;
}

void ScreenPage::ScrollUp(int firstRow, int lastRow) {
  const auto cellRowBegin = [this](int row) {
    return cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * PageColumns);
  };
  const auto pixelRowBegin = [this](int row) {
    return pixels.begin() + static_cast<std::ptrdiff_t>((row - 1) * CellHeight * PageWidth);
  };
  // Copying forwards is safe on the overlap because the destination starts first. For rows 1 to
  // 24, cells 80-1919 move to 0-1839, then 1840-1919 are emptied. Rows are not range-checked.
  std::copy(cellRowBegin(firstRow + 1), cellRowBegin(lastRow + 1), cellRowBegin(firstRow));
  std::fill(cellRowBegin(lastRow), cellRowBegin(lastRow + 1), '\0');
  std::copy(pixelRowBegin(firstRow + 1), pixelRowBegin(lastRow + 1), pixelRowBegin(firstRow));
  std::fill(pixelRowBegin(lastRow), pixelRowBegin(lastRow + 1), std::uint8_t{0});
  ++version;
}

void ScreenPage::SetPixel(int x, int y, int colour) {
  if (x < 0 || x >= PageWidth || y < 0 || y >= PageHeight) return;
  Pixel(x, y) = static_cast<std::uint8_t>(colour);
  // Counts even when the pixel already had this colour.
  ++version;
}

ScreenPage& Page() {
  // Built blank on the first call, then shared by all callers.
  static ScreenPage page;
  return page;
}

}  // namespace moundex
