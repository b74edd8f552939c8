// Sprite-sheet descriptions: the ".plist" (Apple XML property list) that names
// every frame of a sheet with its rectangle in the texture, its trim offset and
// the size of the untrimmed image. Parsed and written here with pugixml; no SDL.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct SheetRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct SheetFrameInfo {
    std::string name;          // as the game asks for it, e.g. "gameplay/slotico-sym1.png"
    SheetRect frame;           // in the texture, pixels, top-left origin
    float offsetX = 0;         // centre of the trimmed rect minus centre of the source, y up
    float offsetY = 0;
    bool rotated = false;      // our sheets never rotate; a rotated frame is refused
    SheetRect sourceColorRect; // the trimmed rect inside the source image
    float sourceWidth = 0;     // size of the untrimmed image: the sprite's content size
    float sourceHeight = 0;
};

struct SheetDescription {
    std::vector<SheetFrameInfo> frames;
    std::string textureFileName; // from the metadata; may be empty
    float width = 0, height = 0; // texture size from the metadata; 0 when absent
};

// Parses a sheet; a malformed file logs "SHEET: <file>: <why>" and answers nothing.
// A single bad frame entry is skipped with a warning, the rest still load.
std::optional<SheetDescription> parseSheetPlist(std::string_view xml, std::string const& fileName);
std::optional<SheetDescription> readSheetPlistFile(std::string const& path);

// Writes a sheet in the same format (the asset generator and tests use it).
std::string writeSheetPlist(SheetDescription const& sheet);

} // namespace eng
