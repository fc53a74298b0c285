// The one model of what the user sees: 640 x 350 pixels in the 16 standard
// colours and the 80 x 25 grid of 8 x 14 text cells over them. Every picture and
// every text is drawn into this model; the displays only present it.
#pragma once

#include <array>
#include <cstdint>

namespace moundex {

inline constexpr int PageWidth = 640;
inline constexpr int PageHeight = 350;
inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 14;
inline constexpr int PageRows = 25;
inline constexpr int PageColumns = 80;
// Colour 2: every text and everything drawn, on colour 0.
inline constexpr int ForegroundColour = 2;

struct Rgb {
  std::uint8_t r, g, b;
};
// The standard default palette of a 16-colour display.
extern const std::array<Rgb, 16> StandardPalette;

struct ScreenPage {
  // Colour number 0 to 15 of each pixel, row-major, y downwards.
  std::array<std::uint8_t, PageWidth * PageHeight> pixels{};
  // The character written into each cell, or 0 when the cell holds no text. A cell
  // that holds text shows its glyph; drawn pixels may later cross it.
  std::array<char, PageRows * PageColumns> cells{};
  // Cursor as the user sees it (1-based).
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = false;
  // Incremented by every change, so that a display can skip an unchanged page.
  std::uint64_t version = 0;

  std::uint8_t& Pixel(int x, int y) { return pixels[static_cast<std::size_t>(y) * PageWidth + x]; }
  std::uint8_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * PageWidth + x]; }
  char& Cell(int row, int column) { return cells[static_cast<std::size_t>(row - 1) * PageColumns + (column - 1)]; }
  char Cell(int row, int column) const { return cells[static_cast<std::size_t>(row - 1) * PageColumns + (column - 1)]; }

  void Clear();
  // Writes one character into a cell: its glyph in `colour` on colour 0 replaces
  // all pixels of the cell.
  void WriteCell(int row, int column, char character, int colour);
  // Rows first..last (1-based) move up one row; the last row becomes empty.
  void ScrollUp(int firstRow, int lastRow);
  // Sets one pixel when it lies on the page; anything outside is ignored.
  void SetPixel(int x, int y, int colour);
};

// The page shown to the user; the console and the drawing operations write here.
ScreenPage& Page();

}  // namespace moundex
