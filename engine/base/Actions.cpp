// The node-changing actions.
#include "engine/base/Actions.h"

#include <cmath>

#include "engine/base/Node.h"

namespace eng {
namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Clamps before the cast, because t may lie outside 0 to 1 and converting an out-of-range float to
// a byte is undefined. From 200 to 255 at t = 1.2 gives 266, stored as 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(float(a), float(b), t));
    return uint8_t(std::fmin(255.0f, std::fmax(0.0f, v)));
}

} // namespace

namespace tween {

struct MoveTo {
    static Vec2 get(Node const& node) { return node.position(); }
    static void set(Node& node, Vec2 from, Vec2 to, float t) {
        node.setPosition(lerp(from.x, to.x, t), lerp(from.y, to.y, t));
    }
};

// Each step is set from the starting position, not added to the current one, so it overwrites
// whatever else moved the node in between.
struct MoveBy {
    static Vec2 get(Node const& node) { return node.position(); }
    static void set(Node& node, Vec2 from, Vec2 delta, float t) { node.setPosition(from + delta * t); }
};

struct ScaleTo {
    static Vec2 get(Node const& node) { return {node.scaleX(), node.scaleY()}; }
    static void set(Node& node, Vec2 from, Vec2 to, float t) {
        node.setScale(lerp(from.x, to.x, t), lerp(from.y, to.y, t));
    }
};

struct RotateTo {
    static float get(Node const& node) { return node.rotation(); }
    static void set(Node& node, float from, float to, float t) {
        // fmod keeps the sign and drops whole turns; the two checks then bring the turn within 180
        // degrees. From 350 to 10 the difference of -340 becomes 20, so the node ends at 370, the
        // same direction as 10.
        float delta = std::fmod(to - from, 360.0f);
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        // A t past 1 is held at the full turn.
        node.setRotation(t >= 1 ? from + delta : from + delta * t);
    }
};

struct RotateBy {
    static float get(Node const& node) { return node.rotation(); }
    static void set(Node& node, float from, float delta, float t) { node.setRotation(from + delta * t); }
};

struct FadeTo {
    static uint8_t get(Node const& node) { return node.opacity(); }
    static void set(Node& node, uint8_t from, uint8_t to, float t) { node.setOpacity(lerpByte(from, to, t)); }
};

struct TintTo {
    static Color3B get(Node const& node) { return node.color(); }
    static void set(Node& node, Color3B from, Color3B to, float t) {
        node.setColor({lerpByte(from.r, to.r, t), lerpByte(from.g, to.g, t), lerpByte(from.b, to.b, t)});
    }
};

} // namespace tween

template <class Change, class Value>
void NodeTween<Change, Value>::start(Node* target) {
    IntervalAction::start(target);
    // Read again on every start, so a restarted MoveBy goes on from where the node is now. The
    // target must not be null here.
    from_ = Change::get(*target);
}

template <class Change, class Value>
void NodeTween<Change, Value>::update(float t) {
    if (target_) Change::set(*target_, from_, value_, t);
}

// The template bodies are in this file only, so a new tween needs its own line here or its users
// fail to link.
template class NodeTween<tween::MoveTo, Vec2>;
template class NodeTween<tween::MoveBy, Vec2>;
template class NodeTween<tween::ScaleTo, Vec2>;
template class NodeTween<tween::RotateTo, float>;
template class NodeTween<tween::RotateBy, float>;
template class NodeTween<tween::FadeTo, uint8_t>;
template class NodeTween<tween::TintTo, Color3B>;

void Callback::fire() {
    // The function without the node wins; if both are empty, nothing happens.
    if (fn_) fn_();
    else if (fnWithNode_) fnWithNode_(target_);
}

void Show::fire() {
    if (target_) target_->setVisible(true);
}

void Hide::fire() {
    if (target_) target_->setVisible(false);
}

void RemoveSelf::fire() {
    // This may drop the parent's hold on the node; during ActionManager::update the frame_ list
    // keeps it alive until the stepping is over.
    if (target_) target_->removeFromParent(true);
}

} // namespace eng
