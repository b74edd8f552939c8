// Easing curves and the easing action.
#include "engine/base/Ease.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace eng {
namespace ease {

float in(float t, float rate) { return std::pow(t, rate); }

// A zero rate would divide by zero, so it gives the end value at once.
float out(float t, float rate) { return rate == 0 ? 1.0f : std::pow(t, 1.0f / rate); }

// With rate 2, t 0.25 gives 0.5 * 0.5^2 = 0.125 and t 0.75 gives 1 - 0.125 = 0.875; the halves
// meet at 0.5.
float inOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1 || period <= 0) return t <= 0 ? 0.0f : 1.0f;
    // This quarter-period shift makes the sine -1 at t = 0, so the curve leaves from 0 without a
    // jump.
    float s = period / 4;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period) + 1.0f;
}

} // namespace ease

EaseAction::EaseAction(IntervalAction* inner, Curve curve, float parameter)
    : IntervalAction(inner ? float(inner->duration()) : 0.0f), inner_(inner), curve_(curve), parameter_(parameter) {
    if (inner) duration_ = inner->duration();
    else log("ACTION: an ease of a null action does nothing");
}

void EaseAction::start(Node* target) {
    IntervalAction::start(target);
    if (inner_) inner_->start(target);
}

void EaseAction::stop() {
    if (inner_) inner_->stop();
    IntervalAction::stop();
}

void EaseAction::update(float t) {
    // The end skips the curve, so the inner action finishes on exactly 1.
    if (inner_) inner_->update(t >= 1 ? 1.0f : curve_(t, parameter_));
}

} // namespace eng
