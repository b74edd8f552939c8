// The scene stack rules: first scene, push keeps the scene below, replace pops to the root.
#include "scenes/SceneManager.h"

#include "engine/base/Director.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "widgets/rewards/RewardParamsStruct.h"

namespace {

// Checks how SceneManager changes the director's stack when a scene is first, pushed, popped or
// put in place of the others, and when a reward list is empty. Each scene is a stage layer wrapped
// in a plain scene, and the second argument of runScene chooses between push and replace. Most
// checks follow a driver step, which gives the director a frame to apply the change.
class SceneManagerTest : public HudTest {
protected:
    eng::Director& director() { return eng::Director::instance(); }
    // Returns the wrapping scene, which the director compares, and hands out the layer through the
    // pointer when a test needs to look at its state.
    eng::Scene* newScene(StageScene** layer = nullptr) {
        StageScene* made = StageScene::create();
        if (layer != nullptr) {
            *layer = made;
        }
        return DummyScene::wrapInScene(made);
    }
    SceneManager& scenes() { return *SceneManager::manager(); }
};

TEST_F(SceneManagerTest, TheFirstSceneRunsWhateverIsAsked) {
    eng::Scene* first = newScene();
    // Asks for a push although the stack is empty; the scene simply becomes the only one.
    scenes().runScene(first, true);
    driver->step();
    EXPECT_EQ(director().runningScene(), first);
    EXPECT_EQ(director().sceneCount(), 1u);
}

TEST_F(SceneManagerTest, PushKeepsTheSceneBelowWithItsState) {
    StageScene* below = nullptr;
    eng::Scene* gameplay = newScene(&below);
    scenes().runScene(gameplay, false);
    driver->step();
    // 42 is just a marker that a freshly made layer would not carry.
    below->disableAutoSpinCalls = 42; // some state of the scene below

    scenes().runScene(newScene(), true);
    driver->step();
    EXPECT_EQ(director().sceneCount(), 2u);
    EXPECT_FALSE(below->isRunning());

    scenes().popOneScene();
    driver->step();
    EXPECT_EQ(director().runningScene(), gameplay);
    EXPECT_TRUE(below->isRunning());
    EXPECT_EQ(below->disableAutoSpinCalls, 42);
}

TEST_F(SceneManagerTest, ReplacePopsEveryPushedSceneFirst) {
    scenes().runScene(newScene(), false);
    scenes().runScene(newScene(), true);
    scenes().runScene(newScene(), true);
    driver->step();
    ASSERT_EQ(director().sceneCount(), 3u);

    eng::Scene* menu = newScene();
    scenes().runScene(menu, false, SceneManager::kFadeSeconds);
    // Checked before any step: the pops and the replacement are already visible, while the fade
    // starts only with the next step.
    EXPECT_EQ(director().sceneCount(), 1u);
    EXPECT_EQ(director().runningScene(), menu);
    driver->step();
    EXPECT_TRUE(director().isInTransition());
    // Has to outlast the fade, so a longer kFadeSeconds needs a longer wait here.
    runFor(0.3f);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().sceneCount(), 1u);
}

TEST_F(SceneManagerTest, AnEmptyRewardListOpensNothing) {
    eng::Scene* current = newScene();
    scenes().runScene(current, false);
    driver->step();
    scenes().runSceneReward(RewardParamsList{});
    driver->step();
    EXPECT_EQ(director().runningScene(), current);
    EXPECT_EQ(director().sceneCount(), 1u);

    // The counterpart to the empty list: one record passed by itself does open a scene.
    scenes().runSceneReward(RewardParamsStruct::owedCoins(UserMoney(500)));
    driver->step();
    EXPECT_EQ(director().sceneCount(), 2u);
}

} // namespace
