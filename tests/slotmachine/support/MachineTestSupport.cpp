// The headless stage of the machine view tests.
#include "tests/slotmachine/support/MachineTestSupport.h"

#include "tests/support/PlainFrame.h"

#include "app/bridges/BellwickGateway.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureArchive.h"
#include "engine/sdl/TextureCache.h"
#include "scenes/framework/SceneHooks.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"

// Creation takes two steps, so that build works on a finished object. The optional beforeMachine
// callback is passed through to it.
MachineStage* MachineStage::create(int gameplayType, std::function<void()> const& beforeMachine) {
    auto* layer = eng::make<MachineStage>();
    layer->build(gameplayType, beforeMachine);
    return layer;
}

// The order matters: the gameplay comes first because it provides the model, then the gameplay
// type and beforeMachine adjust that model, and only then is the machine initialised from it. A
// change made in beforeMachine is therefore in place when the reels are built.
void MachineStage::build(int gameplayType, std::function<void()> const& beforeMachine) {
    onCreate();
    cycle.setFillsLinesToShow(true);
    cycle.createGameplay();
    model = cycle.model();
    if (gameplayType != 1) {
        // The continued machines: the basic machine's symbols and rules with another way of playing on.
        model->logic_gameplayType = gameplayType;
        if (gameplayType == 3) {
            // These two settings are global and outlast the stage. SetUp calls
            // GameplayUI::initDefaults before the next test builds its own.
            GameplayUI::I().spinStartStyle = 3;
            GameplayUI::I().reelLengthMode = 3;
        }
    }
    if (beforeMachine) {
        beforeMachine();
    }
    machine = SlotMachineNode::create();
    machine->setSpinCycle(&cycle);
    machine->initialize(this);
    machine->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    machine->setPosition(Dim::getWorkareaSize().width * 0.5f, Dim::getWorkareaSize().height * 0.5f);
    addChild(machine, 2000);
}

// The old win is closed before the cycle replaces the result it was drawn from. If the cycle
// refuses the spin, nothing is counted and the reels stay still, so spinStarts counts real spins
// only.
void MachineStage::spinActionStart(bool autoSpin) {
    machine->closeLastSpinAnimationIfRequired();
    if (cycle.spinActionStart(autoSpin) != SpinCycle::Start::Spun) {
        return;
    }
    ++spinStarts;
    events.push_back("start");
    machine->startSpinAnimation();
}

// Writes the bottom row first with a bar between rows, for example "23456|11123|45678". Without
// the bars this is the order forceNextGrid takes.
std::string gridText(ModelLevel* model) {
    std::string text;
    for (int r = 0; r < model->logic_slotRowsCount; ++r) {
        text += r > 0 ? "|" : "";
        for (int c = 0; c < model->logic_slotColsCount; ++c) {
            text += model->getSymbolIdAtPosition(c, r, false);
        }
    }
    return text;
}

std::string heldText(ModelLevel* model) {
    std::string text;
    // Goes one row beyond the visible ones, since symbols can be held there too. Three rows give
    // four groups.
    for (int r = 0; r <= model->logic_slotRowsCount; ++r) {
        text += r > 0 ? "|" : "";
        for (int c = 0; c < model->logic_slotColsCount; ++c) {
            text += model->isFixedSymbolState(c, r) ? "F" : ".";
        }
    }
    return text;
}

void MachineStage::spinActionContinue() {
    ++continues;
    events.push_back("continue");
    // Both snapshots are taken before the cycle continues, because that call fills the grid again.
    // The emptied cells still show as "-" here.
    gridsAtContinue.push_back(gridText(model));
    heldAtContinue.push_back(heldText(model));
    cycle.spinActionContinue();
    machine->startSpinAnimation();
}

void MachineStage::spinActionDidComplete() {
    ++didCompletes;
    events.push_back("complete");
    gridsAtComplete.push_back(gridText(model));
    // Compared before the cycle goes on, while the model still holds the grid the reels stopped
    // at. One mismatch keeps the flag false for the rest of the test.
    gridMatchedAtEveryStop = gridMatchedAtEveryStop && MachineTest::reelsShowModel(machine, model);
    cycle.spinActionDidComplete();
}

void MachineStage::disableAutoSpinIfRequired() { cycle.disableAutoSpinIfRequired(); }

void MachineTest::SetUp() {
    // No asset build here: missing art is expected, keep its warnings out of the output.
    eng::setLogSink([](std::string const&) {});
    // The driver comes before everything that needs the engine, and the audio recorder is set
    // before the sounds manager starts. Everything here is global state, so it is set up anew for
    // each test.
    driver = std::make_unique<eng::HeadlessDriver>(1136, 640);
    ASSERT_TRUE(driver->ok());
    Dim::resetForTests();
    Dim::init();
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->init();
    SpinCycle::initCoreManagers();
    GameplayUI::initDefaults(false);
    eng::JavaBridge::unregisterAll();
    BellwickGateway::gateway()->init();
    SoundsManager::setAudio(&audio);
    SoundsManager::manager()->init();
    SpinSequenceManager::manager().init();
    SpinSequenceManager::resetFreeSpinAwards();
    // Past the first free spins of the process, so spins are drawn normally.
    SpinSequenceManager::manager().fixUserDiWinFreeSpins();
    // Stands in for the notification window. It records the request, stops auto-spin and leaves
    // the announcement open until closeNotification is called.
    SceneHooks::setNotificationPresenter([this](GameEventsProtocol*, RewardParamsStruct const& params, int) {
        presented.push_back(params);
        if (stage != nullptr) {
            stage->events.push_back("present:" + std::to_string(params.rewardType));
            stage->disableAutoSpinIfRequired();
        }
    });
}

void MachineTest::TearDown() {
    // The pointer does not own the stage. It is cleared first because the presenter is still
    // installed while the driver goes, and it skips a null stage.
    stage = nullptr;
    driver.reset();
    SceneHooks::setNotificationPresenter(nullptr);
    SoundsManager::setAudio(nullptr);
    eng::JavaBridge::unregisterAll();
    UserVarsManager::manager()->resetForNewStore();
    eng::setLogSink(nullptr);
}

void MachineTest::runFor(float seconds, float dt) {
    // Adding a half rounds to the nearest frame. A quotient of 53.9999 gives 54 frames, where
    // plain truncation would lose one.
    int const frames = static_cast<int>(seconds / dt + 0.5f);
    driver->step(frames, dt);
}

// Asks before each step, so a condition that already holds costs no frame, and asks once more
// after the last step. The limit is simulated time.
bool MachineTest::runUntil(std::function<bool()> const& done, float seconds, float dt) {
    for (float t = 0; t < seconds; t += dt) {
        if (done()) {
            return true;
        }
        driver->step(1, dt);
    }
    return done();
}

MachineStage* MachineTest::putStageOnScreen(int gameplayType) {
    stage = MachineStage::create(gameplayType);
    eng::Director::instance().runWithScene(DummyScene::wrapInScene(stage));
    // A step of zero length lets the director take over the scene without moving any animation on.
    driver->step(1, 0);
    return stage;
}

void MachineTest::forceNextGrid(std::string const& rowsFromBottom) {
    SpinSequenceManager::manager().setNextVerboseSequence(rowsFromBottom);
}

bool MachineTest::reelsShowModel(SlotMachineNode* machine, ModelLevel* model) {
    for (int c = 0; c < model->logic_slotColsCount; ++c) {
        SlotMachineLineNode* reel = machine->objReel(c);
        if (reel == nullptr) {
            return false;
        }
        for (int r = 0; r < model->logic_slotRowsCount; ++r) {
            std::string const id = model->getSymbolIdAtPosition(c, r, false);
            SlotMachineIconNode* cell = reel->getSlotIconAtRowIndex(r);
            // An empty place in the model must have no cell on the reel; a leftover icon counts as
            // a mismatch just as a missing one does.
            if (id == model->logic_symbolAny || id.empty()) {
                if (cell != nullptr) {
                    return false;
                }
                continue;
            }
            // The position has to match exactly, so a reel that is still moving does not pass even
            // with the right symbols.
            if (cell == nullptr || cell->getSymbolId() != id ||
                cell->position() != SlotMachineLineNode::getIconPosition(model, c, r, true)) {
                return false;
            }
        }
    }
    return true;
}

void MachineTest::closeNotification() {
    ASSERT_LT(closed, presented.size()) << "no notification is open";
    // The entry is copied and the counter moved on before the callback runs. The callback may lead
    // to another announcement, and adding that to the vector could invalidate a reference into it.
    RewardParamsStruct const params = presented[closed++];
    RewardResultStruct result;
    result.coins = params.coins;
    result.times = params.times;
    result.number = params.number;
    if (params.closeCallback) {
        params.closeCallback(nullptr, result);
    }
}

void MachineTest::addFrame(std::string const& name, int width, int height) {
    addPlainFrame(name, width, height);
}
