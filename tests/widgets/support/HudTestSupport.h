// A headless stage for the HUD and scene tests.
//
// Each test gets a software frame of 1136 x 640 with a stepped clock, the work
// area of that screen, a fresh in-memory settings store and player, no
// advertisement host (unless a test registers fake host methods on the
// bridge) and an audio output that records which effects were played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/JavaBridge.h"
#include "engine/sdl/HeadlessDriver.h"
#include "scenes/framework/DummyScene.h"
#include "tests/support/RecordingSoundsAudio.h"

class RewardNotificationNode;

// A plain scene to put widgets on; it counts auto-spin switch-offs like a gameplay scene would.
class StageScene : public DummyScene {
public:
    static StageScene* create();
    void disableAutoSpinIfRequired() override;
    void useModel(ModelLevel* machine) { model = machine; }
    int disableAutoSpinCalls = 0;
};

// Fake host methods of the ads gateway, registered on the bridge.
class FakeAdsHost {
public:
    FakeAdsHost();
    // Takes every host method off the bridge again, so nothing calls into a gone fake.
    ~FakeAdsHost() { eng::JavaBridge::unregisterAll(); }
    FakeAdsHost(FakeAdsHost const&) = delete;
    FakeAdsHost& operator=(FakeAdsHost const&) = delete;
    bool interstitialReady = false;
    bool videoReady = false;
    bool videoPlayAccepted = true;
    int interstitialShowCalls = 0;
    int interstitialReadyCalls = 0;
    int videoPlayCalls = 0;
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames of `dt` seconds until `seconds` of game time have passed.
    void runFor(float seconds, float dt = 1.0f / 60.0f);
    // A new StageScene as the running scene, entered.
    StageScene* putStageOnScreen();
    // Runs `scene` as the first scene and lets it enter the stage.
    void runFirstScene(eng::Scene* scene);
    // Registers a plain sheet frame of this size (art for layout tests).
    void addFrame(std::string const& name, int width, int height);
    // The layer of the scene on top of the stack, or null.
    eng::Node* topLayer() const;
    // A tap at the centre of a node's content rectangle, then one frame.
    void tapNode(eng::Node* node);
    // The last reward notification on the top scene's layer, or null.
    RewardNotificationNode* shownNotification() const;
    // Waits until the notification's buttons are in and taps its close button.
    void closeShownNotification();
    long long balance() const;

    std::unique_ptr<eng::HeadlessDriver> driver;
    RecordingSoundsAudio audio;
};
