// Frame animations: a list of sprite frames shown one after the other, and the
// Animate action that plays one on a sprite.
#pragma once

#include <vector>

#include "engine/base/Action.h"
#include "engine/sdl/SpriteFrame.h"

namespace eng {

class Animation : public Ref {
public:
    // `delayPerUnit` seconds per frame; the frames play `loops` times.
    static Animation* create(std::vector<SpriteFrame*> const& frames, float delayPerUnit, unsigned loops = 1);

    std::vector<RefPtr<SpriteFrame>> const& frames() const { return frames_; }
    float delayPerUnit() const { return delayPerUnit_; }
    unsigned loops() const { return loops_; }
    float duration() const { return delayPerUnit_ * float(frames_.size()) * float(loops_); }
    // Whether the sprite goes back to the frame it showed before, once the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool restoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation(std::vector<SpriteFrame*> const& frames, float delayPerUnit, unsigned loops);

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_;
    unsigned loops_;
    bool restoreOriginalFrame_ = false;
};

// Shows the animation's frames on its target, which must be a Sprite (on any
// other node it does nothing). Frame i shows from i × delay until (i + 1) × delay.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);

    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* animation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shown_ = -1;
};

} // namespace eng
