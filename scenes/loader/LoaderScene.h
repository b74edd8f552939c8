// The first screen of a run: the splash, then the loading steps.
//
// The splash images are shown in turn (the game ships one, "intro.jpg");
// after the last one the task list runs one task per step while LoaderNode
// shows the percentage, then the splash fades out and the main menu
// replaces the loader. A task is "kind:argument" ("SpriteBatch:gameui0"),
// or a whole word ("Init:Core", "LastAction"); empty tasks are filler steps
// scattered between them, so the progress always moves in at least twenty
// visible steps.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "scenes/framework/DummyScene.h"

class LoaderNode;

namespace eng {
class Sprite;
}

class LoaderScene : public DummyScene {
public:
    static eng::Scene* createScene();

    void onCreate() override;
    void preLoadNextSplash();
    void showNextSplash();
    void buildLoaderTasksAndLaunch();
    void Loader_initializeAndPresentNode(std::vector<std::string> const& tasks, eng::Node* parent,
                                         eng::Vec2 position, int zOrder);
    void Loader_processNextTask();
    void Loader_processManualLogicOnLoad(std::string const& task);
    void Loader_finalize();

    // The game's loading tasks, in order.
    static std::vector<std::string> buildLoaderTasks();
    // `tasks` with empty steps inserted at random places until there are at least kMinimumSteps.
    static std::vector<std::string> withFillerSteps(std::vector<std::string> tasks);

    std::deque<std::string> const& pendingTasks() const { return taskQueue_; }
    LoaderNode* objLoaderNode() const { return loaderNode_; }
    eng::Sprite* objCurrentSplash() const { return currentSplash_; }

    static constexpr int kMinimumSteps = 20;
    static constexpr float kSplashFadeInSeconds = 0.5f;
    static constexpr float kTasksStartDelay = 0.75f;
    static constexpr float kSplashFadeOutSeconds = 0.33f;

private:
    eng::Sprite* currentSplash_ = nullptr;
    eng::Sprite* nextSplash_ = nullptr;
    std::deque<std::string> splashList_;
    std::deque<std::string> taskQueue_;
    LoaderNode* loaderNode_ = nullptr;
};
