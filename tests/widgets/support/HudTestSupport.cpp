// The headless stage of the HUD and scene tests.
#include "tests/widgets/support/HudTestSupport.h"

#include "tests/support/PlainFrame.h"

#include "app/bridges/BellwickGateway.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureArchive.h"
#include "engine/sdl/TextureCache.h"
#include "scenes/SceneManager.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

char const kGateway[] = "com/trevok/BellwickNative/Gateway";
// A JNI signature: no arguments, returns a string. Handlers are registered under class, method
// name and signature together.
char const kAnswer[] = "()Ljava/lang/String;";

// The fake's methods return strings, so yes and no travel as "1" and "0".
std::string answer(bool yes) {
    return yes ? "1" : "0";
}

} // namespace

StageScene* StageScene::create() {
    SceneManager::manager();
    // Construction and onCreate are separate steps; going through create keeps a layer from being
    // used before its onCreate has run.
    auto* layer = eng::make<StageScene>();
    layer->onCreate();
    return layer;
}

void StageScene::disableAutoSpinIfRequired() {
    ++disableAutoSpinCalls;
    PlayerManager::manager()->setAutoSpinState(false);
}

// The handlers capture this, so the fake must outlive every call made through the bridge. Create
// it in the test body: HudTest::SetUp clears the bridge and would remove the methods of a fake
// made earlier.
FakeAdsHost::FakeAdsHost() {
    using Args = eng::JavaBridge::Args;
    eng::JavaBridge::registerStaticMethod(kGateway, "interstitialIsReady", kAnswer, [this](Args const&) {
        ++interstitialReadyCalls;
        return answer(interstitialReady);
    });
    eng::JavaBridge::registerStaticMethod(kGateway, "interstitialShowAdVerbose", kAnswer, [this](Args const&) {
        ++interstitialShowCalls;
        // Showing is accepted whatever interstitialReady says; a test checks the counters to see
        // whether readiness was asked first.
        return answer(true);
    });
    eng::JavaBridge::registerStaticMethod(kGateway, "rewardedVideoDoAction", "(Ljava/lang/String;)Ljava/lang/String;",
                                          [this](Args const& args) {
                                              std::string const action = args.empty() ? "" : args[0];
                                              if (action == "is-ready") {
                                                  return answer(videoReady);
                                              }
                                              if (action == "play") {
                                                  // The attempt is counted before the answer, so a
                                                  // refused play shows up in videoPlayCalls too.
                                                  ++videoPlayCalls;
                                                  return answer(videoPlayAccepted);
                                              }
                                              return answer(false);
                                          });
}

void HudTest::SetUp() {
    // Missing art is expected here (no asset build); keep the warnings out of the test output.
    eng::setLogSink([](std::string const&) {});
    driver = std::make_unique<eng::HeadlessDriver>(1136, 640);
    ASSERT_TRUE(driver->ok());
    // No game art unless a test asks for it: missing frames are drawn as the placeholder.
    eng::FileUtils::instance().setAssetRoot(::testing::TempDir() + "no-game-assets");
    // Dim holds static state, so values from an earlier test are dropped before it is set up again
    // with the new driver in place.
    Dim::resetForTests();
    Dim::init();
    // The store is replaced first, then the variables are reset for it, and only then is the
    // player initialised, so nothing from the previous test carries over.
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->init();
    GameplayUI::initDefaults(false);
    // Clearing the bridge before the gateway's init makes it start without any host methods.
    eng::JavaBridge::unregisterAll();
    BellwickGateway::gateway()->init();
    SoundsManager::setAudio(&audio);
    SoundsManager::manager()->init();
    // The jackpot value is static and outlives a test; at 0, the next bar takes the player's
    // stored value.
    TopBarNode::setJackpotGlobalValue(0);
}

void HudTest::TearDown() {
    // The driver goes while the audio output is still attached. The output is a member of this
    // fixture, so it must be detached before the fixture is destroyed.
    driver.reset();
    SoundsManager::setAudio(nullptr);
    eng::JavaBridge::unregisterAll();
    UserVarsManager::manager()->resetForNewStore();
    eng::setLogSink(nullptr);
}

void HudTest::runFor(float seconds, float dt) {
    // The half rounds to the nearest whole frame: a quotient slightly below 30 would otherwise be
    // cut to 29. With the default dt, 0.34 s is 20.4 frames and runs as 20.
    int const frames = static_cast<int>(seconds / dt + 0.5f);
    driver->step(frames, dt);
}

StageScene* HudTest::putStageOnScreen() {
    StageScene* layer = StageScene::create();
    runFirstScene(DummyScene::wrapInScene(layer));
    return layer;
}

void HudTest::runFirstScene(eng::Scene* scene) {
    eng::Director::instance().runWithScene(scene);
    // The zero-length frame lets the scene enter without moving any timer, so tests count time
    // from 0.
    driver->step(1, 0);
}

void HudTest::addFrame(std::string const& name, int width, int height) {
    addPlainFrame(name, width, height);
}

eng::Node* HudTest::topLayer() const {
    eng::Scene* scene = eng::Director::instance().runningScene();
    return scene == nullptr || scene->children().empty() ? nullptr : scene->children().front();
}

void HudTest::tapNode(eng::Node* node) {
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(node, nullptr);
    eng::Size const size = node->contentSize();
    // The engine scene sits at the world's origin, unscaled: its points are world points.
    driver->tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    driver->step();
}

RewardNotificationNode* HudTest::shownNotification() const {
    RewardNotificationNode* found = nullptr;
    if (eng::Node* layer = topLayer()) {
        for (eng::Node* child : layer->children()) {
            if (auto* notification = dynamic_cast<RewardNotificationNode*>(child)) {
                // The search doesn't stop at the first match, so with several notifications the
                // last child in the list wins.
                found = notification;
            }
        }
    }
    return found;
}

void HudTest::closeShownNotification() {
    // That is 50 frames. A notification that is gone by then fails the assertion below.
    runFor(2.5f, 0.05f);
    RewardNotificationNode* notification = shownNotification();
    ASSERT_NE(notification, nullptr);
    tapNode(notification->closeButton());
}

long long HudTest::balance() const { return PlayerManager::manager()->getCoinsAmount().amount; }
