// The game's bitmap fonts, rendered with FreeType: "font1.fnt" (white text
// with a dark edge and a soft shadow) and "font2.fnt" (the same glyphs and
// metrics without them), each with one page PNG next to it.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The characters every font covers: printable ASCII and a few signs.
std::vector<unsigned> fontCharacters();

// Writes `name` (e.g. "font1.fnt") and its page into `outDir`; false on failure.
bool writeBitmapFont(std::string const& name, std::string const& outDir);

} // namespace assetgen
