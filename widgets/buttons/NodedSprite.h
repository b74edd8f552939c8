// A two-image toggle sprite that reports taps.
//
// Shows its enabled image while the visual state is enabled and its disabled
// image (when it has one) otherwise. The visual state never blocks taps: the
// owner's clickCallback runs either way and checks its own conditions. With
// touch on, a touch is claimed only inside the node's own rectangle while the
// node is visible and not fully transparent, and fires when it ends inside.
// Under the mouse pointer it lights up while its visual state is enabled; a
// disabled-looking one is passed over (it still takes the tap).
// With touch it is also a button for the keyboard focus (KeyboardFocus.h):
// Enter or Space coming up on it is a tap.
#pragma once

#include <functional>

#include "engine/base/KeyboardFocus.h"
#include "engine/base/Node.h"

namespace eng {
class Sprite;
}

class NodedSprite : public eng::Node, public eng::FocusTarget {
public:
    // `disabledSprite` may be null.
    static NodedSprite* create(eng::Sprite* enabledSprite, eng::Sprite* disabledSprite, bool withTouch);

    void initialize(bool withTouch);
    void onSpriteClick();
    bool isVisualEnabled() const { return visualEnabled_; }
    void toggleVisualEnabledState();
    void setVisualEnabledState(bool enabled);

    eng::Sprite* enabledSprite() const { return enabledSprite_; }
    eng::Sprite* disabledSprite() const { return disabledSprite_; }

    // Called on a tap; the owner assigns it right after create().
    std::function<void()> clickCallback;
    // Whether the keyboard focus may rest on it while its visual state is off. True where the
    // off image is a state the button toggles (sound off); false where it means disabled.
    bool focusWhenOff = true;

    bool acceptsFocus() const override;
    void focusPressEnded() override { onSpriteClick(); }

private:
    bool isInside(eng::Vec2 localPoint) const;

    eng::Sprite* enabledSprite_ = nullptr;
    eng::Sprite* disabledSprite_ = nullptr;
    bool visualEnabled_ = true;
    bool withTouch_ = false;
};
