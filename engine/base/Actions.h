// The timed actions that change a node: move, scale, rotate, fade, tint,
// wait, call back, show, hide and remove.
//
// "To" actions read the node's value when they start (in a sequence: when the
// sequence reaches them) and end exactly on the target value.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// How each tween below reads one value of the node and sets it at t (defined
// with the actions).
namespace tween {
struct MoveTo;
struct MoveBy;
struct ScaleTo;
struct RotateTo;
struct RotateBy;
struct FadeTo;
struct TintTo;
} // namespace tween

// An action that changes one value of the node: Change reads it when the
// action starts and sets it at t from there by the action's value (where a
// "To" ends, how far a "By" goes). Its start() and update() are made for the
// tweens below in Actions.cpp.
template <class Change, class Value>
class NodeTween : public IntervalAction {
public:
    NodeTween(float duration, Value value) : IntervalAction(duration), value_(value) {}
    static NodeTween* create(float duration, Value value) { return make<NodeTween>(duration, value); }
    void start(Node* target) override;
    void update(float t) override;

private:
    Value from_{};
    Value value_;
};

using MoveTo = NodeTween<tween::MoveTo, Vec2>;
using MoveBy = NodeTween<tween::MoveBy, Vec2>;
// Turns to an angle the short way round (never more than 180 degrees).
using RotateTo = NodeTween<tween::RotateTo, float>;
// Turns by an angle; positive is clockwise.
using RotateBy = NodeTween<tween::RotateBy, float>;
using FadeTo = NodeTween<tween::FadeTo, uint8_t>;
using TintTo = NodeTween<tween::TintTo, Color3B>;

// To one scale, or to one across and another down.
class ScaleTo : public NodeTween<tween::ScaleTo, Vec2> {
public:
    ScaleTo(float duration, float scale) : ScaleTo(duration, scale, scale) {}
    ScaleTo(float duration, float scaleX, float scaleY) : NodeTween(duration, {scaleX, scaleY}) {}
    static ScaleTo* create(float duration, float scale) { return make<ScaleTo>(duration, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY) {
        return make<ScaleTo>(duration, scaleX, scaleY);
    }
};

class FadeIn : public FadeTo {
public:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    static FadeIn* create(float duration) { return make<FadeIn>(duration); }
};

class FadeOut : public FadeTo {
public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static FadeOut* create(float duration) { return make<FadeOut>(duration); }
};

class DelayTime : public IntervalAction {
public:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
    static DelayTime* create(float duration) { return make<DelayTime>(duration); }
    void update(float) override {}
};

// Calls a function (with or without the node) once.
class Callback : public InstantAction {
public:
    explicit Callback(std::function<void()> fn) : fn_(std::move(fn)) {}
    explicit Callback(std::function<void(Node*)> fn) : fnWithNode_(std::move(fn)) {}
    static Callback* create(std::function<void()> fn) { return make<Callback>(std::move(fn)); }
    static Callback* create(std::function<void(Node*)> fn) { return make<Callback>(std::move(fn)); }

protected:
    void fire() override;

private:
    std::function<void()> fn_;
    std::function<void(Node*)> fnWithNode_;
};

class Show : public InstantAction {
public:
    static Show* create() { return make<Show>(); }

protected:
    void fire() override;
};

class Hide : public InstantAction {
public:
    static Hide* create() { return make<Hide>(); }

protected:
    void fire() override;
};

// Removes the node from its parent, stopping its actions and callbacks.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create() { return make<RemoveSelf>(); }

protected:
    void fire() override;
};

} // namespace eng
