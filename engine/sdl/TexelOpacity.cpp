// The translucent-texel mask and its rectangle query.
#include "engine/sdl/TexelOpacity.h"

#include <algorithm>

namespace eng {

// Packs one bit per texel into 64-bit words, set where alpha is below 255, so that a rectangle can
// be tested many texels at a time. Each row starts on a new word. isOpaque reads the bits through
// edge masks, and opaqueInset searches by calling it repeatedly. An image whose size and pixel
// count disagree becomes an empty mask, for which every rectangle counts as opaque.
TexelOpacity::TexelOpacity(RgbaImage const& image)
    : width_(image.width), height_(image.height), wordsPerRow_((image.width + 63) / 64) {
    if (width_ <= 0 || height_ <= 0 || image.pixels.size() != size_t(width_) * size_t(height_) * 4) {
        width_ = height_ = wordsPerRow_ = 0;
        return;
    }
    translucent_.assign(size_t(wordsPerRow_) * size_t(height_), 0);
    uint8_t const* alpha = image.pixels.data() + 3;
    for (int y = 0; y < height_; ++y) {
        uint64_t* row = translucent_.data() + size_t(y) * size_t(wordsPerRow_);
        // Texel 70 is bit 6 of the row's word 1.
        for (int x = 0; x < width_; ++x, alpha += 4)
            if (*alpha != 255) row[x >> 6] |= uint64_t(1) << (x & 63);
    }
}

bool TexelOpacity::isOpaque(int x, int y, int w, int h) const {
    int const x0 = std::max(x, 0), y0 = std::max(y, 0);
    int const x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x1 <= x0 || y1 <= y0) return true;
    int const firstWord = x0 >> 6, lastWord = (x1 - 1) >> 6;
    // The masks cut off bits outside the rectangle in its end words. For x 60 to 69, the first
    // keeps bits 60 to 63 of word 0 and the last keeps bits 0 to 5 of word 1. A rectangle within
    // one word gets both.
    uint64_t const firstMask = ~uint64_t(0) << (x0 & 63);
    uint64_t const lastMask = ~uint64_t(0) >> (63 - ((x1 - 1) & 63));
    for (int row = y0; row < y1; ++row) {
        uint64_t const* words = translucent_.data() + size_t(row) * size_t(wordsPerRow_);
        for (int i = firstWord; i <= lastWord; ++i) {
            uint64_t mask = ~uint64_t(0);
            if (i == firstWord) mask &= firstMask;
            if (i == lastWord) mask &= lastMask;
            if (words[i] & mask) return false;
        }
    }
    return true;
}

int TexelOpacity::opaqueInset(int x, int y, int w, int h) const {
    if (isOpaque(x, y, w, h)) return 0;
    // Each inner rectangle holds the next one, so the first opaque inset can be searched for.
    int lo = 0, hi = (std::min(w, h) - 1) / 2; // lo: not opaque; hi: the last non-empty inset
    // The innermost rectangle lies inside all the others, so if it is not opaque none is. A 10x7
    // rectangle gives hi = 3, leaving 4x1.
    if (hi <= 0 || !isOpaque(x + hi, y + hi, w - 2 * hi, h - 2 * hi)) return -1;
    while (hi - lo > 1) {
        int const mid = (lo + hi) / 2;
        if (isOpaque(x + mid, y + mid, w - 2 * mid, h - 2 * mid)) hi = mid;
        else lo = mid;
    }
    return hi;
}

} // namespace eng
