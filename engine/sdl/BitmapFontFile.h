// Bitmap fonts in the text ".fnt" format of AngelCode's BMFont tool: the font's
// metrics, its page images and one record per glyph, plus kerning pairs.
// Parsed and written here without SDL; Label draws the glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct FontGlyph {
    uint32_t id = 0; // Unicode code point
    int x = 0, y = 0, width = 0, height = 0; // in the page image, top-left origin
    int xoffset = 0, yoffset = 0;            // from the pen position to the glyph's top-left, y down
    int xadvance = 0;
    int page = 0;
};

struct BitmapFontData {
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pageFiles; // indexed by page id, relative to the .fnt file
    std::unordered_map<uint32_t, FontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings; // (first << 32 | second) -> amount

    FontGlyph const* glyph(uint32_t id) const;
    int kerning(uint32_t first, uint32_t second) const;
};

// Parses a font; a malformed file logs "FONT: <file>: <why>" and answers nothing.
std::optional<BitmapFontData> parseBitmapFont(std::string_view text, std::string const& fileName);
std::optional<BitmapFontData> readBitmapFontFile(std::string const& path);

// Writes a font in the same format (tests, the demo and the asset generator).
std::string writeBitmapFont(BitmapFontData const& font);

} // namespace eng
