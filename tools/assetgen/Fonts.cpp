// Font files: Lobster for decorated titles, Bebas Neue for caps, Lato for text
// and numbers, DejaVu Sans for the few signs the others lack.
#include "tools/assetgen/Fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>

namespace assetgen {

namespace {

struct FontSlot {
    std::string path;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

FT_Library gLibrary = nullptr;
std::array<FontSlot, 5> gFonts = {{
    {"/usr/share/fonts/opentype/lobster/lobster.otf"},
    {"/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf"},
    {"/usr/share/fonts/truetype/lato/Lato-Bold.ttf"},
    {"/usr/share/fonts/truetype/lato/Lato-Black.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
}};

} // namespace

bool openFonts() {
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
        std::fprintf(stderr, "assetgen: cannot start FreeType\n");
        return false;
    }
    for (FontSlot& slot : gFonts) {
        if (slot.cairoFace) continue;
        if (FT_New_Face(gLibrary, slot.path.c_str(), 0, &slot.face) != 0) {
            std::fprintf(stderr, "assetgen: missing font %s (see scripts/setup.sh)\n", slot.path.c_str());
            return false;
        }
        // No hinting: the outlines are drawn the same way on every machine.
        slot.cairoFace = cairo_ft_font_face_create_for_ft_face(slot.face, FT_LOAD_NO_HINTING);
    }
    return true;
}

cairo_font_face_t* fontFace(FontId id) { return gFonts[size_t(id)].cairoFace; }

std::string const& fontPath(FontId id) { return gFonts[size_t(id)].path; }

} // namespace assetgen
