// Pixels of a headless frame around a node, for pictures compared before and after a change of look.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Node.h"
#include "engine/sdl/HeadlessDriver.h"

// A few frames drawn one after the other: the renderer's copies of scaled sprites are made on the
// second frame that draws them, so a frame is compared with frames drawn the same way.
inline void settleDrawnFrames(eng::HeadlessDriver& driver) {
    for (int i = 0; i < 3; ++i) {
        driver.step();
        driver.capture();
    }
}

// The frame's pixels over a node's rectangle and a margin around it (a look may grow past its edges).
inline std::vector<uint8_t> pixelsAround(eng::HeadlessDriver& driver, eng::Node* node) {
    eng::Size const size = node->contentSize();
    eng::Vec2 const a = node->convertToWorldSpace({0, 0});
    eng::Vec2 const b = node->convertToWorldSpace({size.width, size.height});
    eng::RgbaImage const frame = driver.capture();
    constexpr int kMargin = 8;
    int const x0 = std::max(0, int(std::min(a.x, b.x)) - kMargin);
    int const x1 = std::min(frame.width, int(std::max(a.x, b.x)) + kMargin);
    int const y0 = std::max(0, frame.height - int(std::max(a.y, b.y)) - kMargin);
    int const y1 = std::min(frame.height, frame.height - int(std::min(a.y, b.y)) + kMargin);
    std::vector<uint8_t> pixels;
    for (int y = y0; y < y1; ++y) {
        auto const row = frame.pixels.begin() + (ptrdiff_t(y) * frame.width + x0) * 4;
        pixels.insert(pixels.end(), row, row + ptrdiff_t(x1 - x0) * 4);
    }
    return pixels;
}
