// The node-changing actions.
#include "engine/base/Actions.h"

#include <cmath>

#include "engine/base/Node.h"

namespace eng {
namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(float(a), float(b), t));
    return uint8_t(std::fmin(255.0f, std::fmax(0.0f, v)));
}

} // namespace

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}

void MoveBy::update(float t) {
    if (!target_) return;
    target_->setPosition(from_ + delta_ * t);
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->rotation();
    delta_ = std::fmod(to_ - from_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1 ? from_ + delta_ : from_ + delta_ * t);
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->rotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(from_ + delta_ * t);
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(lerpByte(from_, to_, t));
}

void TintTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->color();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

void Callback::fire() {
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
    if (target_) target_->removeFromParent(true);
}

} // namespace eng
