// The Debian-packaged fonts the art is drawn with, opened through FreeType
// as Cairo font faces; each drawing thread gets faces of its own.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

enum class FontId { Title, Caps, Bold, Black, Sans };

// Opens every font; answers false and logs the missing file when one is absent.
bool openFonts();
cairo_font_face_t* fontFace(FontId id);
// The file a font was loaded from (the bitmap fonts render it with FreeType directly).
std::string const& fontPath(FontId id);

} // namespace assetgen
