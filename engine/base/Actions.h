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

class MoveTo : public IntervalAction {
public:
    MoveTo(float duration, Vec2 to) : IntervalAction(duration), to_(to) {}
    static MoveTo* create(float duration, Vec2 to) { return make<MoveTo>(duration, to); }
    void start(Node* target) override;
    void update(float t) override;

protected:
    Vec2 from_;
    Vec2 to_;
};

class MoveBy : public IntervalAction {
public:
    MoveBy(float duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
    static MoveBy* create(float duration, Vec2 delta) { return make<MoveBy>(duration, delta); }
    void start(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_;
    Vec2 delta_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float duration, float scale) : ScaleTo(duration, scale, scale) {}
    ScaleTo(float duration, float scaleX, float scaleY) : IntervalAction(duration), toX_(scaleX), toY_(scaleY) {}
    static ScaleTo* create(float duration, float scale) { return make<ScaleTo>(duration, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY) { return make<ScaleTo>(duration, scaleX, scaleY); }
    void start(Node* target) override;
    void update(float t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Turns to an angle the short way round (never more than 180 degrees).
class RotateTo : public IntervalAction {
public:
    RotateTo(float duration, float degrees) : IntervalAction(duration), to_(degrees) {}
    static RotateTo* create(float duration, float degrees) { return make<RotateTo>(duration, degrees); }
    void start(Node* target) override;
    void update(float t) override;

private:
    float to_;
    float from_ = 0, delta_ = 0;
};

// Turns by an angle; positive is clockwise.
class RotateBy : public IntervalAction {
public:
    RotateBy(float duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
    static RotateBy* create(float duration, float degrees) { return make<RotateBy>(duration, degrees); }
    void start(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, delta_;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(float duration, uint8_t opacity) : IntervalAction(duration), to_(opacity) {}
    static FadeTo* create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }
    void start(Node* target) override;
    void update(float t) override;

private:
    uint8_t from_ = 255, to_;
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

class TintTo : public IntervalAction {
public:
    TintTo(float duration, Color3B color) : IntervalAction(duration), to_(color) {}
    static TintTo* create(float duration, Color3B color) { return make<TintTo>(duration, color); }
    void start(Node* target) override;
    void update(float t) override;

private:
    Color3B from_, to_;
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
