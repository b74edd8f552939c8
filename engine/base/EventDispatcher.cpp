// Input routing: front-most node first, claiming and swallowing of touches.
#include "engine/base/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Node.h"

namespace eng {
namespace {

// Visits the subtree front-most first: the reverse of drawing order.
template <class Fn>
void frontToBack(Node* node, bool visibleOnly, Fn const& fn) {
    if (!node->isRunning() || (visibleOnly && !node->isVisible())) return;
    auto const& children = node->children();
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

void EventDispatcher::addTouchListener(TouchListener* listener, Node* node) { attach(touchListeners_, listener, node); }

void EventDispatcher::addKeyListener(KeyListener* listener, Node* node) { attach(keyListeners_, listener, node); }

void EventDispatcher::removeTouchListener(TouchListener* listener) {
    detach(touchListeners_, listener);
    std::erase_if(claimed_, [listener](RefPtr<TouchListener> const& l) { return l.get() == listener; });
}

void EventDispatcher::removeKeyListener(KeyListener* listener) { detach(keyListeners_, listener); }

void EventDispatcher::removeListenersOf(Node* node) {
    auto ofNode = [node](auto const& l) {
        if (l->node_ != node) return false;
        l->node_ = nullptr;
        return true;
    };
    std::erase_if(touchListeners_, ofNode);
    std::erase_if(keyListeners_, ofNode);
    std::erase_if(claimed_, [](RefPtr<TouchListener> const& l) { return l->node_ == nullptr; });
}

void EventDispatcher::removeAll() {
    for (auto& l : touchListeners_) l->node_ = nullptr;
    for (auto& l : keyListeners_) l->node_ = nullptr;
    touchListeners_.clear();
    keyListeners_.clear();
    claimed_.clear();
    touchActive_ = false;
}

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
    if (touchActive_) finishTouch(touch_.location, true); // a new touch while one is down: end the old one
    touch_ = Touch{++nextTouchId_, location, location, location};
    touchActive_ = true;
    claimed_.clear();
    for (RefPtr<TouchListener>& listener : inPriorityOrder(root, touchListeners_, true)) {
        if (!listener->node_ || !listener->enabled || !listener->onBegan) continue;
        RefPtr<Node> keepAlive(listener->node_);
        if (!listener->node_->isRunning()) continue;
        if (!listener->onBegan(touch_)) continue;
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

} // namespace eng
