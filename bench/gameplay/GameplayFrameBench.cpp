// Cost of one frame of the game screen: the update alone (actions, timers,
// the machine's checks) and the whole frame (update and drawing), while the
// reels spin and while a winning line is presented, at 1136 x 640 on the
// software renderer with the asset build's art. The update should stay well
// under 1 ms and the whole frame within 4 ms. The idle frames (the game screen
// at rest, the main menu with nothing open) are what a player sitting at the
// game costs: they should stay within 4 ms too. The mouse: one motion over the
// game screen (the pointer is asked on motion only), and the idle update with
// the pointer resting on a lit button (the same as without it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/SpriteBatchesManager.h"
#include "app/sounds/SoundsManager.h"
#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/HeadlessDriver.h"
#include "scenes/gameplay/GameplayLaunch.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "state/UserVarsManager.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "tests/support/BuiltArt.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr char kNoWin[] = "147122583436956";
constexpr char kOneLine[] = "111234564578934";

// The game screen on a headless frame, in the built art, with a fresh player.
class GameplayStage {
public:
    explicit GameplayStage(bool menu = false) {
        eng::setLogSink([](std::string const&) {});
        driver = std::make_unique<eng::HeadlessDriver>(1136, 640);
        openBuiltArt(SLOTGAME_ASSET_ROOT);
        for (char const* sheet : GameplayLaunch::kSpriteSheets) {
            artLoaded = SpriteBatchesManager::manager()->loadSpriteBatch(sheet) && artLoaded;
        }
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->init();
        eng::JavaBridge::unregisterAll();
        BellwickGateway::gateway()->init();
        SoundsManager::manager()->init();
        GameClock::setFixed(1700000000);
        srand48(7);
        SpinCycle::initCoreManagers();

        if (menu) { // the sheets above are the loader's, the menu's included
            eng::Director::instance().runWithScene(MainMenuScene::createScene());
            driver->step(120, kFrame); // settled, past the bonus checks
            return;
        }
        eng::Scene* engineScene = GameplayScene::createScene();
        scene = static_cast<GameplayScene*>(engineScene->children().front());
        eng::Director::instance().runWithScene(engineScene);
        driver->step(60, kFrame); // the opening zoom
        machine = scene->objSlotMachine();
    }
    ~GameplayStage() {
        driver.reset();
        UserVarsManager::manager()->resetForNewStore();
        GameClock::setSource(nullptr);
        eng::setLogSink(nullptr);
    }

    // A new spin towards `grid`, with coins enough for it and far from a level-up
    // (whose scene would cover the game screen and pause it).
    void spin(char const* grid) {
        PlayerManager::manager()->setCoinsAmount(UserMoney(10000000));
        PlayerManager::manager()->setLevelExperience(0);
        SpinSequenceManager::manager().setNextVerboseSequence(grid);
        scene->spinActionStart(false);
    }
    void runUntilLineShown() {
        spin(kOneLine);
        for (int i = 0; i < 1200 && machine->getState() != SlotMachineNode::ShowWinRule; ++i) {
            driver->step(1, kFrame);
        }
    }

    std::unique_ptr<eng::HeadlessDriver> driver;
    GameplayScene* scene = nullptr;
    SlotMachineNode* machine = nullptr;
    bool artLoaded = true;
};

// Times one frame per iteration, with its drawing or without; `beforeFrame`
// runs first each time (it pauses the timing for anything it does).
template <class BeforeFrame>
void timeFrames(benchmark::State& state, bool draw, BeforeFrame beforeFrame) {
    eng::Director& director = eng::Director::instance();
    director.setDrawOnDemand(false); // every frame drawn, as in the window
    eng::Renderer* renderer = director.renderer();
    for (auto _ : state) {
        beforeFrame();
        director.setRenderer(draw ? renderer : nullptr);
        director.mainLoop(kFrame);
    }
    director.setRenderer(renderer);
}

// One frame while the reels run; a new spin is started (outside the timing) whenever they stop.
void runDuringSpin(benchmark::State& state, bool draw) {
    GameplayStage stage;
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    stage.spin(kNoWin);
    timeFrames(state, draw, [&] {
        if (stage.machine->getState() != SlotMachineNode::Spinning) {
            state.PauseTiming();
            stage.spin(kNoWin);
            state.ResumeTiming();
        }
    });
}

// One frame while a single winning line is held on screen, its symbols animating.
void runDuringLine(benchmark::State& state, bool draw) {
    GameplayStage stage;
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    stage.runUntilLineShown();
    if (stage.machine->getState() != SlotMachineNode::ShowWinRule) {
        state.SkipWithError("no line was shown");
        return;
    }
    timeFrames(state, draw, [] {});
}

// One frame of the game screen at rest, nothing spinning or shown.
void runIdleGame(benchmark::State& state, bool draw) {
    GameplayStage stage;
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    timeFrames(state, draw, [] {});
}

// One frame of the main menu with nothing open.
void runIdleMenu(benchmark::State& state, bool draw) {
    GameplayStage stage(true);
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    timeFrames(state, draw, [] {});
}

// The screen point (y down) of a node's centre.
eng::Vec2 screenPointOf(eng::Node* node) {
    eng::Size const size = node->contentSize();
    eng::Vec2 const world = node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
    return {world.x, eng::Director::instance().frameSize().height - world.y};
}

eng::Node* spinButtonOf(GameplayScene* scene) {
    auto* bar = dynamic_cast<BottomBarInGameplayNode*>(scene->objBottomBar());
    return bar != nullptr ? bar->objSpinButton() : static_cast<eng::Node*>(scene);
}

// One mouse motion, back and forth between the spin button (it lights up) and the middle of the reels.
void BM_PointerMotionOverGame(benchmark::State& state) {
    GameplayStage stage;
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    eng::Director& director = eng::Director::instance();
    director.setDrawOnDemand(false);
    eng::Vec2 const points[2] = {screenPointOf(spinButtonOf(stage.scene)), {568, 300}};
    size_t i = 0;
    for (auto _ : state) {
        director.handlePointerMoved(points[i++ % 2]);
    }
}

// The idle update with the mouse resting on the lit spin button.
void BM_IdleGameFrameUpdatePointerStill(benchmark::State& state) {
    GameplayStage stage;
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    eng::Director::instance().handlePointerMoved(screenPointOf(spinButtonOf(stage.scene)));
    timeFrames(state, false, [] {});
}

void BM_IdleGameFrameWhole(benchmark::State& state) { runIdleGame(state, true); }
void BM_IdleGameFrameUpdate(benchmark::State& state) { runIdleGame(state, false); }
void BM_IdleMenuFrameUpdate(benchmark::State& state) { runIdleMenu(state, false); }
void BM_IdleMenuFrameWhole(benchmark::State& state) { runIdleMenu(state, true); }

void BM_SpinFrameUpdate(benchmark::State& state) { runDuringSpin(state, false); }
void BM_SpinFrameWhole(benchmark::State& state) { runDuringSpin(state, true); }
void BM_LineFrameUpdate(benchmark::State& state) { runDuringLine(state, false); }
void BM_LineFrameWhole(benchmark::State& state) { runDuringLine(state, true); }

BENCHMARK(BM_IdleGameFrameWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleGameFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleGameFrameUpdatePointerStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerMotionOverGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleMenuFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleMenuFrameWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinFrameUpdate)->Unit(benchmark::kMicrosecond);
// Long enough to cover whole spins, stopping reels included.
BENCHMARK(BM_SpinFrameWhole)->Unit(benchmark::kMicrosecond)->MinTime(4.0);
BENCHMARK(BM_LineFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineFrameWhole)->Unit(benchmark::kMicrosecond);

} // namespace
