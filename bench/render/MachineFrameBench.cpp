// Cost of one frame of the slot machine over a full-screen background at
// 1136 x 640 on SDL's software renderer, in the asset build's art: the update
// alone and the update with the drawing, at rest, mid-spin and while a
// winning line is shown.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/bridges/BellwickGateway.h"
#include "app/graphics/SpriteBatchesManager.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameClock.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/HeadlessDriver.h"
#include "scenes/framework/DummyScene.h"
#include "scenes/framework/SceneHooks.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "state/UserVarsManager.h"
#include "tests/support/BuiltArt.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The grids are handed to the sequence manager just before a spin, so that what is measured does
// not hang on a random outcome.
constexpr char kNoWin[] = "147122583436956";
constexpr char kOneLine[] = "111234564578934";

// The machine and a background, playing the spin cycle as the gameplay scene does.
class MachineScene : public DummyScene {
public:
    // The order matters: the cycle creates its gameplay before its model is read, and the machine
    // is given the cycle before it is initialised. Must run once before any other method here,
    // since they use the machine.
    void build() {
        onCreate();
        createBackground(this, 0, "back-gameplay.jpg", eng::Size(0, 0));
        cycle.setFillsLinesToShow(true);
        cycle.createGameplay();
        model = cycle.model();
        machine = SlotMachineNode::create();
        machine->setSpinCycle(&cycle);
        machine->initialize(this);
        machine->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        machine->setPosition(Dim::getWorkareaSize().width * 0.5f, Dim::getWorkareaSize().height * 0.5f);
        addChild(machine, 2000);
    }
    // The reels are set going only when the cycle answers Spun; with any other answer the last
    // animation has been closed and nothing new starts.
    void spinActionStart(bool autoSpin) override {
        machine->closeLastSpinAnimationIfRequired();
        if (cycle.spinActionStart(autoSpin) == SpinCycle::Start::Spun) {
            machine->startSpinAnimation();
        }
    }
    // Unlike spinActionStart(), this has no result to check, so the animation starts every time.
    void spinActionContinue() override {
        cycle.spinActionContinue();
        machine->startSpinAnimation();
    }
    void spinActionDidComplete() override { cycle.spinActionDidComplete(); }
    void disableAutoSpinIfRequired() override { cycle.disableAutoSpinIfRequired(); }
    SlotMachineNode* objSlotMachine() override { return machine; }

    // Held by value because the machine keeps working with its address: the cycle lives exactly as
    // long as the scene.
    SpinCycle cycle;
    SlotMachineNode* machine = nullptr;
};

class Stage {
public:
    // Sets up process-wide managers in dependency order. The settings store is replaced before the
    // player state is reset and initialised, so a run does not start from a saved player, and the
    // clock and random seed are fixed before the scene is built, so runs can be repeated.
    Stage() {
        eng::setLogSink([](std::string const&) {});
        driver = std::make_unique<eng::HeadlessDriver>(1136, 640);
        openBuiltArt(SLOTGAME_ASSET_ROOT);
        for (char const* sheet : {"gameui0", "gameplay0"}) {
            // The load stands to the left of the &&, so one failed sheet does not stop the next
            // from being tried, and a single failure leaves the flag false for good.
            artLoaded = SpriteBatchesManager::manager()->loadSpriteBatch(sheet) && artLoaded;
        }
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->init();
        SpinCycle::initCoreManagers();
        GameplayUI::initDefaults(false);
        eng::JavaBridge::unregisterAll();
        BellwickGateway::gateway()->init();
        SoundsManager::manager()->init();
        SpinSequenceManager::manager().init();
        SpinSequenceManager::manager().fixUserDiWinFreeSpins();
        // An empty presenter: notifications raised during a spin put nothing over the machine
        // being timed.
        SceneHooks::setNotificationPresenter([](GameEventsProtocol*, RewardParamsStruct const&, int) {});
        GameClock::setFixed(1700000000);
        srand48(7);
        scene = eng::make<MachineScene>();
        scene->build();
        eng::Director::instance().runWithScene(DummyScene::wrapInScene(scene));
        driver->step(30, kFrame);
    }
    // Undoes the global hooks, clock and player state, since the next benchmark builds its own
    // stage in the same process. The driver goes first, while those hooks are still in place.
    ~Stage() {
        driver.reset();
        SceneHooks::setNotificationPresenter(nullptr);
        eng::JavaBridge::unregisterAll();
        UserVarsManager::manager()->resetForNewStore();
        GameClock::setSource(nullptr);
        eng::setLogSink(nullptr);
    }

    // The balance is put back to 10,000,000 before each spin, so a long run cannot use up the
    // coins. The grid has to be set before the spin starts.
    void spin(char const* grid) {
        PlayerManager::manager()->setCoinsAmount(UserMoney(10000000));
        SpinSequenceManager::manager().setNextVerboseSequence(grid);
        scene->spinActionStart(false);
    }
    // Waits at most 1200 frames, 20 seconds of game time, for the line to appear. The state is
    // read again after the 18 extra frames because the machine may have moved on by then.
    bool showLine() {
        spin(kOneLine);
        for (int i = 0; i < 1200 && scene->machine->getState() != SlotMachineNode::ShowWinRule; ++i) {
            driver->step(1, kFrame);
        }
        driver->step(18, kFrame); // the line's pieces are all on screen
        return scene->machine->getState() == SlotMachineNode::ShowWinRule;
    }

    std::unique_ptr<eng::HeadlessDriver> driver;
    MachineScene* scene = nullptr;
    bool artLoaded = true;
};

enum class Moment { Rest, Spin, Line };

// The library may call a benchmark several times while it settles the iteration count, and each
// call builds a new stage, all of it outside the timed loop.
void runFrames(benchmark::State& state, Moment moment, bool draw) {
    Stage stage;
    if (!stage.artLoaded) {
        state.SkipWithError("the asset build is missing");
        return;
    }
    // showLine() runs only for Moment::Line, as the && stops at the first test for the others.
    if (moment == Moment::Line && !stage.showLine()) {
        state.SkipWithError("no line was shown");
        return;
    }
    if (moment == Moment::Spin) stage.spin(kNoWin);
    eng::Director& director = eng::Director::instance();
    director.setDrawOnDemand(false); // every frame drawn, as in the window
    eng::Renderer* renderer = director.renderer();
    // With no renderer set, mainLoop() does the update alone. The pointer is kept so that it can
    // be put back afterwards.
    director.setRenderer(draw ? renderer : nullptr);
    SDL_Renderer* sdl = stage.driver->renderer().sdl();
    for (auto _ : state) {
        // A new spin begins as soon as the machine leaves Spinning, so showing the result does not
        // enter the spin figures.
        if (moment == Moment::Spin && stage.scene->machine->getState() != SlotMachineNode::Spinning) {
            state.PauseTiming();
            stage.spin(kNoWin);
            state.ResumeTiming();
        }
        director.mainLoop(kFrame);
        if (draw) SDL_RenderFlush(sdl); // the frame's draws have happened
    }
    // Put back before the stage, a local of this function, is destroyed.
    director.setRenderer(renderer);
}

void BM_RestUpdate(benchmark::State& state) { runFrames(state, Moment::Rest, false); }
void BM_RestFrame(benchmark::State& state) { runFrames(state, Moment::Rest, true); }
void BM_SpinUpdate(benchmark::State& state) { runFrames(state, Moment::Spin, false); }
void BM_SpinFrame(benchmark::State& state) { runFrames(state, Moment::Spin, true); }
void BM_LineUpdate(benchmark::State& state) { runFrames(state, Moment::Line, false); }
void BM_LineFrame(benchmark::State& state) { runFrames(state, Moment::Line, true); }

BENCHMARK(BM_RestUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpinFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineFrame)->Unit(benchmark::kMicrosecond);

} // namespace
