// Play without a mouse: the keyboard focus and its ring.
//
// Tab and Shift-Tab move the focus over the buttons of the front-most layer
// in reading order (rows from the top, each row from the left, around at the
// ends); the arrow keys move it to the nearest button in their direction.
// Enter and Space press the focused button: the press begins when the key
// goes down and the button acts when it comes up, as a finger's tap does.
//
// The ring shows only once a Tab or an arrow key has been pressed (the first
// one shows it where the focus is, the next ones move it); any click hides it
// again, so a mouse player never sees it. While it is hidden, Enter and Space
// go on to the screen's own keys as before; so do the arrow keys on a layer
// with no button that can take the focus.
//
// Buttons are nodes that are also FocusTargets (menu items, sprite buttons,
// the spin button). Layers are nodes that are also FocusScopes: the screen
// and the popups over it. The front-most layer is found from the tree that
// takes input now (the notification node while it takes input, else the
// running scene): from that root, the front-most visible child that is a
// capturing FocusScope is entered, and so on down; what that layer covers is
// unreachable. A layer says whether the arrow keys and Space belong to the
// focus there (on the game screen they stay the game's keys) and which of its
// buttons the focus starts on (a question's safe answer). Each layer keeps the
// button it had: closing a dialog gives the focus back to the button that
// opened it. When the focused button goes (disabled, hidden, removed), the
// focus goes to the layer's start, or without one to the nearest button.
//
// The ring is a node given by the platform layer (setRing); the director
// draws it over everything, sized to the focused button's box in frame
// pixels. Nothing here draws a random number or steps the game.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/EventDispatcher.h"
#include "engine/base/Geometry.h"
#include "engine/base/Node.h"
#include "engine/base/Ref.h"

namespace eng {

class Renderer;

// A node that can take the keyboard focus: a button.
class FocusTarget {
public:
    virtual ~FocusTarget() = default;
    // Whether it can be pressed now (enabled). That it is running, shown and in
    // the front-most layer is the focus's own check.
    virtual bool acceptsFocus() const = 0;
    // Enter or Space went down on it: the pressed look, or the start of a hold.
    virtual void focusPressBegan() {}
    // ... and came up: what a tap on it does.
    virtual void focusPressEnded() = 0;
    // The press went nowhere (the button went away or was disabled meanwhile).
    virtual void focusPressCancelled() {}
};

// A node that is a layer of buttons: a screen, or a popup over one.
class FocusScope {
public:
    virtual ~FocusScope() = default;
    // Whether it is up and takes the focus from what lies below it.
    virtual bool capturesFocus() const { return true; }
    // Whether its buttons may be pressed yet (a notification's come in after its show).
    virtual bool focusReady() const { return true; }
    // Whether the arrow keys move the focus here (else they go on as the layer's own keys).
    virtual bool arrowsMoveFocus() const { return true; }
    // Whether Space presses the focused button here (else it goes on as the layer's own key).
    virtual bool spacePressesFocus() const { return true; }
    // The button the focus starts on, when it is one that can take it; null for the first in reading order.
    virtual Node* preferredFocus() const { return nullptr; }
};

// Makes a node that handles its taps itself a button for the focus: an empty
// child covering the node's box, whose press runs `press`.
class FocusHandle : public Node, public FocusTarget {
public:
    static FocusHandle* attachTo(Node* button, std::function<void()> press);
    bool acceptsFocus() const override { return static_cast<bool>(press_); }
    void focusPressEnded() override;

    explicit FocusHandle(std::function<void()> press) : press_(std::move(press)) {}

private:
    std::function<void()> press_;
};

class KeyboardFocus {
public:
    // A key going down and coming up, with the tree that takes input now.
    // True when the key was the focus's: it goes no further.
    bool keyPressed(Node* root, KeyCode key);
    bool keyReleased(Node* root, KeyCode key);
    // A click or a tap: the ring hides.
    void pointerPressed();

    // The ring's look: a node drawn at the focused button's box (its position
    // the box's bottom-left corner, its content size the box's size, in frame
    // pixels). Null draws none.
    void setRing(Node* ring);
    Node* ring() const { return ring_.get(); }
    // Draws the ring over the focused button of the layer in front (the director, after the frame).
    void drawRing(Node* root, Renderer& renderer);

    bool isRingShown() const { return ringShown_; }
    // The button the focus is on in the front-most layer of `root`; null when none can take it.
    Node* focusedIn(Node* root);
    // The front-most layer of a tree (the root itself when no capturing layer lies in it).
    static Node* scopeOf(Node* root);
    // The buttons of a layer that can take the focus now, in reading order.
    static std::vector<Node*> targetsIn(Node* scope);
    // A button's box in world (frame) coordinates.
    static Rect worldBox(Node const* node);

    // Everything back to the start: no ring, no focus, no press (the director's reset).
    void reset();

private:
    struct Remembered {
        WeakRef<Node> scope;
        WeakRef<Node> target;
    };

    // The focused button of the layer in front, chosen when the one held is gone.
    Node* resolve(Node* scope);
    void focus(Node* scope, Node* target);
    void move(Node* scope, KeyCode key);
    void swallow(KeyCode key);

    RefPtr<Node> ring_;
    bool ringShown_ = false;
    WeakRef<Node> focused_;
    WeakRef<Node> focusedScope_;
    std::optional<Rect> lastBox_; // where the focused button was: its nearest neighbour takes over when it goes
    std::vector<Remembered> remembered_;
    std::vector<KeyCode> swallowed_; // keys whose press the focus took: their release is its too
    std::optional<KeyCode> pressKey_;
    WeakRef<Node> pressed_;
};

} // namespace eng
