// Frame animations and the action that plays them.
#include "engine/sdl/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/sdl/Sprite.h"

namespace eng {

// Null frames are dropped and a loop count of 0 becomes 1, so frames() holds no null and
// duration() counts the kept frames only: three pointers, one of them null, at 0.1 s with 2 loops
// last 0.4 s.
Animation::Animation(std::vector<SpriteFrame*> const& frames, float delayPerUnit, unsigned loops)
    : delayPerUnit_(delayPerUnit), loops_(std::max(1u, loops)) {
    for (SpriteFrame* f : frames)
        if (f) frames_.emplace_back(f);
}

Animation* Animation::create(std::vector<SpriteFrame*> const& frames, float delayPerUnit, unsigned loops) {
    return make<Animation>(frames, delayPerUnit, loops);
}

Animate* Animate::create(Animation* animation) { return make<Animate>(animation); }

Animate::Animate(Animation* animation) : IntervalAction(animation ? animation->duration() : 0), animation_(animation) {}

void Animate::start(Node* target) {
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite ? sprite->spriteFrame() : nullptr;
    // -1 equals no frame index, so the first update() after each start sets a frame even when the
    // action runs again.
    shown_ = -1;
    IntervalAction::start(target);
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(target_); sprite && animation_ && animation_->restoreOriginalFrame())
        sprite->setSpriteFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    IntervalAction::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    int const count = int(animation_->frames().size());
    // Progress is counted over all loops: 4 frames twice make 8 steps, so t = 0.625 is step 5 and
    // shows frame 1. At t = 1 the step would be 8; the clamp keeps it at 7, the last frame.
    int const total = count * int(animation_->loops());
    // Time reaching a frame's start (within float error) shows that frame.
    int const step = std::clamp(int(std::floor(double(t) * total + 1e-4)), 0, total - 1);
    int const index = step % count;
    if (index == shown_) return;
    shown_ = index;
    sprite->setSpriteFrame(animation_->frames()[size_t(index)].get());
}

} // namespace eng
