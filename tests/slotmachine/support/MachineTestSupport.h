// A headless stage for the machine view tests.
//
// Each test gets a software frame of 1136 x 640 with a stepped clock, a fresh
// in-memory store and player, an audio output that records every effect, and
// a small scene that plays the spin cycle the way the gameplay scene does:
// its SpinCycle owns the basic machine's model, its spin operations debit and
// generate through the cycle and start the machine node's reels. Reward
// notifications are not drawn: the stage records what was presented so a
// test can close it with the values it showed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdl/HeadlessDriver.h"
#include "scenes/framework/DummyScene.h"
#include "state/SpinCycle.h"
#include "tests/support/RecordingSoundsAudio.h"
#include "widgets/rewards/RewardParamsStruct.h"

class ModelLevel;
class SlotMachineNode;

// The scene under test: the spin cycle around a real machine node.
class MachineStage : public DummyScene {
public:
    // `beforeMachine` runs after the machine's defaults are set and before the machine node is built.
    static MachineStage* create(int gameplayType, std::function<void()> const& beforeMachine = {});
    void build(int gameplayType, std::function<void()> const& beforeMachine);

    void spinActionStart(bool autoSpin) override;
    void spinActionContinue() override;
    void spinActionDidComplete() override;
    void disableAutoSpinIfRequired() override;
    SlotMachineNode* objSlotMachine() override { return machine; }

    SpinCycle cycle;
    SlotMachineNode* machine = nullptr;
    int spinStarts = 0;
    int continues = 0;
    int didCompletes = 0;
    // The reels' symbols were checked against the model at every completion: false once one differed.
    bool gridMatchedAtEveryStop = true;
    std::vector<std::string> events; // "start", "continue", "complete", "present:<type>"
    // The visible grid (gridText) when each continuation was asked for, and when each step's reels stopped.
    std::vector<std::string> gridsAtContinue;
    std::vector<std::string> heldAtContinue;
    std::vector<std::string> gridsAtComplete;
};

// The visible grid as text, row 0 (bottom) first, "|" between rows.
std::string gridText(ModelLevel* model);
// The held positions of rows 0 to R as text: "F" held, "." free, "|" between rows.
std::string heldText(ModelLevel* model);

class MachineTest : public ::testing::Test {
public:
    // Whether every visible cell of every reel shows the model's symbol, at its resting place.
    static bool reelsShowModel(SlotMachineNode* machine, ModelLevel* model);

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of `dt` seconds until `seconds` of game time have passed.
    void runFor(float seconds, float dt = 1.0f / 60.0f);
    // Runs frames until `done` holds or `seconds` pass; answers whether it held.
    bool runUntil(std::function<bool()> const& done, float seconds, float dt = 1.0f / 60.0f);
    // A stage of this gameplay type as the running scene, entered.
    MachineStage* putStageOnScreen(int gameplayType = 1);
    // Forces the visible grid of the next generation step, row 0 (bottom) first.
    static void forceNextGrid(std::string const& rowsFromBottom);
    // Closes the oldest open notification with the values it showed.
    void closeNotification();
    // Registers a plain sheet frame of this size.
    static void addFrame(std::string const& name, int width, int height);

    std::unique_ptr<eng::HeadlessDriver> driver;
    RecordingSoundsAudio audio;
    MachineStage* stage = nullptr;
    std::vector<RewardParamsStruct> presented;
    size_t closed = 0;
};
