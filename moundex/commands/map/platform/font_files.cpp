/*
 * Opens the regular and bold label fonts through FreeType and wraps them as cairo faces on the
 * first call, then hands every later caller the same pair.
 */
#include "moundex/commands/map/platform/font_files.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <stdexcept>
#include <string>

namespace moundex {

namespace {

cairo_font_face_t* LoadFace(FT_Library library, const char* path) {
  FT_Face face = nullptr;
  if (!std::filesystem::exists(path) || FT_New_Face(library, path, 0, &face) != 0) {
    throw std::runtime_error(std::string("cannot draw the map's labels: the font ") + path +
                             " is missing (Debian package fonts-dejavu-core)");
  }
  // Kept for the life of the program, as cairo may keep the face in its cache.
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace

const LabelTypefaces& LoadedLabelTypefaces() {
  // If loading throws, the static stays unset and the next call tries again; threads arriving
  // together wait for one load.
  static const LabelTypefaces faces = [] {
    // Not released after loading, because closing the library would destroy the faces cairo still
    // uses.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot draw the map's labels: no font engine");
    LabelTypefaces loaded;
    loaded.regular = LoadFace(library, LabelFontFile);
    loaded.bold = LoadFace(library, BoldLabelFontFile);
    return loaded;
  }();
  return faces;
}

}  // namespace moundex
