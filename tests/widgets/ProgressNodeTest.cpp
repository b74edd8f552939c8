// The progress bar: ratio clamps, rising and falling fill, and its label.
#include "widgets/progress/ProgressNode.h"

#include "core/GameplayUI.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "tests/widgets/support/HudTestSupport.h"

namespace {

// Builds a progress bar from 300 by 40 frames and reads back its visible fill width, so a ratio
// can be compared directly with units on the stage. SetUp registers the frames, initializes the
// bar from them and adds it to the stage; tests then set a state or label and advance time with
// runFor. An animated rise needs that time to show, while a fall or an unanimated change must be
// visible straight after the call.
class ProgressNodeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        addFrame("test/back.png", 300, 40);
        addFrame("test/fill.png", 300, 40);
        StageScene* stage = putStageOnScreen();
        bar = ProgressNode::create();
        bar->initialize(nullptr, "test/back.png", "test/fill.png", "", "test/missing-overlay.png", false);
        stage->addChild(bar);
    }
    // The visible width of the fill, in the bar's units.
    float fillWidth() const { return bar->fillSprite()->scaleX() * bar->fillSprite()->contentSize().width; }
    ProgressNode* bar = nullptr;
};

TEST(ProgressRatio, IsClampedBetweenOnePercentAndFull) {
    struct Case {
        float value, maximum, ratio;
    };
    // A maximum of zero or below gives the 0.01 floor instead of a division. 0.1/10 lands exactly
    // on the floor, 0.2/10 is the first row above it, and 3/2 is cut from 1.5 to 1.
    for (Case c : {Case{5, 0, 0.01f}, Case{5, -3, 0.01f}, Case{0, 10, 0.01f}, Case{0.1f, 10, 0.01f},
                   Case{0.2f, 10, 0.02f}, Case{5, 10, 0.5f}, Case{10, 10, 1}, Case{3, 2, 1}}) {
        EXPECT_FLOAT_EQ(ProgressNode::ratioFor(c.value, c.maximum), c.ratio) << c.value << "/" << c.maximum;
    }
}

TEST_F(ProgressNodeTest, StartsPracticallyEmptyAndSkipsMissingOverlays) {
    EXPECT_EQ(bar->contentSize(), eng::Size(300, 40));
    // The fill starts at a scale of 0.0001, about 0.03 units wide, while progress() still reports
    // a plain 0, below the floor that ratioFor applies.
    EXPECT_NEAR(fillWidth(), 300 * 0.0001f, 1e-4f);
    EXPECT_FLOAT_EQ(bar->progress(), 0);
    EXPECT_EQ(bar->children().size(), 2u); // background and clipping node: the missing overlay is skipped
}

TEST_F(ProgressNodeTest, AZeroMaximumShowsTheMinimumAndAnOverflowTheFullBar) {
    bar->setProgressState(5, 0, true);
    EXPECT_FLOAT_EQ(bar->progress(), 0.01f);
    // 0.6 s outlasts the fill animation, which then rests at 0.01 * 300 = 3 units.
    runFor(0.6f);
    EXPECT_NEAR(fillWidth(), 3, 1e-3f);
    bar->setProgressState(3, 2, false);
    EXPECT_FLOAT_EQ(bar->progress(), 1);
    EXPECT_NEAR(fillWidth(), 300, 1e-3f);
}

TEST_F(ProgressNodeTest, ARisingBarAnimatesAndAFallingOneJumps) {
    bar->setProgressState(5, 10, true);
    EXPECT_LT(fillWidth(), 1);
    runFor(0.25f);
    EXPECT_GT(fillWidth(), 1);
    EXPECT_LT(fillWidth(), 150);
    // 0.55 s have now passed in total, enough for the fill to reach 0.5 * 300 = 150.
    runFor(0.3f);
    EXPECT_NEAR(fillWidth(), 150, 1e-3f);

    // Animation is requested, yet 2/10 must show as 60 units before any frame runs.
    bar->setProgressState(2, 10, true);
    EXPECT_NEAR(fillWidth(), 60, 1e-3f);
    EXPECT_EQ(bar->fillSprite()->numberOfRunningActions(), 0u);
}

TEST_F(ProgressNodeTest, NumberLabelChangesOnlyForANewValue) {
    bar->setLabel(12500, true);
    ASSERT_NE(bar->label(), nullptr);
    EXPECT_EQ(bar->label()->getString(), "12'500");
    EXPECT_EQ(bar->label()->position(), eng::Vec2(150, 20));
    // Lets the first label animation end, so that a running action seen below could come only from
    // the repeated value.
    runFor(0.6f);
    bar->setLabel(12500, true);
    EXPECT_EQ(bar->label()->numberOfRunningActions(), 0u);
    bar->setLabel(100, true); // falling: no animation
    EXPECT_EQ(bar->label()->getString(), "100");
    EXPECT_EQ(bar->label()->numberOfRunningActions(), 0u);
    bar->setLabel(200, true);
    EXPECT_EQ(bar->label()->numberOfRunningActions(), 1u);
}

TEST_F(ProgressNodeTest, CoinLabelShrinksVeryLargeAmounts) {
    float const base = GameplayUI::I().barLabelScale;
    bar->setLabel(UserMoney(150000000), false);
    EXPECT_FLOAT_EQ(bar->labelFactor(), 0.95f);
    EXPECT_EQ(bar->label()->getString(), "$ 150'000'000");
    EXPECT_FLOAT_EQ(bar->label()->scale(), base * 0.95f);
    // The same amount as already shown, so the animation flag has no effect.
    bar->setLabel(UserMoney(150000000), true);
    EXPECT_EQ(bar->label()->numberOfRunningActions(), 0u);

    // Built from a float, the amount prints abbreviated; the integer amount above prints in full.
    bar->setLabel(UserMoney(2000000000.0f), false);
    EXPECT_FLOAT_EQ(bar->labelFactor(), 0.9f);
    EXPECT_EQ(bar->label()->getString(), "$ 2.00G");
    bar->setLabel(UserMoney(99999999), false);
    EXPECT_FLOAT_EQ(bar->labelFactor(), 1.0f);
}

// The last initialize argument moves the label from the centre, 300 / 2 = 150, to x = 160; y stays
// at 20.
TEST_F(ProgressNodeTest, AnOffsetLabelSitsTenPointsRight) {
    ProgressNode* offset = ProgressNode::create();
    offset->initialize(nullptr, "test/back.png", "", "", "", true);
    offset->setLabel("Level 3", false);
    EXPECT_EQ(offset->label()->position(), eng::Vec2(160, 20));
    offset->setProgressState(1, 2, false); // no fill: nothing happens
    EXPECT_FLOAT_EQ(offset->progress(), 0);
}

} // namespace
