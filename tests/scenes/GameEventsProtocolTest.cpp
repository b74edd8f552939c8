// The scene bases: bars, work area, bar buttons, experience and level-up.
#include "scenes/framework/GameEventsProtocol.h"

#include <string>

#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "scenes/SceneManager.h"
#include "scenes/framework/BackKey.h"
#include "scenes/framework/BottomBarNode.h"
#include "scenes/framework/SceneHooks.h"
#include "scenes/reward/RewardLevelUpScene.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// A bottom bar of a known height that counts its refreshes.
class TestBottomBar : public BottomBarNode {
public:
    // The size is set after the base class has done its own setup, so the bar is 100 high whatever
    // the base chose. The work area test subtracts that height.
    void initialize(GameEventsProtocol* protocol, kBottomBarType type) override {
        BottomBarNode::initialize(protocol, type);
        setContentSize(eng::Size(900, 100));
    }
    // Does not call the base class, so a refresh has no effect here but the count.
    void updateVisualStates() override { ++refreshes; }
    int refreshes = 0;
};

// Puts the counting bar behind the factory for the gameplay type, so createBottomBar() yields a
// TestBottomBar and the casts in the tests hold.
class GameEventsProtocolTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The work area test expects the top bar to take 60 off the height, half of this image's
        // 120.
        addFrame("basic/topbar-back.png", 1136, 120);
        SceneHooks::setBottomBarFactory(kBottomBarTypeGameplay, [] { return eng::make<TestBottomBar>(); });
    }
    void TearDown() override {
        // The hook is static and would otherwise stay in force for later tests.
        SceneHooks::setBottomBarFactory(kBottomBarTypeGameplay, nullptr);
        HudTest::TearDown();
    }
    // Both bars are made before the scene runs, because entering the stage is what refreshes them:
    // the bottom bar's count is already 1 when this returns.
    StageScene* sceneWithBars() {
        StageScene* layer = StageScene::create();
        layer->createTopBar(layer, layer, 8000);
        layer->createBottomBar(kBottomBarTypeGameplay, layer, layer, 3000);
        runFirstScene(DummyScene::wrapInScene(layer));
        return layer;
    }
};

TEST_F(GameEventsProtocolTest, ANewSceneHasNoModelNoBarsAndBlocksInteraction) {
    StageScene* layer = StageScene::create();
    EXPECT_EQ(layer->objModel(), nullptr);
    EXPECT_EQ(layer->objTopBar(), nullptr);
    EXPECT_EQ(layer->objBottomBar(), nullptr);
    EXPECT_FALSE(layer->isAllowUserInteractWithSlotMachineUI());
    EXPECT_EQ(layer->objScene(), layer);
    // Asking to leave out the bottom bar changes nothing while there is none, so the full frame
    // comes back.
    EXPECT_EQ(layer->getInnerWorkArea(true), eng::Rect(0, 0, 1136, 640));
}

TEST_F(GameEventsProtocolTest, BarsSitOnTheTopAndBottomEdges) {
    StageScene* layer = sceneWithBars();
    ASSERT_NE(layer->objTopBar(), nullptr);
    ASSERT_NE(layer->objBottomBar(), nullptr);
    EXPECT_EQ(layer->objTopBar()->localZOrder(), 8000);
    // With the anchor at its upper edge the bar hangs down from y 640, and the bottom bar stands
    // on y 0 in the same way. The x of 568 is half of 1136.
    EXPECT_EQ(layer->objTopBar()->position(), eng::Vec2(568, 640));
    EXPECT_EQ(layer->objTopBar()->anchorPoint(), eng::Vec2(0.5f, 1.0f));
    EXPECT_EQ(layer->objBottomBar()->position(), eng::Vec2(568, 0));
    EXPECT_EQ(layer->objBottomBar()->anchorPoint(), eng::Vec2(0.5f, 0.0f));
    EXPECT_EQ(layer->objTopBar()->objProtocol(), layer);
}

TEST_F(GameEventsProtocolTest, InnerWorkAreaLeavesOutTheBarsAsAsked) {
    StageScene* layer = sceneWithBars();
    // The flag says whether the bottom bar is left out as well. With false the area starts at y 0
    // and is 580 high; with true it starts at y 100 and is 480 high.
    EXPECT_EQ(layer->getInnerWorkArea(false), eng::Rect(0, 0, 1136, 640 - 60));
    EXPECT_EQ(layer->getInnerWorkArea(true), eng::Rect(0, 100, 1136, 640 - 60 - 100));
}

TEST_F(GameEventsProtocolTest, EnteringTheStageBindsTheStoreAndRefreshesTheBars) {
    StageScene* layer = sceneWithBars();
    EXPECT_EQ(UserVarsManager::manager()->boundScene(), layer);
    auto* bottom = static_cast<TestBottomBar*>(layer->objBottomBar());
    EXPECT_EQ(bottom->refreshes, 1);

    // The second stage goes on top and the first one is kept, since popOneScene() below returns to
    // it.
    SceneManager::manager()->runScene(DummyScene::wrapInScene(StageScene::create()), true);
    // A frame has to pass before the scene change can be checked.
    driver->step();
    EXPECT_NE(UserVarsManager::manager()->boundScene(), layer);
    SceneManager::manager()->popOneScene();
    driver->step();
    EXPECT_EQ(UserVarsManager::manager()->boundScene(), layer);
    // Coming back counts as entering again, so the store is bound anew and the bar gets its second
    // refresh.
    EXPECT_EQ(bottom->refreshes, 2);
}

TEST_F(GameEventsProtocolTest, BarButtonsEndAutoSpinAndActOnlyWhileInteractionIsAllowed) {
    StageScene* layer = sceneWithBars();
    ModelLevel machine;
    ModelLevel* model = &machine;
    layer->useModel(model);
    DummyBarNode* bar = layer->objBottomBar();

    // A new scene blocks interaction, so the bar gets no model although one is set. The click ends
    // auto-spin all the same, as the count of 1 shows.
    EXPECT_EQ(bar->doLogicUserClickOnButtonAndGetModelIfAllow(), nullptr);
    EXPECT_EQ(layer->disableAutoSpinCalls, 1);
    layer->allowUserInteractWithSlotMachineUI();
    EXPECT_EQ(bar->doLogicUserClickOnButtonAndGetModelIfAllow(), model);
    EXPECT_EQ(layer->disableAutoSpinCalls, 2);

    // This bar was never initialized with a protocol, so it has no scene to ask and must answer
    // null.
    TestBottomBar* loose = eng::make<TestBottomBar>();
    EXPECT_EQ(loose->doLogicUserClickOnButtonAndGetModelIfAllow(), nullptr);
}

TEST_F(GameEventsProtocolTest, ExperienceWithoutALevelUpOnlyRefreshesTheBars) {
    StageScene* layer = sceneWithBars();
    PlayerManager::manager()->setAutoSpinState(true);
    // 10 points stay below the limit of the first level, so no level-up follows.
    layer->incPlayerExperience(10);
    EXPECT_EQ(PlayerManager::manager()->getLevelExperience(), 10);
    // One refresh came from entering the stage and one from the added experience.
    EXPECT_EQ(static_cast<TestBottomBar*>(layer->objBottomBar())->refreshes, 2);
    EXPECT_TRUE(PlayerManager::manager()->isAutoSpinEnabled());
    // A level-up scene would show in the count after a frame, so the step comes before the check.
    driver->step();
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
}

TEST_F(GameEventsProtocolTest, ALevelUpInAutoSpinEndsAutoSpinBeforeTheLevelUpSceneOpens) {
    StageScene* layer = sceneWithBars();
    PlayerManager::manager()->setAutoSpinState(true);
    // Starts as true, so the check below also fails if the runner is not called at all.
    bool autoSpinWhenOpened = true;
    ModelLevel machine;
    ModelBuilder::initModelStatesAndGameplayUI(&machine);
    layer->useModel(&machine);
    ModelLevel* openedWith = nullptr;
    // Reads the auto-spin state at the moment of opening, because looking after the call could not
    // tell which came first. It then opens the real scene, so the rest of the path is tested too.
    SceneHooks::setLevelUpRunner([&](ModelLevel* model) {
        autoSpinWhenOpened = PlayerManager::manager()->isAutoSpinEnabled();
        openedWith = model;
        SceneManager::manager()->runSceneRewardLevelUp(model);
    });
    // Exactly the limit of level 1 is enough to reach level 2.
    layer->incPlayerExperience(PlayerManager::manager()->getLimitExperienceForLevel(1));
    // The runner above refers to locals of this test, so one without captures takes its place
    // before they go.
    SceneHooks::setLevelUpRunner([](ModelLevel* model) { SceneManager::manager()->runSceneRewardLevelUp(model); });

    EXPECT_EQ(PlayerManager::manager()->getLevel(), 2);
    EXPECT_FALSE(autoSpinWhenOpened);
    EXPECT_EQ(openedWith, &machine);
    driver->step();
    ASSERT_EQ(eng::Director::instance().sceneCount(), 2u);
    // The scene is a wrapper, and the level-up layer is its first child.
    auto* opened = eng::Director::instance().runningScene()->children().front();
    EXPECT_NE(dynamic_cast<RewardLevelUpScene*>(opened), nullptr);
}

TEST_F(GameEventsProtocolTest, AMissingBackgroundFallsBackAndThenGivesNothing) {
    StageScene* layer = StageScene::create();
    // The missing image gives null, and no empty node is left behind on the layer.
    EXPECT_EQ(layer->createBackground(layer, 0, "no-such-background.jpg", eng::Size()), nullptr);
    EXPECT_TRUE(layer->children().empty());
}

// A popup that counts the confirm keys it takes.
class ConfirmingPopup : public eng::Node, public BackKeyTarget {
public:
    // Claims Escape without counting it; this popup is about the confirm keys.
    bool onBackKey() override { return true; }
    bool onConfirmKey() override {
        ++confirms;
        return true;
    }
    int confirms = 0;
};

// Enter and Space confirm the front-most popup on release, and only the popup they went down on:
// a key pressed on the screen below, on a popup gone meanwhile or on one a newer popup now covers
// confirms nothing when it is let go.
TEST_F(GameEventsProtocolTest, AConfirmKeyAnswersOnlyThePopupItWentDownOn) {
    enum class Before { SamePopup, NoPopup, PopupGone, PopupCovered };
    struct Case {
        const char* name;
        Before before;
        int confirms; // of the popup in front at the release
    };
    Case const cases[] = {
        {"down and up on the popup", Before::SamePopup, 1},
        {"down on the screen below", Before::NoPopup, 0},
        {"down on a popup that went", Before::PopupGone, 0},
        {"down on a popup covered since", Before::PopupCovered, 0},
    };
    StageScene* layer = StageScene::create();
    runFirstScene(DummyScene::wrapInScene(layer));
    eng::Director& director = eng::Director::instance();
    // Both keys go through all four cases on one running layer, so each round has to take its
    // popups away at the end.
    for (eng::KeyCode const key : {eng::KeyCode::Enter, eng::KeyCode::Space}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(key == eng::KeyCode::Enter ? "Enter, " : "Space, ") + c.name);
            auto* earlier = eng::make<ConfirmingPopup>();
            // Without a popup in the scene the press goes to the screen below.
            if (c.before != Before::NoPopup) {
                layer->addChild(earlier);
            }
            director.handleKeyPressed(key);
            if (c.before == Before::PopupGone) {
                earlier->removeFromParent();
            }
            ConfirmingPopup* front = earlier;
            // Except in the first case, a new popup comes in between press and release and is the
            // one in front when the key is let go.
            if (c.before != Before::SamePopup) {
                front = eng::make<ConfirmingPopup>();
                layer->addChild(front);
            }
            director.handleKeyReleased(key);
            EXPECT_EQ(front->confirms, c.confirms);
            // In the covered case the press belongs to this popup and the release finds another in
            // front, so neither of them counts it.
            EXPECT_EQ(earlier->confirms, c.before == Before::SamePopup ? 1 : 0);
            driver->pressKey(key);
            // A release that was ignored must not block the next full press: the count goes from 0
            // to 1, or from 1 to 2 where the popup was already confirmed.
            EXPECT_EQ(front->confirms, c.confirms + 1) << "a press and release on it confirms it";
            earlier->removeFromParent();
            front->removeFromParent();
        }
    }
}

// A popup that counts the Escapes it takes, on a screen that counts the ones left to it.
class BackCountingPopup : public eng::Node, public BackKeyTarget {
public:
    bool onBackKey() override {
        ++backs;
        return true;
    }
    int backs = 0;
};

class BackCountingScene : public StageScene {
public:
    // StageScene::create() would make a plain StageScene, so the derived type is made here and
    // onCreate() is run on it by hand.
    static BackCountingScene* create() {
        auto* layer = eng::make<BackCountingScene>();
        layer->onCreate();
        return layer;
    }
    // Counts the Escapes that reach the screen itself.
    bool onBackKey() override {
        ++backs;
        return true;
    }
    int backs = 0;
};

// Escape answers on release, and only what was in front when it went down: pressed on the screen
// and let go after a popup came in, it neither closes the popup nor reaches the screen.
TEST_F(GameEventsProtocolTest, EscapeAnswersOnlyWhatWasInFrontWhenItWentDown) {
    enum class Before { SamePopup, NoPopup, PopupGone, PopupCovered, ScreenOnly };
    struct Case {
        const char* name;
        Before before;
        int frontBacks;  // of the popup in front at the release
        int screenBacks; // of the screen
    };
    Case const cases[] = {
        {"down and up on the popup", Before::SamePopup, 1, 0},
        {"down on the screen, a popup came in", Before::NoPopup, 0, 0},
        {"down on a popup that went", Before::PopupGone, 0, 0},
        {"down on a popup covered since", Before::PopupCovered, 0, 0},
        {"down and up on the screen", Before::ScreenOnly, 0, 1},
    };
    BackCountingScene* layer = BackCountingScene::create();
    runFirstScene(DummyScene::wrapInScene(layer));
    eng::Director& director = eng::Director::instance();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen lives through all the cases, so its count starts over, while the popups are
        // new each time.
        layer->backs = 0;
        auto* earlier = eng::make<BackCountingPopup>();
        // Two cases begin with the bare screen: one gets a popup while the key is down, the other
        // gets none.
        if (c.before != Before::NoPopup && c.before != Before::ScreenOnly) {
            layer->addChild(earlier);
        }
        director.handleKeyPressed(eng::KeyCode::Back);
        if (c.before == Before::PopupGone) {
            earlier->removeFromParent();
        }
        BackCountingPopup* front = earlier;
        // In the remaining cases front stays the earlier popup. Where that one is not in the
        // scene, its count has to stay 0.
        if (c.before == Before::NoPopup || c.before == Before::PopupCovered) {
            front = eng::make<BackCountingPopup>();
            layer->addChild(front);
        }
        director.handleKeyReleased(eng::KeyCode::Back);
        EXPECT_EQ(front->backs, c.frontBacks);
        EXPECT_EQ(layer->backs, c.screenBacks);
        // The two cases left out have no popup in the scene at this point, so a full press would
        // go to the screen instead.
        if (c.before != Before::ScreenOnly && c.before != Before::PopupGone) {
            driver->pressKey(eng::KeyCode::Back);
            EXPECT_EQ(front->backs, c.frontBacks + 1) << "a press and release on it closes it";
        }
        earlier->removeFromParent();
        front->removeFromParent();
    }
    layer->backs = 0;
    // The last press was already used up by its own release, so this release stands alone.
    director.handleKeyReleased(eng::KeyCode::Back);
    EXPECT_EQ(layer->backs, 0) << "a release without its press answers nothing";
}

} // namespace
