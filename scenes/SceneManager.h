// The one place that creates screens and puts them on the engine's scene stack.
//
// Each screen either replaces the stack (which first pops every pushed scene,
// leaving exactly one) or is pushed over the current one, which keeps its
// state underneath and gets it back when the pushed scene pops itself.
// Creating the manager also installs what the scene bases need from above
// (the top bar, the reward notification and the level-up scene).
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "scenes/framework/DummyScene.h"
#include "widgets/rewards/RewardParamsStruct.h"

class ModelLevel;

namespace eng {
class Scene;
}

class SceneManager {
public:
    static SceneManager* manager();

    // Replaces the stack with the game screen, fading through black.
    void runSceneGameplay();
    // The first screen of a run; replaces the stack without a transition.
    void runSceneLoader();
    // Replaces the stack with the main menu, fading through black.
    void runSceneMainMenu();
    // Replaces the stack with the goodbye screen.
    void runSceneAppExit();
    // Pushed over the main menu when a daily reward is due.
    void runSceneRewardDailyBonus();
    // Pushed over the main menu: the last rounds (game recall).
    void runSceneHistory();
    // Pushed; a gain that raised the level opens it.
    void runSceneRewardLevelUp(ModelLevel* model);
    // Pushed with a fade: `rounds` wheels of fortune for the machine of `model` (may be null).
    void runSceneBonusGamePlay(ModelLevel* model, int rounds);
    // Pushed with a fade: the double-up game, staking the model's credited last win.
    void runSceneDoubleGame(ModelLevel* model);
    // Pushed; `done` learns whether the video was watched to the end.
    void runSceneRewardedVideoPlayer(std::function<void(bool success)> const& done);
    // Pushed, showing the rewards one after another; an empty list opens nothing.
    void runSceneReward(RewardParamsList const& rewards);
    void runSceneReward(RewardParamsStruct const& reward);
    void popOneScene();

    // First scene, push, or replace (popping to the root first).
    void runScene(eng::Scene* scene, bool push);
    // As above, fading through black for `fadeSeconds` when above 0.
    void runScene(eng::Scene* scene, bool push, float fadeSeconds);

    static constexpr float kFadeSeconds = 0.25f;

    // A new screen of type `Layer`: `prepare(layer)` hands it what its opening
    // reads, then its onCreate() runs and it is wrapped in an engine scene.
    template <class Layer, class Prepare>
    static eng::Scene* createScreen(Prepare&& prepare) {
        manager(); // the scene bases need the hooks it installs
        auto* layer = eng::make<Layer>();
        prepare(layer);
        layer->onCreate();
        return DummyScene::wrapInScene(layer);
    }
    template <class Layer>
    static eng::Scene* createScreen() {
        return createScreen<Layer>([](Layer*) {});
    }

private:
    SceneManager();
};
