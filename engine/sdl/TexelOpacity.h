// Which texels of an image are not fully opaque, one bit each, so a drawn
// rectangle can be asked whether it needs blending at all.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sdl/TextureArchive.h"

namespace eng {

class TexelOpacity {
public:
    TexelOpacity() = default;
    explicit TexelOpacity(RgbaImage const& image);

    // Whether every texel of the rectangle (clamped to the image) has alpha 255; an empty rectangle is opaque.
    bool isOpaque(int x, int y, int w, int h) const;
    // The smallest inset from every edge that leaves an opaque inner rectangle: 0 when the
    // whole rectangle is opaque, -1 when no inner rectangle is.
    int opaqueInset(int x, int y, int w, int h) const;

private:
    int width_ = 0, height_ = 0;
    int wordsPerRow_ = 0;
    std::vector<uint64_t> translucent_; // bit x of row y: alpha below 255
};

} // namespace eng
