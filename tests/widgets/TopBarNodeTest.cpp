// The top bar: layout, sound toggle, close buttons, jackpot growth and saving, free-spins plate.
#include "widgets/topbar/TopBarNode.h"

#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/HelperConvertor.h"
#include "engine/base/Director.h"
#include "engine/sdl/Sprite.h"
#include "scenes/SceneManager.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/buttons/NodedSprite.h"

namespace {

// The number a figure shows ("c10'000'000" -> 10000000).
long long shownNumber(RewardAmountNode const* figure) {
    // Only digits survive, so a leading letter and the apostrophes drop out. Text without a digit
    // gives -1, which can't be mistaken for a figure that shows 0.
    std::string digits;
    for (char c : figure->drawnText()) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits.empty() ? -1 : std::stoll(digits);
}

// Adds to the common stage the art sizes that the position checks count on, and helpers to put a
// bar on screen and tap its parts.
class TopBarNodeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The bar is expected to be half as tall as its art: 120 gives the height of 60 checked in
        // the layout test. Changing a size here changes the expected corners there.
        addFrame("basic/topbar-back.png", 1136, 120);
        addFrame("basic/topbar-button-sounds-on.png", 80, 60);
        addFrame("basic/topbar-button-sounds-off.png", 80, 60);
        addFrame("basic/topbar-button-close.png", 70, 50);
    }
    // A scene with a top bar on the stage.
    TopBarNode* barOnStage() {
        // The bar is attached before the scene runs, so it enters the stage together with its
        // layer. A second call in the same test puts a new scene in place of the earlier one,
        // after which pointers to the first bar must not be used.
        StageScene* layer = StageScene::create();
        layer->createTopBar(layer, layer, 8000);
        scene = layer;
        runFirstScene(DummyScene::wrapInScene(layer));
        return layer->objTopBar();
    }
    // Unlike tapNode, this runs no extra frame after the tap; a test that needs one steps the
    // driver itself.
    void tapOn(eng::Node* node) { driver->tap(node->convertToWorldSpace(Dim::getSpriteCenter(node))); }
    StageScene* scene = nullptr;
};

TEST_F(TopBarNodeTest, HangsFromTheTopEdgeWithTheSoundButtonLeftAndCloseButtonRight) {
    TopBarNode* bar = barOnStage();
    EXPECT_EQ(bar->contentSize(), eng::Size(1136, 60));
    EXPECT_EQ(bar->convertToWorldSpace(eng::Vec2(0, 60)), eng::Vec2(0, 640));
    EXPECT_FLOAT_EQ(scene->getInnerWorkArea(false).size.height, 640 - 60);

    NodedSprite* sound = bar->soundButton();
    // The bar's middle is at 640 - 30 = 610 and the button is 60 tall, so its lower left corner
    // lies at 580, flush with the left edge.
    EXPECT_EQ(sound->convertToWorldSpace(eng::Vec2(0, 0)), eng::Vec2(0, 640 - 30 - 30));
    NodedSprite* close = bar->closeButton_show([] {});
    // (70, 50) is the upper right corner of the close art. Centred on 610 with half a height of
    // 25, it reaches 635 and touches the right edge at 1136.
    EXPECT_EQ(close->convertToWorldSpace(eng::Vec2(70, 50)), eng::Vec2(1136, 640 - 30 + 25));
}

TEST_F(TopBarNodeTest, SoundButtonTurnsSoundsOffAndOnAgain) {
    TopBarNode* bar = barOnStage();
    // Without sound on at the start, the first tap would switch the wrong way and the checks below
    // would mean nothing.
    ASSERT_TRUE(SoundsManager::isSoundsEnabled());
    tapOn(bar->soundButton());
    EXPECT_FALSE(SoundsManager::isSoundsEnabled());
    EXPECT_EQ(audio.stopAllCount, 1);
    EXPECT_FALSE(bar->soundButton()->isVisualEnabled());
    EXPECT_TRUE(bar->soundButton()->disabledSprite()->isVisible());
    // The fallback is 1, so reading 0 proves that the tap stored the option and that it isn't just
    // absent.
    EXPECT_EQ(UserVarsManager::manager()->getInt("optSound", 1), 0);

    // Clearing the record lets the exact comparison below cover the second tap alone: switching on
    // must let its own click be heard.
    audio.played.clear();
    tapOn(bar->soundButton());
    EXPECT_TRUE(SoundsManager::isSoundsEnabled());
    EXPECT_TRUE(bar->soundButton()->isVisualEnabled());
    EXPECT_EQ(audio.played, std::vector<std::string>{"snd/button-click.ogg"});
}

TEST_F(TopBarNodeTest, SoundButtonFollowsTheOptionWhenTheSceneEnters) {
    // The option changes before the bar exists, so the button can't learn of it from a tap and has
    // to read it by the time it is on stage.
    SoundsManager::setIsSoundsEnabled(false);
    TopBarNode* bar = barOnStage();
    EXPECT_FALSE(bar->soundButton()->isVisualEnabled());
    bar->setSoundButtonVisible(false);
    EXPECT_FALSE(bar->soundButton()->isVisible());
}

TEST_F(TopBarNodeTest, TheLaterCloseButtonTakesTheTapAndRemovingItLeavesTheFirstWorking) {
    TopBarNode* bar = barOnStage();
    int sceneCloses = 0;
    int bookCloses = 0;
    NodedSprite* own = bar->closeButton_show([&] { ++sceneCloses; });
    NodedSprite* book = bar->closeButton_show([&] { ++bookCloses; });
    // Both buttons share one spot, so tapping either aims at the same point, and which callback
    // runs depends on which button takes the tap first.
    EXPECT_EQ(own->position(), book->position());
    tapOn(book);
    EXPECT_EQ(bookCloses, 1);
    EXPECT_EQ(sceneCloses, 0);
    bar->closeButton_hide(book);
    // Hiding null must be accepted and leave the remaining button alone.
    bar->closeButton_hide(nullptr);
    driver->step();
    tapOn(own);
    EXPECT_EQ(sceneCloses, 1);
    EXPECT_EQ(bookCloses, 1);
}

TEST_F(TopBarNodeTest, AFreshInstallShowsTenMillionAndTheJackpotRises) {
    TopBarNode* bar = barOnStage();
    bar->showJackpotBar();
    ASSERT_NE(bar->jackpotAmount(), nullptr);
    // SetUp left the global value at 0, so the ten million comes from the fresh player's stored
    // jackpot.
    EXPECT_EQ(bar->jackpotAmount()->drawnText(), "c10'000'000");
    EXPECT_FLOAT_EQ(bar->jackpotAmount()->scale(), 0.16f);
    EXPECT_EQ(bar->jackpotAmount()->parent(), bar->jackpotPlate());

    // This makes 51 frames. The one beyond a full second keeps rounding in the summed frame times
    // from losing the tenth step.
    runFor(1.0f + 0.02f, 0.02f); // ten growth steps of 1 or 2
    long long const grown = TopBarNode::jackpotGlobalValue() - 10000000LL;
    EXPECT_GE(grown, 10);
    EXPECT_LE(grown, 20);
    long long const shown = shownNumber(bar->jackpotAmount());
    EXPECT_GT(shown, 10000000);
    // The figure is redrawn less often than the value grows, so it may lag behind but must not run
    // ahead.
    EXPECT_LE(shown, TopBarNode::jackpotGlobalValue());
}

TEST_F(TopBarNodeTest, TheJackpotFigureIsRebuiltEveryThirdOfASecond) {
    TopBarNode* bar = barOnStage();
    bar->showJackpotBar();
    // A weak reference reads null once the old figure is freed, so the later comparison holds even
    // if the new figure gets the same address.
    eng::WeakRef<RewardAmountNode> const first(bar->jackpotAmount());
    // 30 frames of 0.01 s stay below a third of a second; the five frames after them reach 0.35 s
    // and cross it.
    runFor(0.30f, 0.01f);
    EXPECT_EQ(bar->jackpotAmount(), first.get());
    runFor(0.05f, 0.01f);
    EXPECT_NE(bar->jackpotAmount(), first.get());
    EXPECT_EQ(bar->jackpotPlate()->children().size(), 1u); // the old figure is gone
    // Growth comes at tenths of a second, so nothing is added between the rebuild just after 0.33
    // s and this check at 0.35 s, and the two numbers must agree.
    EXPECT_EQ(shownNumber(bar->jackpotAmount()), TopBarNode::jackpotGlobalValue());
}

TEST_F(TopBarNodeTest, TheJackpotPlateStepsAsideForANotificationAndComesBackOnlyIfStillThere) {
    // The function hides the plate and returns a callback that shows it again. With nothing to
    // hide, the callback must still be callable, hence the second pair of parentheses.
    TopBarNode::stepJackpotPlateAside(nullptr)(); // a screen without a top bar
    TopBarNode* bar = barOnStage();
    TopBarNode::stepJackpotPlateAside(bar)(); // a top bar without the plate
    bar->showJackpotBar();
    std::function<void()> const showPlate = TopBarNode::stepJackpotPlateAside(bar);
    EXPECT_FALSE(bar->jackpotPlate()->isVisible());
    showPlate();
    EXPECT_TRUE(bar->jackpotPlate()->isVisible());

    eng::WeakRef<eng::Sprite> const plate(bar->jackpotPlate());
    std::function<void()> const showGonePlate = TopBarNode::stepJackpotPlateAside(bar);
    barOnStage(); // the screen went before the notification closed
    driver->step();
    // The plate has to be really gone here, or the last call wouldn't exercise the case it is
    // meant for.
    ASSERT_EQ(plate.get(), nullptr);
    showGonePlate();
}

TEST_F(TopBarNodeTest, EveryTopBarGrowsTheJackpotEvenWithoutThePlate) {
    barOnStage();
    // 26 frames, or 0.52 s, hold five growth steps of at least 1 each, which gives the lower bound
    // of 10000005.
    runFor(0.5f + 0.02f, 0.02f);
    EXPECT_GE(TopBarNode::jackpotGlobalValue(), 10000005);
}

TEST_F(TopBarNodeTest, LeavingTheStageSavesAndNothingGrowsUnderAPushedScene) {
    barOnStage();
    runFor(0.5f + 0.02f, 0.02f);
    int const beforePush = TopBarNode::jackpotGlobalValue();
    // While the bar stays on stage only the global value grows; the player's stored value waits
    // until the bar leaves.
    EXPECT_EQ(PlayerManager::manager()->getJackpotValue(), 10000000);

    SceneManager::manager()->runScene(DummyScene::wrapInScene(StageScene::create()), true);
    // A frame of zero length changes the scene without giving the jackpot time to grow, so the
    // saved value can be compared exactly.
    driver->step(1, 0);
    EXPECT_EQ(PlayerManager::manager()->getJackpotValue(), beforePush);
    runFor(1.0f, 0.02f);
    EXPECT_EQ(TopBarNode::jackpotGlobalValue(), beforePush);

    SceneManager::manager()->popOneScene();
    runFor(0.5f, 0.02f);
    EXPECT_GT(TopBarNode::jackpotGlobalValue(), beforePush);
}

TEST_F(TopBarNodeTest, TheStoredJackpotNeverGoesDown) {
    PlayerManager::manager()->setJackpotValue(20000000);
    // With the global value below the stored one, entering the stage must lift it to the stored
    // 20000000.
    TopBarNode::setJackpotGlobalValue(0);
    barOnStage();
    EXPECT_EQ(TopBarNode::jackpotGlobalValue(), 20000000);

    TopBarNode::setJackpotGlobalValue(12345);
    TopBarNode::saveJackpotGlobalValue();
    EXPECT_EQ(PlayerManager::manager()->getJackpotValue(), 20000000);
    TopBarNode::setJackpotGlobalValue(20000500);
    TopBarNode::saveJackpotGlobalValue();
    EXPECT_EQ(PlayerManager::manager()->getJackpotValue(), 20000500);
}

TEST_F(TopBarNodeTest, GrowthStopsAtTheLargestValueInsteadOfWrapping) {
    TopBarNode* bar = barOnStage();
    // One below the largest int, a step of 2 would overflow. If the first step adds only 1 it
    // lands on the limit, and the second call must then stay there.
    TopBarNode::setJackpotGlobalValue(2147483647 - 1);
    bar->updateJackpotGlobalValue(0.1f);
    bar->updateJackpotGlobalValue(0.1f);
    EXPECT_EQ(TopBarNode::jackpotGlobalValue(), 2147483647);
}

TEST_F(TopBarNodeTest, FreeSpinsPlateShowsTheCountOnlyWhileThereAreFreeSpins) {
    TopBarNode* bar = barOnStage();
    bar->showFreeSpinsBar();
    EXPECT_FALSE(bar->freeSpinsPlate()->isVisible());
    EXPECT_EQ(bar->freeSpinsAmount(), nullptr);

    PlayerManager::manager()->incFreeSpinsCount(1500);
    // The bar gets 17 frames, 0.34 s, to notice the new count, slightly more than a third of a
    // second.
    runFor(0.34f, 0.02f);
    EXPECT_TRUE(bar->freeSpinsPlate()->isVisible());
    ASSERT_NE(bar->freeSpinsAmount(), nullptr);
    EXPECT_EQ(bar->freeSpinsAmount()->drawnText(), "1'500");
    EXPECT_FLOAT_EQ(bar->freeSpinsAmount()->scale(), 0.18f);

    // Launching a new gameplay is expected to drop all 1500 spins, after which the bar hides the
    // plate and removes the figure.
    PlayerManager::manager()->newGameplayLaunched();
    runFor(0.34f, 0.02f);
    EXPECT_FALSE(bar->freeSpinsPlate()->isVisible());
    EXPECT_EQ(bar->freeSpinsAmount(), nullptr);
}

} // namespace
