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

// Runs another interval action along curve(t, parameter).
class EaseAction : public IntervalAction {
public:
    using Curve = float (*)(float t, float parameter);

    EaseAction(IntervalAction* inner, Curve curve, float parameter);
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<IntervalAction> inner_;
    Curve curve_;
    float parameter_;
};

// An ease by its curve: EaseIn::create(action, rate) and the like.
template <EaseAction::Curve kCurve>
class EaseAlong : public EaseAction {
public:
    EaseAlong(IntervalAction* inner, float parameter) : EaseAction(inner, kCurve, parameter) {}
    static EaseAlong* create(IntervalAction* inner, float parameter) {
        return make<EaseAlong>(inner, parameter);
    }
};

// The parameter is the rate of in, out and inOut, the period of elasticOut.
using EaseIn = EaseAlong<ease::in>;
using EaseOut = EaseAlong<ease::out>;
using EaseInOut = EaseAlong<ease::inOut>;
using EaseElasticOut = EaseAlong<ease::elasticOut>;

} // namespace eng
