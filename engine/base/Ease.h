// Easing: an action that runs another interval action along a curve.
//
// The curves are also offered as plain functions of t in 0 … 1.
#pragma once

#include "engine/base/Action.h"

namespace eng {

namespace ease {
// t^rate: starts slowly.
float in(float t, float rate);
// t^(1/rate): ends slowly.
float out(float t, float rate);
// in over the first half, out over the second.
float inOut(float t, float rate);
// Overshoots and settles on 1 like a spring; a smaller period swings faster.
float elasticOut(float t, float period);
} // namespace ease

class EaseAction : public IntervalAction {
public:
    explicit EaseAction(IntervalAction* inner);
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    virtual float curve(float t) const = 0;

private:
    RefPtr<IntervalAction> inner_;
};

class EaseIn : public EaseAction {
public:
    EaseIn(IntervalAction* inner, float rate) : EaseAction(inner), rate_(rate) {}
    static EaseIn* create(IntervalAction* inner, float rate) { return make<EaseIn>(inner, rate); }

protected:
    float curve(float t) const override { return ease::in(t, rate_); }

private:
    float rate_;
};

class EaseOut : public EaseAction {
public:
    EaseOut(IntervalAction* inner, float rate) : EaseAction(inner), rate_(rate) {}
    static EaseOut* create(IntervalAction* inner, float rate) { return make<EaseOut>(inner, rate); }

protected:
    float curve(float t) const override { return ease::out(t, rate_); }

private:
    float rate_;
};

class EaseInOut : public EaseAction {
public:
    EaseInOut(IntervalAction* inner, float rate) : EaseAction(inner), rate_(rate) {}
    static EaseInOut* create(IntervalAction* inner, float rate) { return make<EaseInOut>(inner, rate); }

protected:
    float curve(float t) const override { return ease::inOut(t, rate_); }

private:
    float rate_;
};

class EaseElasticOut : public EaseAction {
public:
    EaseElasticOut(IntervalAction* inner, float period = 0.3f) : EaseAction(inner), period_(period) {}
    static EaseElasticOut* create(IntervalAction* inner, float period = 0.3f) {
        return make<EaseElasticOut>(inner, period);
    }

protected:
    float curve(float t) const override { return ease::elasticOut(t, period_); }

private:
    float period_;
};

} // namespace eng
