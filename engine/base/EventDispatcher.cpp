// Input routing: front-most node first, claiming and swallowing of touches.
#include "engine/base/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Node.h"

namespace eng {
namespace {

// Visits the subtree front-most first: the reverse of drawing order.
template <class Fn>
void frontToBack(Node* node, bool visibleOnly, Fn const& fn) {
    // Returning here prunes the whole subtree, which is how a hidden or stopped ancestor also
    // silences its descendants.
    if (!node->isRunning() || (visibleOnly && !node->isVisible())) return;
    auto const& children = node->children();
    // The walk relies on children sorted by ascending local z order. With orders -1, 0 and 2 it
    // visits 2, 0, the node itself, then -1, because negative children are drawn behind their
    // parent.
    size_t i = children.size();
    while (i > 0 && children[i - 1]->localZOrder() >= 0) frontToBack(children[--i], visibleOnly, fn);
    fn(node);
    while (i > 0) frontToBack(children[--i], visibleOnly, fn);
}

} // namespace

template <class L>
void EventDispatcher::attach(std::vector<RefPtr<L>>& list, L* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->node_) {
        log("INPUT: a listener can be attached to one node only");
        return;
    }
    // The list holds a reference to the listener, while this back pointer owns nothing. It must be
    // cleared whenever the listener leaves the list, since the routing loops read null as
    // detached.
    listener->node_ = node;
    list.emplace_back(listener);
}

template <class L>
void EventDispatcher::detach(std::vector<RefPtr<L>>& list, L* listener) {
    std::erase_if(list, [listener](RefPtr<L> const& l) {
        if (l.get() != listener) return false;
        l->node_ = nullptr;
        return true;
    });
}

void EventDispatcher::addTouchListener(TouchListener* listener, Node* node) {
    attach(touchListeners_, listener, node);
    pointerDirty_ = true; // a new button or cover may be under the pointer
}

void EventDispatcher::addKeyListener(KeyListener* listener, Node* node) { attach(keyListeners_, listener, node); }

void EventDispatcher::removeTouchListener(TouchListener* listener) {
    detach(touchListeners_, listener);
    pointerDirty_ = true;
    // Without this, a listener attached again during the same touch would go on receiving that
    // touch's later events.
    std::erase_if(claimed_, [listener](RefPtr<TouchListener> const& l) { return l.get() == listener; });
}

void EventDispatcher::removeKeyListener(KeyListener* listener) { detach(keyListeners_, listener); }

void EventDispatcher::removeListenersOf(Node* node) {
    auto ofNode = [node](auto const& l) {
        if (l->node_ != node) return false;
        l->node_ = nullptr;
        return true;
    };
    if (std::erase_if(touchListeners_, ofNode) > 0) pointerDirty_ = true;
    std::erase_if(keyListeners_, ofNode);
    // The sweep above has just cleared node_ on the listeners it dropped, and that mark is what
    // finds their claims here, so this step has to come last.
    std::erase_if(claimed_, [](RefPtr<TouchListener> const& l) { return l->node_ == nullptr; });
}

void EventDispatcher::removeAll() {
    // The highlight is undone first, while the hovered node can still be reached through hovered_.
    setHovered(nullptr, Cursor::Arrow);
    pointerInside_ = false;
    pointerDirty_ = false;
    for (auto& l : touchListeners_) l->node_ = nullptr;
    for (auto& l : keyListeners_) l->node_ = nullptr;
    touchListeners_.clear();
    keyListeners_.clear();
    claimed_.clear();
    touchActive_ = false;
}

// Answers a snapshot that holds references, so handlers can attach or detach listeners while a
// caller loops over it. Listeners whose node is not reached from root are left out, and those of
// one node keep the order they were added in.
template <class L>
std::vector<RefPtr<L>> EventDispatcher::inPriorityOrder(Node* root, std::vector<RefPtr<L>> const& listeners,
                                                        bool visibleOnly) const {
    std::vector<RefPtr<L>> ordered;
    if (!root || listeners.empty()) return ordered;
    std::unordered_map<Node*, std::vector<L*>> byNode; // each node's listeners in the order they were added
    for (auto const& l : listeners) byNode[l->node_].push_back(l.get());
    frontToBack(root, visibleOnly, [&](Node* node) {
        auto found = byNode.find(node);
        if (found == byNode.end()) return;
        for (L* l : found->second) ordered.emplace_back(l);
    });
    return ordered;
}

void EventDispatcher::touchBegan(Node* root, Vec2 location) {
    // The old touch ends as cancelled at its last known place, so its claimants hear of it before
    // claimed_ is emptied for the new one.
    if (touchActive_) finishTouch(touch_.location, true); // a new touch while one is down: end the old one
    touch_ = Touch{++nextTouchId_, location, location, location};
    touchActive_ = true;
    claimed_.clear();
    for (RefPtr<TouchListener>& listener : inPriorityOrder(root, touchListeners_, true)) {
        // These checks run just before each call because an earlier handler in this loop may have
        // detached or disabled a listener that is still in the snapshot.
        if (!listener->node_ || !listener->enabled || !listener->onBegan) continue;
        // The handler may remove its own node; this reference keeps the node alive until the end
        // of the iteration.
        RefPtr<Node> keepAlive(listener->node_);
        if (!listener->node_->isRunning()) continue;
        if (!listener->onBegan(touch_)) continue;
        // A listener that detached itself inside onBegan gets no claim, yet its swallowing below
        // still stops the touch.
        if (listener->node_) claimed_.push_back(listener);
        if (listener->swallowTouches) break;
    }
}

void EventDispatcher::secondaryClick(Node* root, Vec2 location) {
    Touch const click{++nextTouchId_, location, location, location};
    for (RefPtr<TouchListener>& listener : inPriorityOrder(root, touchListeners_, true)) {
        if (!listener->node_ || !listener->enabled || !listener->onSecondaryClick) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (!listener->node_->isRunning()) continue;
        if (listener->onSecondaryClick(click)) break;
    }
}

void EventDispatcher::touchMoved(Vec2 location) {
    if (!touchActive_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    // Iterates over a copy, because a handler that removes a listener erases from claimed_ and
    // would invalidate the loop.
    auto claimed = claimed_;
    for (RefPtr<TouchListener>& listener : claimed) {
        if (!listener->node_ || !listener->enabled || !listener->onMoved) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (listener->node_->isRunning()) listener->onMoved(touch_);
    }
}

void EventDispatcher::touchEnded(Vec2 location) { finishTouch(location, false); }

void EventDispatcher::touchCancelled(Vec2 location) { finishTouch(location, true); }

void EventDispatcher::finishTouch(Vec2 location, bool cancelled) {
    if (!touchActive_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = location;
    // The touch is closed and its claims are moved out before any handler runs, so a handler sees
    // no active touch and may begin a new one without this loop disturbing it. The local copy of
    // the touch serves the same end.
    touchActive_ = false;
    auto claimed = std::move(claimed_);
    claimed_.clear();
    Touch touch = touch_;
    for (RefPtr<TouchListener>& listener : claimed) {
        auto& handler = cancelled ? listener->onCancelled : listener->onEnded;
        if (!listener->node_ || !listener->enabled || !handler) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (listener->node_->isRunning()) handler(touch);
    }
}

void EventDispatcher::keyPressed(Node* root, KeyCode key) {
    // Passing false lets keys reach listeners on hidden nodes, as long as the nodes are running.
    for (RefPtr<KeyListener>& listener : inPriorityOrder(root, keyListeners_, false)) {
        if (!listener->node_ || !listener->enabled || !listener->onPressed) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (listener->node_->isRunning()) listener->onPressed(key);
    }
}

void EventDispatcher::keyReleased(Node* root, KeyCode key) {
    for (RefPtr<KeyListener>& listener : inPriorityOrder(root, keyListeners_, false)) {
        if (!listener->node_ || !listener->enabled || !listener->onReleased) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (listener->node_->isRunning()) listener->onReleased(key);
    }
}

// --- The pointer ---

int WheelSteps::add(float notches) {
    if (!std::isfinite(notches) || notches == 0) return 0;
    if ((notches > 0) != (pending_ > 0) && pending_ != 0) pending_ = 0; // turned back: start again
    pending_ += notches;
    // A notch sent as many fractions adds up to a hair under one: count it whole.
    constexpr float kSlack = 1e-3f;
    // Rounds toward zero in either direction. Three calls of 0.4 answer 0, 0 and 1, leaving about
    // 0.2 pending.
    float const whole = pending_ > 0 ? std::floor(pending_ + kSlack) : std::ceil(pending_ - kSlack);
    pending_ -= whole;
    // Counting 0.9995 as a whole step leaves -0.0005, which would otherwise look like a turn the
    // other way on the next call.
    if (std::fabs(pending_) < kSlack) pending_ = 0;
    return static_cast<int>(whole);
}

float EventDispatcher::hoverScaleFor(Size drawnSize) {
    // About ten pixels larger across: clear on a small button, no jump on a large tile.
    constexpr float kGrowth = 10.0f;
    constexpr float kLeast = 1.04f;
    constexpr float kMost = 1.08f;
    // The longer side decides, and fabs allows for mirrored sizes. A side of 200 gives 1.05, a
    // side of 100 is held to 1.08 and a side of 500 is raised to 1.04.
    float const side = std::max(std::fabs(drawnSize.width), std::fabs(drawnSize.height));
    if (side <= 0) return kMost;
    return std::clamp(1.0f + kGrowth / side, kLeast, kMost);
}

Node* EventDispatcher::hoveredNode() const { return hovered_.get(); }

PointerAnswer EventDispatcher::pointerAnswerAt(Node* root, Vec2 location) const {
    if (!root) return {};
    for (RefPtr<TouchListener> const& listener : inPriorityOrder(root, touchListeners_, true)) {
        if (!listener->node_ || !listener->enabled || !listener->onPointer) continue;
        if (!listener->node_->isRunning()) continue;
        PointerAnswer const answer = listener->onPointer(location);
        if (answer.hit != PointerHit::Nothing) return answer;
    }
    return {};
}

void EventDispatcher::setHovered(Node* node, Cursor cursor) {
    // Set before the early return, since a button answer without a node still changes the cursor
    // while the hovered node stays null.
    cursor_ = cursor;
    // The reference is weak, so a node destroyed while lit reads as null and there is nothing to
    // restore.
    Node* const old = hovered_.get();
    if (old == node) return;
    if (old) {
        old->setLookScale(1.0f);
        old->setLookGlow(0);
    }
    hovered_ = WeakRef<Node>(node);
    if (node) {
        node->setLookGlow(kHoverGlow);
        AffineTransform const world = node->nodeToWorldTransform();
        Size const size = node->contentSize();
        // The lengths of the transform's two axes give the drawn scale whatever the rotation: a
        // width of 200 under a scale of 0.5 counts as 100.
        Size const drawn(size.width * std::hypot(world.a, world.b), size.height * std::hypot(world.c, world.d));
        node->setLookScale(hoverScaleFor(drawn));
    }
}

void EventDispatcher::pointerMoved(Node* root, Vec2 location) {
    pointer_ = location;
    pointerInside_ = true;
    pointerDirty_ = false;
    PointerAnswer const answer = pointerAnswerAt(root, location);
    bool const button = answer.hit == PointerHit::Button;
    // A cover and an empty spot end alike: no node lit and the arrow shown.
    setHovered(button ? answer.button : nullptr, button ? Cursor::Hand : Cursor::Arrow);
}

void EventDispatcher::pointerLeft() {
    pointerInside_ = false;
    pointerDirty_ = false;
    setHovered(nullptr, Cursor::Arrow);
}

void EventDispatcher::refreshPointer(Node* root) {
    if (!pointerDirty_) return;
    pointerDirty_ = false;
    // Replays the last known location, so a button that appeared or went under a still mouse is
    // noticed.
    if (pointerInside_) pointerMoved(root, pointer_);
    else setHovered(nullptr, Cursor::Arrow);
}

void EventDispatcher::wheel(Node* root, Vec2 location, int steps) {
    // Runs even for zero steps or a null root, so the hover state matches the wheel's location
    // before anything scrolls.
    pointerMoved(root, location);
    if (!root || steps == 0) return;
    for (RefPtr<TouchListener>& listener : inPriorityOrder(root, touchListeners_, true)) {
        if (!listener->node_ || !listener->enabled) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (!listener->node_->isRunning()) continue;
        if (listener->onWheel && listener->onWheel(location, steps)) return;
        // onWheel may have detached the listener even though it declined the wheel, so node_ is
        // tested again. A cover's own onWheel is asked before the cover stops the search.
        if (!listener->node_ || !listener->onPointer) continue;
        if (listener->onPointer(location).hit == PointerHit::Cover) return; // what is behind a cover is out of reach
    }
}

} // namespace eng
