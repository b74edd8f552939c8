// A small monospaced font made in code for layout and label tests: every glyph
// advances 10, draws 8 x 12 at offset (1, 2), lines are 16 high; "AV" kerns by -3.
#pragma once

#include <string>

#include "engine/sdl/BitmapFontFile.h"

inline eng::BitmapFontData makeTestFont(std::string const& page = "test_0.png") {
    eng::BitmapFontData font;
    font.lineHeight = 16;
    font.base = 13;
    font.scaleW = 128;
    font.scaleH = 128;
    font.pageFiles = {page};
    std::string const chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?";
    for (size_t i = 0; i < chars.size(); ++i) {
        eng::FontGlyph g;
        g.id = uint32_t(uint8_t(chars[i]));
        g.x = int(i % 12) * 10;
        g.y = int(i / 12) * 14;
        g.width = 8;
        g.height = 12;
        g.xoffset = 1;
        g.yoffset = 2;
        g.xadvance = 10;
        font.glyphs[g.id] = g;
    }
    eng::FontGlyph space;
    space.id = ' ';
    space.xadvance = 10;
    font.glyphs[' '] = space;
    font.kernings[uint64_t('A') << 32 | 'V'] = -3;
    return font;
}
