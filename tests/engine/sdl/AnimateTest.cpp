// Frame animations on a stepped clock: which frame shows when, loops, repeats
// and the return to the original frame.
#include "engine/sdl/Animation.h"

#include <gtest/gtest.h>

#include "engine/base/Actions.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/TextureCache.h"
#include "tests/engine/sdl/EngineFixture.h"

// Steps a four-frame animation with a fixed time step and checks by index which frame the sprite
// shows. SetUp puts a sprite on the running scene showing an extra frame that is not part of the
// animation, so index -1 means the original frame is up. Each test runs an Animate action,
// advances the driver and reads shown().
class AnimateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::Texture* t = eng::TextureCache::instance().addImage(solidImage(40, 10, {255, 255, 255, 255}), "strip");
        // Four 10-pixel cells at x = 0, 10, 20 and 30 fill the 40-pixel strip.
        for (int i = 0; i < 4; ++i) frames_.push_back(eng::SpriteFrame::create(t, eng::Rect(float(i * 10), 0, 10, 10)));
        // These retains, and the one on first_, are each matched by one release in TearDown.
        for (auto* f : frames_) f->retain();
        first_ = eng::SpriteFrame::create(t, eng::Rect(0, 0, 1, 1));
        first_->retain();
        sprite_ = eng::Sprite::createWithSpriteFrame(first_);
        runScene()->addChild(sprite_);
    }
    void TearDown() override {
        for (auto* f : frames_) f->release();
        first_->release();
        EngineFixture::TearDown();
    }

    // Index of the shown frame among frames_, -1 for the original one.
    int shown() const {
        // Compares pointers, not rectangles, so first_ never passes for frame 0 although both
        // start at the strip's origin.
        for (size_t i = 0; i < frames_.size(); ++i)
            if (sprite_->spriteFrame() == frames_[i]) return int(i);
        return -1;
    }

    std::vector<eng::SpriteFrame*> frames_;
    eng::SpriteFrame* first_ = nullptr;
    eng::Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, EachFrameShowsForItsDelay) {
    eng::Animation* animation = eng::Animation::create(frames_, 0.1f);
    EXPECT_FLOAT_EQ(animation->duration(), 0.4f);
    sprite_->runAction(eng::Animate::create(animation));
    std::vector<int> seen;
    for (int i = 0; i < 30; ++i) {
        driver().step(1, 0.02f); // five steps per frame
        seen.push_back(shown());
    }
    std::vector<int> expected;
    // Step 4 gives 0.8, so frame 0; step 5 gives 1, so frame 1. The small addend keeps float
    // rounding from dropping an exact boundary to the frame before. From step 20 on the value is
    // capped at 3: the last frame stays after the action ends.
    for (int i = 1; i <= 30; ++i) expected.push_back(std::min(3, int(i * 0.02f / 0.1f + 1e-4f)));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsAndRepeatForeverCycleThroughTheFrames) {
    sprite_->runAction(eng::Animate::create(eng::Animation::create(frames_, 0.1f, 2)));
    // 0.5 s less one 0.4 s loop leaves 0.1 s, the start of frame 1.
    driver().step(5, 0.1f);
    EXPECT_EQ(shown(), 1) << "second loop, second frame at 0.5 s";
    sprite_->stopAllActions();
    sprite_->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames_, 0.1f))));
    driver().step(10, 0.1f);
    EXPECT_EQ(shown(), 2) << "at 1.0 s: two and a half cycles in";
}

TEST_F(AnimateTest, TheOriginalFrameReturnsWhenAsked) {
    eng::Animation* animation = eng::Animation::create(frames_, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite_->runAction(eng::Animate::create(animation));
    driver().step(2, 0.1f);
    EXPECT_EQ(shown(), 2);
    // Now at 0.5 s, past the 0.4 s duration, so the original frame is back.
    driver().step(3, 0.1f);
    EXPECT_EQ(shown(), -1);
}

TEST_F(AnimateTest, AnAnimationOnANodeThatIsNoSpriteDoesNothing) {
    eng::Node* node = eng::make<eng::Node>();
    eng::Director::instance().runningScene()->addChild(node);
    node->runAction(eng::Animate::create(eng::Animation::create(frames_, 0.1f)));
    // Runs well past 0.4 s: the action must still finish and leave the node, though it has no
    // frame to change.
    driver().step(10, 0.1f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}
