// Escape as the back key, and the popups that take the screen while they are up.
//
// A popup shown over a scene (the rules book, a reward notification, an
// in-game dialog) is a node added to the scene that also derives from
// BackKeyTarget. The scene hands Escape to its front-most visible popup; when
// none takes it, to its own DummyScene::onBackKey(). While a popup that is
// modal is up, the controls below it (the top bar's close buttons, the game's
// keys) do nothing.
//
// A popup is also a layer of buttons for the keyboard focus (KeyboardFocus.h):
// while a modal one is up, the focus stays among its buttons.
#pragma once

#include "engine/base/KeyboardFocus.h"
#include "engine/base/Ref.h"

namespace eng {
class Node;
}

class BackKeyTarget : public eng::FocusScope {
public:
    virtual ~BackKeyTarget() = default;
    // Escape while this popup is the front-most one: true when it acted.
    virtual bool onBackKey() = 0;
    // Whether nothing below the popup may take input while it is up.
    virtual bool isModalPopup() const { return true; }
    // Enter or Space while this popup is the front-most one: presses its one plain answer
    // (a notification's button); true when it acted. Most popups have none.
    virtual bool onConfirmKey() { return false; }
    bool capturesFocus() const override { return isModalPopup(); }
};

namespace BackKey {

// The front-most visible popup among the node's children; null when none.
BackKeyTarget* frontTarget(eng::Node const* parent);
// Hands Escape to the front-most popup that takes it; false when none did.
bool sendToPopups(eng::Node const* parent);
// Hands Enter or Space to the front-most popup only (never to one it covers); false when it did not act.
bool sendConfirmToFrontPopup(eng::Node const* parent);
// Whether a modal popup is up among the node's children.
bool isModalPopupShown(eng::Node const* parent);
// Whether a modal popup drawn below `zOrder` is up among the node's children: a
// popup above that z-order covers what lies there with its own backdrop.
bool isModalPopupShownBelow(eng::Node const* parent, int zOrder);

// A key answered on release, and only by what was in front when it went down: the same popup,
// or the screen itself when no popup was up then and none is now. A key pressed before a popup
// came in (on the screen below it, or on the screen before) and let go after answers nothing.
class HeldKey {
public:
    // The key went down: remembers the front-most popup, or that there was none.
    void pressed(eng::Node const* parent);
    // The key came up: true when it went down here and what is in front is what it went down on.
    bool releasedOnItsFront(eng::Node const* parent);

private:
    bool down_ = false;
    bool onPopup_ = false;
    eng::WeakRef<eng::Node> pressedOn_; // the front-most popup at the press
};

// Enter or Space for a scene's popups: the front-most popup's one plain answer, on release,
// when that popup is the one the key went down on.
class ConfirmKey {
public:
    void pressed(eng::Node const* parent) { key_.pressed(parent); }
    // The key came up: hands it to the front-most popup under the rule above; false when nothing acted.
    bool released(eng::Node const* parent);

private:
    HeldKey key_;
};

} // namespace BackKey
