// Line layout of bitmap-font text: explicit line breaks, word wrap at a
// maximum line width, and left / centre / right alignment of each line.
// Pure arithmetic over the font's metrics, so it is tested without a screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/sdl/BitmapFontFile.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };

struct PlacedGlyph {
    FontGlyph const* glyph = nullptr;
    float x = 0; // top-left of the glyph quad in the text block, y down from the top
    float y = 0;
    int line = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float width = 0;  // maxLineWidth when given, else the widest line
    float height = 0; // lines × the font's line height
};

// Decodes UTF-8 (malformed bytes become U+FFFD) into code points.
std::vector<uint32_t> decodeUtf8(std::string_view text);

// Lays out `text`; a maxLineWidth of 0 or less means no wrapping. Letters beyond
// ASCII that the font lacks show as its "?", other code points it lacks are skipped;
// a word longer than a line is broken between letters.
TextLayout layoutText(BitmapFontData const& font, std::string_view text, TextHAlignment alignment,
                      float maxLineWidth);

} // namespace eng
