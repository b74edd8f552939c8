// The node tree: children, transforms, running state, actions and callbacks.
#include "engine/base/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Action.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Renderer.h"

namespace eng {
namespace {

// One counter serves every node. The constructor and insertChild both draw from it, so a node put
// back in the tree counts as newer than before.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Multiplies two values as fractions of 255; the 127 rounds to the nearest. 128 with 128 gives
// 16511 / 255 = 64, and 255 leaves the other value unchanged.
uint8_t cascade(uint8_t parent, uint8_t own) { return uint8_t((unsigned(parent) * own + 127) / 255); }

Color3B cascade(Color3B parent, Color3B own) {
    return {cascade(parent.r, own.r), cascade(parent.g, own.g), cascade(parent.b, own.b)};
}

// Each child in a snapshot, skipping those that left this parent meanwhile.
template <class Fn>
void forEachChild(Node* parent, Fn const& fn) {
    // The snapshot holds references, so a child stays alive even if fn removes it, and changes to
    // children_ cannot upset the loop. A child added meanwhile is not visited.
    std::vector<RefPtr<Node>> snapshot(parent->children().begin(), parent->children().end());
    for (RefPtr<Node>& child : snapshot)
        if (child->parent() == parent) fn(child.get());
}

} // namespace

Node::Node() : arrival_(nextArrival()) {}

// Takes this node's pointer out of the scheduler and dispatcher, then gives back the tree's
// reference to each child. Children get no onExit or cleanup from here; one that is still
// referenced elsewhere lives on without a parent.
Node::~Node() {
    Director& director = Director::instance();
    if (trackedForActions_) director.actionManager().untrack(this);
    for (auto& action : actions_)
        if (action) action->stop();
    director.scheduler().unscheduleAll(this);
    if (hasListeners_) director.eventDispatcher().removeListenersOf(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- Tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

// The other overloads end here, filling in the child's present z-order and tag. Under a running
// parent the child enters at once, so link and order must be set before its onEnter runs.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("NODE: addChild with a null child");
        return;
    }
    // A child must be removed from its old parent first. Where asserts are compiled out, the call
    // is logged and changes nothing.
    if (child->parent_) {
        log("NODE: addChild of a node that already has a parent");
        assert(false && "a node can have one parent only");
        return;
    }
    // Walks from this node up to the root. A cycle would make walks along parent_, such as the one
    // in nodeToWorldTransform, run forever.
    for (Node const* ancestor = this; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == child) {
            log("NODE: addChild of a node to itself or its own subtree");
            assert(false && "the node tree cannot have cycles");
            return;
        }
    }
    // The tree's own reference to the child; detachChild or the destructor gives it back.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    if (running_) {
        child->onEnter();
        // The child's own onEnter may have detached it, hence the second look at its parent.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival();
    // Keeps children_ sorted by z-order, with a newcomer after its equals: adding 0 to 0, 0, 5
    // puts it third. Drawing follows this order, so among equals the latest is on top.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, Node const* other) { return z < other->zOrder_; });
    children_.insert(at, child);
}

// Moves the child without exit or enter calls and without touching its reference. Even an
// unchanged z-order puts it after its equals, so it is drawn later than they are.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    children_.erase(std::find(children_.begin(), children_.end(), child));
    insertChild(child, zOrder);
}

void Node::setLocalZOrder(int zOrder) {
    // A node without a parent just stores the value, which addChild(child) later uses as its
    // default.
    if (parent_) parent_->reorderChild(this, zOrder);
    else zOrder_ = zOrder;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// The exit calls and cleanup run while the child is still linked, so they can reach its parent.
// Without cleanup its actions and scheduled callbacks stay with it, and onEnter picks them up
// again.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keepAlive(child); // the callbacks below may drop other references
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    if (child->parent_ != this) return; // re-parented from its own onExit
    // Searched for only now, since the callbacks above may have changed children_.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    forEachChild(this, [&](Node* child) { detachChild(child, cleanup); });
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only; when several share the tag, the first in z-order is returned.
Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr; // untagged nodes are not found by tag
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// --- Geometry ---

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::anchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }

// The anchor is a fraction of this size, so a new size shifts the transform too.
void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// Built when first asked for after a change and then kept, so whatever alters one of its inputs
// must mark it dirty.
AffineTransform const& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        // translate(position) · rotate(clockwise) · scale · translate(−anchor in points)
        float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        float cosR = rotation_ == 0 ? 1.0f : std::cos(radians);
        float sinR = rotation_ == 0 ? 0.0f : std::sin(radians);
        AffineTransform& m = localTransform_;
        m.a = cosR * scaleX_;
        // The minus sign belongs here because positive degrees turn clockwise with y pointing up:
        // at 90 the x axis (1, 0) goes to (0, -1).
        m.b = -sinR * scaleX_;
        m.c = sinR * scaleY_;
        m.d = cosR * scaleY_;
        Vec2 ap = anchorPointInPoints();
        // Chosen so that the anchor lands on position_. With position x 100, anchor x 20, scale 2
        // and no rotation, tx is 100 - 40 = 60, and the anchor maps to 40 + 60 = 100.
        m.tx = position_.x - (m.a * ap.x + m.c * ap.y);
        m.ty = position_.y - (m.b * ap.x + m.d * ap.y);
        transformDirty_ = false;
    }
    return localTransform_;
}

// Each ancestor multiplies from the left, so the node's own transform applies first and the root's
// last. lookScale_ is left out, so a button enlarged for its look keeps its hit area.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform m = nodeToParentTransform();
    for (Node const* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(Touch const& touch) const { return convertToNodeSpace(touch.location); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::hitTest(Vec2 worldPoint) const {
    AffineTransform world = nodeToWorldTransform();
    // A zero determinant, as from a scale of 0, has no inverse to bring the point back with.
    if (world.a * world.d - world.b * world.c == 0) return false; // shrunk to nothing: covers nothing
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(world.inverse().apply(worldPoint));
}

// --- Looks ---

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Only what takes input (a menu's item: its menu), or is lit up under the pointer, can change
    // what the pointer is over.
    bool const pointerMayCare = hasListeners_ || lookScale_ != 1.0f || (parent_ != nullptr && parent_->hasListeners_);
    if (running_ && pointerMayCare) Director::instance().eventDispatcher().notePointerChange();
}

// Climbs the parents until one does not cascade; from there on the parent counts as 255, whatever
// lies above it. A parent at 128 over a child at 128 shows the child at 64.
uint8_t Node::displayedOpacity() const {
    uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity() : 255;
    return cascade(parentOpacity, opacity_);
}

Color3B Node::displayedColor() const {
    Color3B parentColor = parent_ && parent_->cascadeColor_ ? parent_->displayedColor() : Color3B::WHITE;
    return cascade(parentColor, color_);
}

// --- Running state ---

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks is entered by
    // addChild itself.
    running_ = true;
    transitionFinished_ = false;
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    // runAction tracks running nodes only, so actions started off stage begin to be stepped from
    // here.
    if (!actions_.empty()) director.actionManager().track(this);
    if (hasListeners_) director.eventDispatcher().notePointerChange(); // a button or cover may come under the pointer
    // A child may have been taken out and added again by an earlier sibling's callback; it is
    // running by then and must not enter twice.
    forEachChild(this, [](Node* child) {
        if (!child->running_) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that a child added to this running node during the loop gets its call from
    // addChild.
    transitionFinished_ = true;
    forEachChild(this, [](Node* child) {
        if (child->running_) child->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, [](Node* child) {
        if (child->running_) child->onExitTransitionDidStart();
    });
}

// Clears running_ before the children exit, so a child added from their callbacks is not entered.
// Scheduled callbacks are paused, not dropped, and resume in onEnter.
void Node::onExit() {
    running_ = false;
    transitionFinished_ = false;
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    if (hasListeners_ || lookScale_ != 1.0f) director.eventDispatcher().notePointerChange();
    forEachChild(this, [](Node* child) {
        if (child->running_) child->onExit();
    });
}

// Reaches the whole subtree, running or not. Input listeners are not touched; removeAllListeners
// is the call for those.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(this, [](Node* child) { child->cleanup(); });
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("NODE: runAction with a null action");
        return nullptr;
    }
    // An action that has a target is in use; it is returned as it is and not added to this node.
    if (action->target()) {
        log("NODE: an action instance can run on one node at a time");
        return action;
    }
    actions_.emplace_back(action);
    action->start(this);
    if (running_) Director::instance().actionManager().track(this);
    return action;
}

void Node::stopAllActions() {
    std::vector<RefPtr<Action>> stopping;
    // stepActions walks the list by index, so slots are emptied rather than erased while it runs.
    // Otherwise the list is swapped out first, and actions started by a stop callback go into a
    // fresh one.
    if (steppingActions_) {
        stopping = actions_; // the stepping loop compacts the emptied slots
        for (auto& slot : actions_) slot = nullptr;
    } else {
        stopping.swap(actions_);
    }
    // A stop callback may have stopped a later action or moved it to another node; the target
    // check passes over those.
    for (auto& action : stopping)
        if (action && action->target() == this) action->stop();
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (!action || it == actions_.end()) return;
    // Keeps the action alive once its slot is gone, which may have held the last reference.
    RefPtr<Action> keep = *it;
    if (steppingActions_) *it = nullptr;
    else actions_.erase(it);
    if (keep->target() == this) keep->stop();
}

void Node::stopActionByTag(int tag) {
    if (Action* action = getActionByTag(tag)) stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
    for (auto const& action : actions_)
        if (action && action->tag() == tag) return action.get();
    return nullptr;
}

// Slots emptied during a step stay in the list until it ends, so the list's size would count too
// many.
size_t Node::numberOfRunningActions() const {
    return size_t(std::count_if(actions_.begin(), actions_.end(), [](auto const& a) { return bool(a); }));
}

void Node::stepActions(float dt) {
    steppingActions_ = true;
    size_t count = actions_.size(); // actions started during this step wait for the next frame
    for (size_t i = 0; i < count && i < actions_.size(); ++i) {
        // Its own reference: the step may empty the slot and drop the last other one.
        RefPtr<Action> action = actions_[i];
        if (!action) continue;
        action->step(dt);
        // A slot that no longer holds this action means a callback has stopped it already.
        // Emptying the slot before stop() keeps callbacks from finding the finished action by tag.
        if (actions_[i] == action && action->isDone()) {
            actions_[i] = nullptr;
            if (action->target() == this) action->stop();
        }
        if (!running_) break; // left the stage from a callback: the rest waits
    }
    steppingActions_ = false;
    // Compacts once, after the loop, also when it ended early; emptied slots are the only ones to
    // go.
    std::erase_if(actions_, [](RefPtr<Action> const& a) { return !a; });
}

// --- Scheduled callbacks ---

void Node::schedule(TimerCallback callback, float interval, std::string const& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, std::string const& key) {
    Director::instance().scheduler().schedule(std::move(callback), this, key, interval, repeat, delay);
}

void Node::scheduleOnce(TimerCallback callback, float delay, std::string const& key) {
    Director::instance().scheduler().scheduleOnce(std::move(callback), this, key, delay);
}

namespace {
// scheduleUpdate and unscheduleUpdate meet through this key, so other callbacks on a node must not
// use it.
const std::string kUpdateKey = "eng.update";
}

void Node::scheduleUpdate() {
    // The callback holds a plain pointer to the node; the destructor's unscheduleAll drops it
    // before the node is gone.
    schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::unschedule(std::string const& key) { Director::instance().scheduler().unschedule(this, key); }

void Node::unscheduleAllCallbacks() { Director::instance().scheduler().unscheduleAll(this); }

bool Node::isScheduled(std::string const& key) const {
    return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::update(float) {}

// --- Input ---

void Node::addTouchListener(TouchListener* listener) {
    // Lets onEnter, onExit and setVisible tell the dispatcher that what lies under the pointer may
    // change, and the destructor know there are listeners to remove.
    hasListeners_ = true;
    Director::instance().eventDispatcher().addTouchListener(listener, this);
}

void Node::addKeyListener(KeyListener* listener) {
    hasListeners_ = true;
    Director::instance().eventDispatcher().addKeyListener(listener, this);
}

void Node::removeAllListeners() {
    if (hasListeners_) Director::instance().eventDispatcher().removeListenersOf(this);
    hasListeners_ = false;
}

// --- Drawing ---

AffineTransform Node::lookTransform() const {
    // Scaled about the content's centre, in the node's own space.
    float const cx = contentSize_.width * 0.5f;
    float const cy = contentSize_.height * 0.5f;
    // The offset keeps the centre in place. With width 100 and scale 1.2 it is 50 - 60 = -10, so
    // the content spans -10 to 110 and 50 stays at 50.
    return {lookScale_, 0, 0, lookScale_, cx - lookScale_ * cx, cy - lookScale_ * cy};
}

DrawState Node::childState(AffineTransform const& parentTransform, uint8_t parentOpacity, Color3B parentColor) const {
    AffineTransform transform = parentTransform * nodeToParentTransform();
    // Multiplied in last, so it applies first, in the node's own space. Children are drawn from
    // this transform and so grow along with the node.
    if (lookScale_ != 1.0f) transform = transform * lookTransform();
    return {transform,
            {cascade(parentColor.r, color_.r), cascade(parentColor.g, color_.g), cascade(parentColor.b, color_.b),
             cascade(parentOpacity, opacity_)}};
}

void Node::visitChildren(Renderer& renderer, DrawState const& state, bool negativeZ) {
    // Without cascading, children start from full opacity and white, just as displayedOpacity and
    // displayedColor reckon it.
    uint8_t opacity = cascadeOpacity_ ? state.color.a : 255;
    Color3B color = cascadeColor_ ? Color3B{state.color.r, state.color.g, state.color.b} : Color3B::WHITE;
    for (Node* child : children_) {
        // visit calls this twice: children below zero are drawn behind the node, those from zero
        // up in front of it.
        if ((child->zOrder_ < 0) != negativeZ) continue;
        child->visit(renderer, state.transform, opacity, color);
    }
}

void Node::visit(Renderer& renderer, AffineTransform const& parentTransform, uint8_t parentOpacity,
                 Color3B parentColor) {
    // Hides the whole subtree, since children are drawn only through their parent's visit.
    if (!visible_) return;
    DrawState state = childState(parentTransform, parentOpacity, parentColor);
    visitChildren(renderer, state, true);
    draw(renderer, state);
    visitChildren(renderer, state, false);
    // Draws the node and its children a second time, adding light on top. The isAdditive check
    // keeps a glowing descendant from starting its own pass inside this one and switching the mode
    // off too early.
    if (lookGlow_ > 0 && !renderer.isAdditive()) {
        renderer.setAdditive(true);
        // The glow's strength takes effect as a lower parent opacity: 255 with a lookGlow_ of 51
        // gives an opaque node alpha 51.
        DrawState const glow = childState(parentTransform, cascade(parentOpacity, lookGlow_), parentColor);
        visitChildren(renderer, glow, true);
        draw(renderer, glow);
        visitChildren(renderer, glow, false);
        renderer.setAdditive(false);
    }
}

void Node::draw(Renderer&, DrawState const&) {}

} // namespace eng
