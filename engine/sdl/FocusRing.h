// The keyboard focus's ring (KeyboardFocus.h): a soft gold outline with rounded
// corners and a faint glow, drawn a few pixels outside the focused button's box
// so the button's own look stays as it is. A thin dark line inside the gold keeps
// it visible on the gold and light buttons as well as on the dark panels.
//
// Its picture is made in code once per renderer (texture "focus-ring") and drawn
// in nine pieces, so the corners keep their shape at any button size.
#pragma once

#include "engine/base/Node.h"
#include "engine/sdl/TextureArchive.h"

namespace eng {

class FocusRingNode : public Node {
public:
    static FocusRingNode* create() { return make<FocusRingNode>(); }

    void draw(Renderer& renderer, DrawState const& state) override;

    // How far the picture reaches outside the button's box, in frame pixels.
    static constexpr float kReach = 15.0f;
    // The picture itself (square, kPictureSize pixels).
    static RgbaImage picture();
    static constexpr int kPictureSize = 64;
    static constexpr int kCorner = 30; // the corner pieces that keep their size
};

// Gives the director's keyboard focus this ring (the window and the headless driver do it at start).
void installFocusRing();

} // namespace eng
