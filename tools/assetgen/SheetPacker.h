// Packs the frames of one sheet into a texture: each frame is trimmed to its
// visible pixels, shelves are filled tallest first, and the plist records
// where each frame went and how it was trimmed.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Image.h"

namespace assetgen {

struct NamedImage {
    std::string name;
    Image image;
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;            // in the texture
    int trimX = 0, trimY = 0;                  // trimmed rect inside the source
    int sourceW = 0, sourceH = 0;
};

struct PackedSheet {
    Image texture;
    std::vector<PackedFrame> frames;
};

// Answers an empty texture when the frames do not fit in maxSide x maxSide.
PackedSheet packSheet(std::vector<NamedImage> const& frames, int maxSide = 4096);

// The sheet's property list (docs/FORMATS.md), naming its texture file.
std::string sheetPlist(PackedSheet const& sheet, std::string const& textureFileName);

} // namespace assetgen
