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
// A listener belongs to its node: it is dropped when the node is destroyed.
// Handlers may remove their own node; it stays alive until they return.
#pragma once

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
    bool swallowTouches = false;
    bool enabled = true;

    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
};

// Letters and F11 are the game's shortcut keys (bet, lines, auto-spin, turbo...).
enum class KeyCode { Unknown, Back, Enter, Space, Left, Right, Up, Down, A, D, H, M, T, F11 };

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

private:
    friend class Node; // attaching goes through the node, which then drops its listeners when it dies
    void addTouchListener(TouchListener* listener, Node* node);
    void addKeyListener(KeyListener* listener, Node* node);

    template <class L>
    std::vector<RefPtr<L>> inPriorityOrder(Node* root, std::vector<RefPtr<L>> const& listeners, bool visibleOnly) const;
    void finishTouch(Vec2 location, bool cancelled);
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
};

} // namespace eng
