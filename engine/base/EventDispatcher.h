// Touch and key input routed to listeners attached to nodes.
//
// Touches (single touch) go to the listeners in scene-graph priority: the node
// drawn front-most is asked first. A listener whose onBegan answers true
// claims the touch and later gets its moves and its end (or cancellation); a
// claiming listener that swallows stops the touch from reaching the listeners
// behind it. Listeners of nodes that are not running, or are hidden (they or
// an ancestor), are skipped. Locations are in world (scene) coordinates; use
// Node::convertTouchToNodeSpace for a node's own space.
//
// Keys go to every key listener of a running node, front-most first.
//
// The pointer (a desktop mouse, never a finger) is asked of the same touch
// listeners, front-most first, on mouse motion and when the screen under a
// still pointer changes (a scene change, a dialog, a button enabled or
// disabled): the first whose onPointer finds something there decides. A
// button found lights up (its look scale grows a little) and the hand cursor
// shows; a cover (a modal backdrop) hides what is behind it and keeps the
// arrow. The wheel goes to the onWheel handlers front-most first until one
// takes it; it stops at a cover. Nothing of this runs for touches.
//
// A listener belongs to its node: it is dropped when the node is destroyed.
// Handlers may remove their own node; it stays alive until they return.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;         // world coordinates, now
    Vec2 previousLocation; // at the previous event of this touch
    Vec2 startLocation;    // where it began
};

// What the pointer finds at a point over a listener's node.
enum class PointerHit { Nothing, Cover, Button };
struct PointerAnswer {
    PointerHit hit = PointerHit::Nothing;
    Node* button = nullptr; // for a Button: the node that lights up (null: only the hand cursor)
};

enum class Cursor { Arrow, Hand };

class TouchListener : public Ref {
public:
    static TouchListener* create() { return make<TouchListener>(); }

    std::function<bool(Touch const&)> onBegan;
    std::function<void(Touch const&)> onMoved;
    std::function<void(Touch const&)> onEnded;
    std::function<void(Touch const&)> onCancelled;
    // A secondary click (the right mouse button) at a point: answers true when
    // taken; the listeners are asked front-most first until one takes it.
    std::function<bool(Touch const&)> onSecondaryClick;
    // The mouse over the node at a world point (see above); unset answers Nothing.
    std::function<PointerAnswer(Vec2)> onPointer;
    // Mouse wheel at a world point, `steps` whole notches (up or away from the player positive): true when taken.
    std::function<bool(Vec2, int)> onWheel;
    bool swallowTouches = false;
    bool enabled = true;

    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
};

// Letters and F11 are the game's shortcut keys (bet, lines, auto-spin, turbo...). Tab and BackTab
// (Shift-Tab) move the keyboard focus (KeyboardFocus.h).
enum class KeyCode { Unknown, Back, Enter, Space, Left, Right, Up, Down, A, D, H, M, T, F11, Tab, BackTab };

class KeyListener : public Ref {
public:
    static KeyListener* create() { return make<KeyListener>(); }

    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
    bool enabled = true;

    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
};

// Turns a wheel's precise movement (a trackpad sends many fractions of a notch) into whole steps.
class WheelSteps {
public:
    // Adds `notches` (up positive) and answers the whole steps they complete; a turn the other way
    // drops what was gathered in the first.
    int add(float notches);
    void reset() { pending_ = 0; }

private:
    float pending_ = 0;
};

class EventDispatcher {
public:
    // Attach listeners with Node::addTouchListener / addKeyListener.
    void removeTouchListener(TouchListener* listener);
    void removeKeyListener(KeyListener* listener);
    void removeListenersOf(Node* node);
    void removeAll();

    // World coordinates. `root` is the tree the touch is routed through (the running scene).
    void touchBegan(Node* root, Vec2 location);
    void touchMoved(Vec2 location);
    void touchEnded(Vec2 location);
    void touchCancelled(Vec2 location);
    // A secondary click: no touch begins, nothing is claimed.
    void secondaryClick(Node* root, Vec2 location);
    bool isTouchActive() const { return touchActive_; }

    void keyPressed(Node* root, KeyCode key);
    void keyReleased(Node* root, KeyCode key);

    // The mouse at a world point of `root` (null: nothing takes the pointer now, a fade say).
    void pointerMoved(Node* root, Vec2 location);
    // The mouse left the window: nothing is under it.
    void pointerLeft();
    // The wheel at a world point: asks the pointer there first.
    void wheel(Node* root, Vec2 location, int steps);
    // Something under a still pointer may have changed: refreshPointer asks again.
    void notePointerChange() { pointerDirty_ = true; }
    bool pointerNeedsRefresh() const { return pointerDirty_; }
    // Asks the listeners under the pointer again when a change was noted (the director, once a frame).
    void refreshPointer(Node* root);
    // The cursor the pointer should show, and the node lit up under it (null for none).
    Cursor cursor() const { return cursor_; }
    Node* hoveredNode() const;
    bool isPointerInside() const { return pointerInside_; }
    Vec2 pointerLocation() const { return pointer_; }

    // How much larger a button of this drawn size (world units) looks under the pointer, and how much
    // of its own light is added over it (Node::setLookGlow).
    static float hoverScaleFor(Size drawnSize);
    static constexpr uint8_t kHoverGlow = 48;

private:
    friend class Node; // attaching goes through the node, which then drops its listeners when it dies
    void addTouchListener(TouchListener* listener, Node* node);
    void addKeyListener(KeyListener* listener, Node* node);

    template <class L>
    std::vector<RefPtr<L>> inPriorityOrder(Node* root, std::vector<RefPtr<L>> const& listeners, bool visibleOnly) const;
    void finishTouch(Vec2 location, bool cancelled);
    PointerAnswer pointerAnswerAt(Node* root, Vec2 location) const;
    void setHovered(Node* node, Cursor cursor);
    template <class L>
    static void attach(std::vector<RefPtr<L>>& list, L* listener, Node* node);
    template <class L>
    static void detach(std::vector<RefPtr<L>>& list, L* listener);

    std::vector<RefPtr<TouchListener>> touchListeners_;
    std::vector<RefPtr<KeyListener>> keyListeners_;
    std::vector<RefPtr<TouchListener>> claimed_; // in priority order
    Touch touch_;
    bool touchActive_ = false;
    int nextTouchId_ = 0;

    Vec2 pointer_;
    bool pointerInside_ = false;
    bool pointerDirty_ = false;
    WeakRef<Node> hovered_;
    Cursor cursor_ = Cursor::Arrow;
};

} // namespace eng
