// Loader: splash sequence, task list with fillers, task dispatch and the hand-over to the menu.
#include "scenes/loader/LoaderScene.h"

#include <algorithm>

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/GraphicsExt.h"
#include "app/graphics/SpriteBatchesManager.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/Helper.h"
#include "core/ModelBuilder_BasicGame.h"
#include "engine/base/Actions.h"
#include "engine/base/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/Sprite.h"
#include "scenes/SceneManager.h"
#include "scenes/history/HistoryScene.h"
#include "scenes/loader/LoaderNode.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/settings/SettingsToggles.h"
#include "scenes/statistics/StatisticsScene.h"
#include "state/PlaySettings.h"
#include "state/SpinCycle.h"

namespace {

constexpr char kSplashImage[] = "intro.jpg";
// Between two splash images: fade in, hold, preload the next, hold, fade out.
constexpr float kSplashStepFade = 0.33f;
// Used twice, on either side of the preload, so a splash stays fully visible for at least a
// second.
constexpr float kSplashStepHold = 0.5f;

} // namespace

eng::Scene* LoaderScene::createScene() { return SceneManager::createScreen<LoaderScene>(); }

void LoaderScene::onCreate() {
    DummyScene::onCreate();
    splashList_ = {kSplashImage};
    // Preloading comes first because showNextSplash() only takes over the image already waiting in
    // nextSplash_. With a single image in the list, that call goes straight on to the loading
    // tasks.
    preLoadNextSplash();
    showNextSplash();
}

void LoaderScene::preLoadNextSplash() {
    if (splashList_.empty()) {
        return;
    }
    // The name stays at the front of the list; showNextSplash() removes it when the image takes
    // its turn.
    nextSplash_ = GraphicsExt::createSpriteFromImageFile(splashList_.front());
    if (nextSplash_ != nullptr) {
        nextSplash_->setOpacity(0);
        addChild(nextSplash_);
    }
}

void LoaderScene::showNextSplash() {
    if (currentSplash_ != nullptr) {
        currentSplash_->removeFromParent();
        currentSplash_ = nullptr;
    }
    // Drops the name of the image now taking its turn, so an empty list below means that this is
    // the last one.
    if (!splashList_.empty()) {
        splashList_.pop_front();
    }
    currentSplash_ = nextSplash_;
    nextSplash_ = nullptr;

    if (currentSplash_ != nullptr) {
        eng::Size const area = Dim::getWorkareaSize();
        eng::Size const size = currentSplash_->contentSize();
        if (size.width > 0 && size.height > 0) {
            // The larger ratio covers the whole area and lets the rest overhang: a 500 x 500 image
            // in a 1000 x 500 area is scaled by 2, not 1. The check above keeps an empty image
            // from dividing by zero.
            currentSplash_->setScale(std::max(area.width / size.width, area.height / size.height));
        }
        currentSplash_->setPosition(Dim::getSpriteCenter(this));
    }

    if (splashList_.empty()) {
        if (currentSplash_ != nullptr) {
            currentSplash_->runAction(eng::FadeTo::create(kSplashFadeInSeconds, 255));
        }
        // The delay runs on the scene and not on the splash, so loading starts even when the image
        // is missing. The last splash stays up behind the progress text until Loader_finalize().
        runAction(eng::Sequence::create(eng::DelayTime::create(kTasksStartDelay),
                                        eng::Callback::create([this] { buildLoaderTasksAndLaunch(); })));
        return;
    }
    // A missing splash image still takes its turn on screen, as a pause.
    eng::Node* holder = currentSplash_ != nullptr ? static_cast<eng::Node*>(currentSplash_) : this;
    holder->runAction(eng::Sequence::create(
        eng::FadeTo::create(kSplashStepFade, 255), eng::DelayTime::create(kSplashStepHold),
        eng::Callback::create([this] { preLoadNextSplash(); }), eng::DelayTime::create(kSplashStepHold),
        eng::FadeTo::create(kSplashStepFade, 0), eng::Callback::create([this] { showNextSplash(); })));
}

// A task is "kind:argument" or a plain name. The order matters: "Init:Core" stands before the
// other work and "LastAction" after it.
std::vector<std::string> LoaderScene::buildLoaderTasks() {
    std::vector<std::string> tasks{"Init:Core", "SoundsFX:*", "SpriteBatch:gameui0", "SpriteBatch:cards0",
                                   "SpriteBatch:cards1"};
    for (int i = 0; i < ModelBuilder_BasicGame::getGameplaySpritesCount(); ++i) {
        tasks.push_back("SpriteBatch:gameplay" + std::to_string(i));
    }
    tasks.push_back("LastAction");
    return tasks;
}

// Pads a short list with empty steps at random places, which only move the percentage on. The real
// tasks keep their order, and a list already at kMinimumSteps comes back unchanged.
std::vector<std::string> LoaderScene::withFillerSteps(std::vector<std::string> tasks) {
    while (static_cast<int>(tasks.size()) < kMinimumSteps) {
        int const at = trevok::Helper::getRandInt(0, static_cast<int>(tasks.size()));
        tasks.insert(tasks.begin() + at, std::string());
    }
    return tasks;
}

void LoaderScene::buildLoaderTasksAndLaunch() {
    eng::Size const area = Dim::getWorkareaSize();
    Loader_initializeAndPresentNode(buildLoaderTasks(), this, eng::Vec2(area.width * 0.5f, area.height * 0.08f), 0);
}

void LoaderScene::Loader_initializeAndPresentNode(std::vector<std::string> const& tasks, eng::Node* parent,
                                                  eng::Vec2 position, int zOrder) {
    std::vector<std::string> const steps = withFillerSteps(tasks);
    taskQueue_.assign(steps.begin(), steps.end());
    // The count includes the fillers, so the text reaches 100% just as the last step is done.
    loaderNode_ = LoaderNode::create(static_cast<int>(taskQueue_.size()));
    loaderNode_->setPosition(position);
    parent->addChild(loaderNode_, zOrder);
    // The first task waits until the text has faded in.
    loaderNode_->showWithAnimation([this] { Loader_processNextTask(); });
}

// Runs one step per call and has LoaderNode call it again after the step delay. The call that
// finds the queue empty comes one delay after the last task, so 100% is seen before the fade.
void LoaderScene::Loader_processNextTask() {
    if (loaderNode_ == nullptr) {
        return;
    }
    if (taskQueue_.empty()) {
        LoaderNode* node = loaderNode_;
        // Cleared before the fade starts, so a further call stops at the check above; the node
        // removes itself when the fade ends.
        loaderNode_ = nullptr;
        node->hideWithAnimationAndDrop([this] { Loader_finalize(); });
        return;
    }
    // Copied, because pop_front() destroys the string in the queue.
    std::string const task = taskQueue_.front();
    taskQueue_.pop_front();
    if (!task.empty()) {
        std::string::size_type const colon = task.find(':');
        // Without a colon the whole task becomes the kind, so "LastAction" falls to the last
        // branch, as "Init:Core" does with its kind "Init"; that branch gets the full task text.
        std::string const kind = task.substr(0, colon);
        std::string const argument = colon == std::string::npos ? std::string() : task.substr(colon + 1);
        if (kind == "SpriteBatch") {
            SpriteBatchesManager::manager()->loadSpriteBatch(argument);
        } else if (kind == "SoundsFX") {
            SoundsManager::manager();
            SoundsManager::preload();
        } else {
            Loader_processManualLogicOnLoad(task);
        }
    }
    // The percentage moves only after the work is done. The next step starts from an action and
    // not from a direct call, so a long list does not deepen the stack.
    loaderNode_->incIterationIndex([this] { Loader_processNextTask(); });
}

void LoaderScene::Loader_processManualLogicOnLoad(std::string const& task) {
    if (task == "Init:Core") {
        BellwickGateway::gateway()->startSession();
        // Daily goals, the short-time timeout of the menu bar's slot and the experience curve.
        SpinCycle::initCoreManagers();
        HistoryScene::installMainMenuEntry(); // the menu's HISTORY page
        SettingsScene::installMainMenuEntry();
        // The toggles hold functions and not values, so a row can ask for the current state each
        // time it needs it.
        SettingsToggles::add({"turbo", "TURBO SPIN", 10, [] { return PlaySettings::turbo(); },
                              [] { PlaySettings::toggleTurbo(); }});
        SettingsToggles::add({"fullscreen", "FULL SCREEN (F11)", 20,
                              [] {
                                  // Asked for on each call instead of being captured; with no
                                  // application the row reads as off.
                                  eng::Application* app = eng::Application::instance();
                                  return app != nullptr && app->isFullScreen();
                              },
                              [] {
                                  if (eng::Application* app = eng::Application::instance()) {
                                      app->toggleFullScreen(); // refused headless: the row stays OFF
                                  }
                              }});
        StatisticsScene::installMainMenuEntry();
    } else if (task == "LastAction") {
        BellwickGateway::gateway()->banner_startRequestsAndShowIt();
    } else {
        // An unknown task is only logged; the loader still counts the step and goes on.
        eng::log("WARNING! LOADER: Require define LoaderScene::Loader_processManualLogicOnLoad() method for taskId[%s]",
                 task.c_str());
    }
}

// Called at the end of the progress text's fade. The menu opens after kSplashFadeOutSeconds either
// way: as a plain wait when there is no splash, otherwise behind the splash's fade.
void LoaderScene::Loader_finalize() {
    auto openMenu = eng::Callback::create([] { SceneManager::manager()->runSceneMainMenu(); });
    if (currentSplash_ == nullptr) {
        runAction(eng::Sequence::create(eng::DelayTime::create(kSplashFadeOutSeconds), openMenu));
        return;
    }
    currentSplash_->runAction(eng::Sequence::create(eng::FadeTo::create(kSplashFadeOutSeconds, 0), openMenu));
}
