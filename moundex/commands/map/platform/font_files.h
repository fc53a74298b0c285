// The typefaces of the pictures drawn with cairo, read from their font files
// through FreeType rather than looked up in the machine's font configuration, so
// that a picture is the same on every machine that has the files.
#pragma once

#include <cairo.h>

namespace moundex {

// The font files (Debian package fonts-dejavu-core).
inline constexpr const char* LabelFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* BoldLabelFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct LabelTypefaces {
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* bold = nullptr;
};

// Both typefaces, loaded once for the life of the program. Throws
// std::runtime_error, naming the file and its package, when one is missing.
const LabelTypefaces& LoadedLabelTypefaces();

}  // namespace moundex
