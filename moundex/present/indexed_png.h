// A small PNG encoder: indexed colour at 4 bits a pixel, compressed with
// fixed-Huffman deflate that codes runs of equal bytes (the page's pictures are
// long runs of a few colours). The output depends only on the pixels, so two
// encodings can be compared byte for byte. Used where libpng is not at hand
// (the browser build) and by the tests' golden pictures.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "moundex/console/screen_page.h"

namespace moundex {

namespace png_detail {

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t n = 0; n < size; ++n) {
    crc ^= data[n];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

class BitWriter {
 public:
  // Writes `count` bits of `value`, least significant first.
  void Bits(std::uint32_t value, int count) {
    for (int n = 0; n < count; ++n) {
      if (used_ == 0) bytes.push_back(0);
      if ((value >> n) & 1u) bytes.back() = static_cast<std::uint8_t>(bytes.back() | (1u << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  // Huffman codes go most significant bit first.
  void Code(std::uint32_t code, int length) {
    for (int n = length - 1; n >= 0; --n) Bits((code >> n) & 1u, 1);
  }
  std::vector<std::uint8_t> bytes;

 private:
  int used_ = 0;
};

inline void FixedLiteral(BitWriter& out, int symbol) {
  if (symbol < 144)
    out.Code(static_cast<std::uint32_t>(0x30 + symbol), 8);
  else if (symbol < 256)
    out.Code(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
  else if (symbol < 280)
    out.Code(static_cast<std::uint32_t>(symbol - 256), 7);
  else
    out.Code(static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
}

// A back reference of `length` (3 to 258) bytes at distance 1.
inline void FixedRepeat(BitWriter& out, int length) {
  static constexpr std::array<int, 29> base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<int, 29> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int code = 28;
  while (base[static_cast<std::size_t>(code)] > length) --code;
  FixedLiteral(out, 257 + code);
  out.Bits(static_cast<std::uint32_t>(length - base[static_cast<std::size_t>(code)]),
           extra[static_cast<std::size_t>(code)]);
  out.Code(0, 5);  // distance code 0: distance 1
}

inline std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  BitWriter out;
  // The zlib header goes first into the writer's own bytes: copying the
  // compressed bytes after a two-byte vector trips a false -Warray-bounds of
  // g++ 12 at -O3.
  out.bytes = {0x78, 0x01};
  out.Bits(1, 1);  // final block
  out.Bits(1, 2);  // fixed Huffman codes
  std::size_t at = 0;
  while (at < data.size()) {
    const std::uint8_t byte = data[at];
    FixedLiteral(out, byte);
    ++at;
    std::size_t run = 0;
    while (at + run < data.size() && data[at + run] == byte) ++run;
    while (run >= 3) {
      const int length = static_cast<int>(run < 258 ? run : 258);
      FixedRepeat(out, length);
      run -= static_cast<std::size_t>(length);
      at += static_cast<std::size_t>(length);
    }
  }
  FixedLiteral(out, 256);
  std::vector<std::uint8_t> zlib = std::move(out.bytes);
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(zlib, (b << 16) | a);
  return zlib;
}

inline void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBigEndian(png, Crc32(typed.data(), typed.size()));
}

}  // namespace png_detail

// `indices` holds width x height colour numbers (0 to 15, row by row) into
// `palette` (at most 16 entries).
inline std::vector<std::uint8_t> EncodeIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                                                  const std::vector<Rgb>& palette) {
  using namespace png_detail;
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // 4-bit palette, no interlace
  Chunk(png, "IHDR", header);
  std::vector<std::uint8_t> colours;
  for (const Rgb& colour : palette) colours.insert(colours.end(), {colour.r, colour.g, colour.b});
  Chunk(png, "PLTE", colours);
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) / 2 + 2));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = &indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; x += 2) {
      const int second = x + 1 < width ? row[x + 1] & 15 : 0;
      raw.push_back(static_cast<std::uint8_t>((row[x] & 15) << 4 | second));
    }
  }
  Chunk(png, "IDAT", Deflate(raw));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace moundex
