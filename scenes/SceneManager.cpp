// Scene stack rules and the hooks of the scene bases.
#include "scenes/SceneManager.h"

#include "engine/base/Director.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/exit/AppExitScene.h"
#include "scenes/framework/SceneHooks.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/history/HistoryScene.h"
#include "scenes/loader/LoaderScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/reward/RewardLevelUpScene.h"
#include "scenes/reward/RewardScene.h"
#include "scenes/video/RewardedVideoPlayerScene.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

// Builds screens through their createScene() functions and gives them to runScene(), which starts,
// pushes or replaces on the Director. The manager is made on the first call of manager() and its
// constructor installs the hooks, which is why createScreen() calls manager() before it builds a
// layer. popOneScene() takes the top scene off again.
SceneManager* SceneManager::manager() {
    static SceneManager* const instance = new SceneManager();
    return instance;
}

// Runs while the static in manager() is still being initialised, so nothing here may call
// manager() directly; the level-up hook does so only when it is invoked later.
SceneManager::SceneManager() {
    // The scene bases live below the widgets and this manager; they reach them through these hooks.
    SceneHooks::setTopBarFactory([]() {
        TopBarNode* bar = TopBarNode::create();
        return SceneHooks::TopBarMade{bar, bar};
    });
    SceneHooks::setNotificationPresenter(
        [](GameEventsProtocol* protocol, RewardParamsStruct const& params, int zOrder) {
            RewardNotificationNode::present(protocol, params, zOrder);
        });
    SceneHooks::setLevelUpRunner([](ModelLevel* model) { SceneManager::manager()->runSceneRewardLevelUp(model); });
}

void SceneManager::runSceneGameplay() {
    runScene(GameplayScene::createScene(), false, kFadeSeconds);
}

void SceneManager::runSceneLoader() { runScene(LoaderScene::createScene(), false); }

void SceneManager::runSceneMainMenu() { runScene(MainMenuScene::createScene(), false, kFadeSeconds); }

void SceneManager::runSceneAppExit() { runScene(AppExitScene::createScene(), false); }

void SceneManager::runSceneHistory() { runScene(HistoryScene::createScene(), true); }

void SceneManager::runSceneRewardDailyBonus() { runScene(RewardDailyBonusScene::createScene(), true); }

void SceneManager::runSceneRewardLevelUp(ModelLevel* model) {
    runScene(RewardLevelUpScene::createScene(model), true);
}

void SceneManager::runSceneBonusGamePlay(ModelLevel* model, int rounds) {
    runScene(BonusGamePlayScene::createScene(model, rounds), true, kFadeSeconds);
}

void SceneManager::runSceneDoubleGame(ModelLevel* model) {
    runScene(DoubleGameScene::createScene(model), true, kFadeSeconds);
}

void SceneManager::runSceneRewardedVideoPlayer(std::function<void(bool success)> const& done) {
    runScene(RewardedVideoPlayerScene::createScene(done), true);
}

void SceneManager::runSceneReward(RewardParamsList const& rewards) {
    // Checked before createScene(), so no reward screen is built just to be dropped.
    if (rewards.empty()) {
        return;
    }
    runScene(RewardScene::createScene(rewards), true);
}

void SceneManager::runSceneReward(RewardParamsStruct const& reward) {
    runSceneReward(RewardParamsList{reward});
}

void SceneManager::popOneScene() {
    eng::Director::instance().popScene();
}

void SceneManager::runScene(eng::Scene* scene, bool push) {
    runScene(scene, push, 0);
}

void SceneManager::runScene(eng::Scene* scene, bool push, float fadeSeconds) {
    eng::Director& director = eng::Director::instance();
    // Left empty for a fadeSeconds of 0 or less, which makes the switch immediate; kFadeSeconds
    // fills it with a fade of 0.25 seconds.
    std::optional<eng::FadeTransition> fade;
    if (fadeSeconds > 0) {
        fade = eng::FadeTransition{fadeSeconds, eng::Color3B::BLACK};
    }
    // With no scene running there is nothing to push over or replace, so `push` is ignored and the
    // fade is not used.
    if (director.runningScene() == nullptr) {
        director.runWithScene(scene);
    } else if (push) {
        director.pushScene(scene, fade);
    } else {
        // The pushed scenes go first because the replacement takes the place of one scene: a stack
        // of three shrinks to its root, and the new scene then stands in for that root.
        director.popToRootScene();
        director.replaceScene(scene, fade);
    }
}
