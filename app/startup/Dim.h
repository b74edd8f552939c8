// The work area every scene is laid out in, and the scale that fits it on screen.
//
// The design size is 960 x 640. The work area is that size widened (screens
// wider than 3:2) or heightened (narrower ones) to the screen's aspect ratio,
// so it is never smaller than the design in either direction and the scale
// maps it exactly onto the screen. Fixed once by init() at start-up; zero before.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

class Dim {
public:
    static constexpr float kDesignWidth = 960.0f;
    static constexpr float kDesignHeight = 640.0f;

    // Appends the game's search paths and fixes the work area from the screen size.
    static void init();

    // The engine's visible size.
    static eng::Size getScreenSize();
    static eng::Size getWorkareaSize();
    // min(screen width / work width, screen height / work height).
    static float getWorkareaScale();

    // The centre of the node in its own coordinates.
    static eng::Vec2 getSpriteCenter(eng::Node const* node);
    // The point at `anchor` (fractions of the content size) in the node's own coordinates.
    static eng::Vec2 getPointBySpriteAndAnchor(eng::Node const* node, eng::Vec2 anchor);

    // The work area for a screen of this size.
    static eng::Size workareaForScreen(eng::Size screen);
    // The scale that fits `workarea` on `screen`; 0 for an empty work area.
    static float scaleForScreen(eng::Size screen, eng::Size workarea);

    // Forgets the work area (tests).
    static void resetForTests();
};
