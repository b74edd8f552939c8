// The reward tile, the text button and the two-image toggle sprite.
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"

#include "core/GameplayUI.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "tests/widgets/support/HudTestSupport.h"

namespace {

// Exercises three button widgets with image frames registered at known sizes, so the expected
// positions and scales can be worked out by hand. A fixture with its own SetUp runs the base setup
// first, then adds its frames and puts a stage on screen; makeTile and makeToggle build a widget
// and add it to that stage. Time moves on through runFor and touches go through the driver, after
// which the tests read the widget's children, scales, opacity or click count.
class BigButtonNodeTest : public HudTest {
protected:
    BigButtonNode* makeTile(UserMoney amount = UserMoney(500),
                            RewardAmountNode::kType type = RewardAmountNode::kTypeCoins) {
        BigButtonNode* tile = BigButtonNode::create();
        // No owner scene is passed, although the tile is then added to the stage. The middle text
        // test depends on this difference.
        tile->initialize(nullptr, "basic/daily-reward-day1.png", amount, type);
        stage->addChild(tile);
        return tile;
    }
    void SetUp() override {
        HudTest::SetUp();
        // The tile takes its size from this frame, and the positions expected below follow from
        // 200 by 240.
        addFrame("basic/button-big.png", 200, 240);
        stage = putStageOnScreen();
    }
    StageScene* stage = nullptr;
};

TEST_F(BigButtonNodeTest, TakesItsImageSizeAndPlacesTheAmountAtItsAnchor) {
    BigButtonNode* tile = makeTile();
    EXPECT_EQ(tile->contentSize(), eng::Size(200, 240));
    ASSERT_NE(tile->rewardNode(), nullptr);
    EXPECT_EQ(tile->rewardNode()->parent(), tile->buttonSprite());
    // Half the width, and 0.8 of the height: 240 * 0.8 = 192.
    EXPECT_EQ(tile->rewardNode()->position(), eng::Vec2(100, 192));
    // The amount lies above the icon at 100; the click decoration, at 175, goes between them.
    EXPECT_EQ(tile->rewardNode()->localZOrder(), 200);
    EXPECT_EQ(tile->iconSprite()->localZOrder(), 100);
}

TEST_F(BigButtonNodeTest, LongTitlesAreDrawnSmaller) {
    BigButtonNode* tile = makeTile();
    // The limit lies between 12 characters, drawn at 0.76, and 13, drawn at 0.65.
    tile->setTitle("Twelve chars", false);
    EXPECT_FLOAT_EQ(tile->titleLabel()->scale(), 0.76f);
    tile->setTitle("Thirteen char", false);
    EXPECT_FLOAT_EQ(tile->titleLabel()->scale(), 0.65f);
    EXPECT_EQ(tile->titleLabel()->getString(), "Thirteen char");
    EXPECT_EQ(tile->titleLabel()->position(), eng::Vec2(100, 240 * 0.18f));
}

TEST_F(BigButtonNodeTest, APulsingTitleStopsAtItsBaseScale) {
    BigButtonNode* tile = makeTile();
    tile->setTitle("Today", true);
    runFor(0.25f);
    // A quarter of a second in, the pulse is at its peak, 0.76 * 1.25 = 0.95. The tolerance allows
    // for frames that do not land exactly on it.
    EXPECT_NEAR(tile->titleLabel()->scale(), 0.76f * 1.25f, 0.01f);
    runFor(0.5f);
    EXPECT_EQ(tile->titleLabel()->numberOfRunningActions(), 1u); // pulsing forever
    // The same text without the pulse must remove the running action, which would otherwise repeat
    // for good.
    tile->setTitle("Today", false);
    EXPECT_EQ(tile->titleLabel()->numberOfRunningActions(), 0u);
    runFor(0.3f);
    // The title must be back at its base scale, not left at the size it had when the pulse was cut
    // off.
    EXPECT_FLOAT_EQ(tile->titleLabel()->scale(), 0.76f);
}

TEST_F(BigButtonNodeTest, AmountScaleFollowsTheAmount) {
    struct Case {
        long long amount;
        float scale;
    };
    // The values sit on both sides of each limit: 99999 and 100000, then 999999 and 1000000. A
    // negative amount gets the largest scale, like small ones.
    for (Case c : {Case{-5, 0.21f}, Case{99999, 0.21f}, Case{100000, 0.18f}, Case{999999, 0.18f},
                   Case{1000000, 0.16f}}) {
        EXPECT_FLOAT_EQ(BigButtonNode::amountScale(UserMoney(c.amount)), c.scale) << c.amount;
        // Building a tile as well shows that it really uses the scale the static function returns.
        BigButtonNode* tile = makeTile(UserMoney(c.amount));
        EXPECT_FLOAT_EQ(tile->rewardNode()->scale(), c.scale) << c.amount;
    }
}

TEST_F(BigButtonNodeTest, ReplacingTheAmountPopsItButTheFirstAmountDoesNot) {
    BigButtonNode* tile = makeTile(UserMoney(500));
    EXPECT_FLOAT_EQ(tile->rewardNode()->scale(), 0.21f);
    EXPECT_EQ(tile->rewardNode()->numberOfRunningActions(), 0u);

    tile->updateRewardAmount(UserMoney(1500), RewardAmountNode::kTypeCoins);
    // The pop starts at once, before any time passes, at 0.21 * 1.5 = 0.315, and has shrunk back
    // to 0.21 by 0.55 seconds.
    EXPECT_FLOAT_EQ(tile->rewardNode()->scale(), 0.21f * 1.5f);
    EXPECT_EQ(tile->rewardAmount(), UserMoney(1500));
    runFor(0.55f);
    EXPECT_FLOAT_EQ(tile->rewardNode()->scale(), 0.21f);
    EXPECT_EQ(tile->buttonSprite()->children().size(), 2u); // icon and the one amount
}

TEST_F(BigButtonNodeTest, TypeNoneRemovesTheAmountAndTheNextOneDoesNotPop) {
    BigButtonNode* tile = makeTile(UserMoney(500));
    // With this type the 900 is ignored and the stored amount stays 500. Whether an amount is
    // shown can therefore be told from rewardNode(), not from rewardAmount().
    tile->updateRewardAmount(UserMoney(900), RewardAmountNode::kTypeNone);
    EXPECT_EQ(tile->rewardNode(), nullptr);
    EXPECT_EQ(tile->rewardAmount(), UserMoney(500)); // left unchanged
    EXPECT_EQ(tile->buttonSprite()->children().size(), 1u);

    // There is no amount node to replace now, so this one is treated like a first amount and
    // appears at its final scale.
    tile->updateRewardAmount(UserMoney(700), RewardAmountNode::kTypeCoins);
    ASSERT_NE(tile->rewardNode(), nullptr);
    EXPECT_FLOAT_EQ(tile->rewardNode()->scale(), 0.21f);
    EXPECT_EQ(tile->rewardNode()->numberOfRunningActions(), 0u);
}

TEST_F(BigButtonNodeTest, ClickableStateKeepsOneDecoration) {
    BigButtonNode* tile = makeTile();
    tile->drawClickableState(true);
    eng::Sprite* first = tile->clickStateSprite();
    tile->drawClickableState(true);
    // The same pointer shows that repeating a state neither stacks nor rebuilds the decoration.
    EXPECT_EQ(tile->clickStateSprite(), first);
    EXPECT_EQ(first->tag(), BigButtonNode::kClickStateOnTag);
    EXPECT_EQ(first->localZOrder(), 175);

    tile->drawClickableState(false);
    // The sprite is asked for again, because the earlier pointer need not be the current
    // decoration after a change of state.
    EXPECT_EQ(tile->clickStateSprite()->tag(), BigButtonNode::kClickStateOffTag);
    // Counts both tags, so an old decoration left beneath the new one would make this 2.
    int decorations = 0;
    for (eng::Node* child : tile->buttonSprite()->children()) {
        decorations += child->tag() == BigButtonNode::kClickStateOffTag || child->tag() == BigButtonNode::kClickStateOnTag;
    }
    EXPECT_EQ(decorations, 1);
}

TEST_F(BigButtonNodeTest, DisablingDimsTheContentAndOnlyRedrawsAnExistingDecoration) {
    BigButtonNode* tile = makeTile();
    tile->setTitle("Day 1", false);
    tile->setEnabled(false);
    EXPECT_EQ(tile->iconSprite()->opacity(), 128);
    EXPECT_EQ(tile->titleLabel()->opacity(), 128);
    // The amount is drawn as separate glyph nodes, so the dimming has to reach each of them.
    for (eng::Node* glyph : tile->rewardNode()->glyphNode()->children()) {
        EXPECT_EQ(glyph->opacity(), 128);
    }
    // Disabling a tile that has no decoration must not create one.
    EXPECT_EQ(tile->clickStateSprite(), nullptr);

    // Gives the tile an "off" decoration first, so that enabling it has something to redraw as
    // "on".
    tile->drawClickableState(false);
    tile->setEnabled(true);
    EXPECT_EQ(tile->iconSprite()->opacity(), 255);
    EXPECT_EQ(tile->clickStateSprite()->tag(), BigButtonNode::kClickStateOnTag);
}

TEST_F(BigButtonNodeTest, MiddleTextNeedsAnOwnerScene) {
    BigButtonNode* orphan = makeTile();
    orphan->setMiddleText("Soon", eng::Color3B{255, 0, 0});
    // Being on the stage is not enough: without an owner passed to initialize, no label is made.
    EXPECT_EQ(orphan->middleTextLabel(), nullptr);

    BigButtonNode* owned = BigButtonNode::create();
    // This tile has the owner but is never added to the stage, so the owner argument alone
    // decides.
    owned->initialize(stage, "basic/daily-reward-day2.png", UserMoney(10), RewardAmountNode::kTypeCoins);
    owned->setMiddleText("Soon", eng::Color3B{255, 0, 0});
    ASSERT_NE(owned->middleTextLabel(), nullptr);
    EXPECT_FLOAT_EQ(owned->middleTextLabel()->scale(), GameplayUI::I().barLabelScale);
    EXPECT_EQ(owned->middleTextLabel()->color(), (eng::Color3B{255, 0, 0}));
}

class GameButtonNodeTest : public HudTest {};

TEST_F(GameButtonNodeTest, AZeroTitleScaleMeansTheDefaultButtonScale) {
    addFrame("basic/button-std.png", 220, 80);
    // Zero asks for the default scale and is not used as a size; the 0.5 below is taken as given.
    GameButtonNode* button = GameButtonNode::create("Collect", 0);
    EXPECT_EQ(button->contentSize(), eng::Size(220, 80));
    EXPECT_FLOAT_EQ(button->titleLabel()->scale(), GameplayUI::I().buttonLabelScale);
    // The centre of the 220 by 80 frame.
    EXPECT_EQ(button->titleLabel()->position(), eng::Vec2(110, 40));
    EXPECT_FLOAT_EQ(GameButtonNode::create("Go", 0.5f)->titleLabel()->scale(), 0.5f);
}

class NodedSpriteTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Both images have the same size, so the touch area does not depend on which one is
        // showing.
        addFrame("test/on.png", 100, 60);
        addFrame("test/off.png", 100, 60);
        stage = putStageOnScreen();
    }
    NodedSprite* makeToggle(bool withTouch) {
        NodedSprite* toggle = NodedSprite::create(eng::Sprite::createWithSpriteFrameName("test/on.png"),
                                                  eng::Sprite::createWithSpriteFrameName("test/off.png"), withTouch);
        toggle->setPosition(200, 200); // covers (200, 200)-(300, 260)
        toggle->clickCallback = [this]() { ++clicks; };
        stage->addChild(toggle);
        return toggle;
    }
    StageScene* stage = nullptr;
    // Shared by all toggles from makeToggle, unless a test gives one its own callback.
    int clicks = 0;
};

TEST_F(NodedSpriteTest, TogglesBetweenItsTwoImages) {
    NodedSprite* toggle = makeToggle(true);
    EXPECT_TRUE(toggle->isVisualEnabled());
    EXPECT_TRUE(toggle->enabledSprite()->isVisible());
    EXPECT_FALSE(toggle->disabledSprite()->isVisible());
    toggle->toggleVisualEnabledState();
    EXPECT_FALSE(toggle->isVisualEnabled());
    EXPECT_FALSE(toggle->enabledSprite()->isVisible());
    EXPECT_TRUE(toggle->disabledSprite()->isVisible());
    // Setting is absolute where toggling is relative: asking for the state it already has must not
    // flip it.
    toggle->setVisualEnabledState(false);
    EXPECT_FALSE(toggle->isVisualEnabled());
    toggle->setVisualEnabledState(true);
    EXPECT_TRUE(toggle->enabledSprite()->isVisible());
}

TEST_F(NodedSpriteTest, WithoutADisabledImageOnlyTheFlagChanges) {
    NodedSprite* toggle = NodedSprite::create(eng::Sprite::createWithSpriteFrameName("test/on.png"), nullptr, false);
    toggle->toggleVisualEnabledState();
    EXPECT_FALSE(toggle->isVisualEnabled());
    // With no second image to swap in, the first one stays visible, so the flag is what tells the
    // state.
    EXPECT_TRUE(toggle->enabledSprite()->isVisible());
}

TEST_F(NodedSpriteTest, ATapInsideCallsBackEvenWhenItLooksDisabled) {
    NodedSprite* toggle = makeToggle(true);
    // This state changes only the look; touches still count.
    toggle->setVisualEnabledState(false);
    driver->tap(eng::Vec2(250, 230));
    EXPECT_EQ(clicks, 1);
}

TEST_F(NodedSpriteTest, ATouchThatEndsOutsideDoesNothing) {
    makeToggle(true);
    driver->touchDown(eng::Vec2(250, 230));
    // The touch begins inside, but x = 350 is past the right edge at 300, so lifting there is no
    // click.
    driver->touchMove(eng::Vec2(350, 230));
    driver->touchUp(eng::Vec2(350, 230));
    EXPECT_EQ(clicks, 0);
    // Ten units left of the edge at x = 200, so this tap never begins inside.
    driver->tap(eng::Vec2(190, 230));
    EXPECT_EQ(clicks, 0);
}

TEST_F(NodedSpriteTest, WithoutTouchHiddenOrTransparentItNeverClaims) {
    NodedSprite* untouchable = makeToggle(false);
    driver->tap(eng::Vec2(250, 230));
    EXPECT_EQ(clicks, 0);
    // Taken away so that the taps below meet only the next toggle, which has the same place.
    untouchable->removeFromParent();

    NodedSprite* hidden = makeToggle(true);
    hidden->setVisible(false);
    driver->tap(eng::Vec2(250, 230));
    // Shown again, so that the next tap tests zero opacity alone.
    hidden->setVisible(true);
    hidden->setOpacity(0);
    driver->tap(eng::Vec2(250, 230));
    EXPECT_EQ(clicks, 0);
    // The lowest opacity above zero is enough to take touches again.
    hidden->setOpacity(1);
    driver->tap(eng::Vec2(250, 230));
    EXPECT_EQ(clicks, 1);
}

TEST_F(NodedSpriteTest, TheFrontToggleSwallowsTheTap) {
    int backClicks = 0;
    NodedSprite* back = makeToggle(true);
    // A counter of its own tells which of the two overlapping toggles was called.
    back->clickCallback = [&backClicks]() { ++backClicks; };
    makeToggle(true); // added later, same place
    driver->tap(eng::Vec2(250, 230));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backClicks, 0);
}

} // namespace
