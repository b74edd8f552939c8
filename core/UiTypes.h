// Plain geometry and colour values shared by the rules and the screens; the
// screens convert them to the engine's own types.
#pragma once

#include <cstdint>

struct UiPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(UiPoint const&) const = default;
};

struct UiSize {
    float width = 0.0f;
    float height = 0.0f;
};

struct UiColor3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
};

struct UiColor4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};
