// The delegate on a headless engine: start-up, the host's lifecycle calls, and
// the platform's dialog and rewarded video end to end through the game's
// bridges and exported native functions.
#include <gtest/gtest.h>

#include <string>

#include "app/bridges/BellwickGateway.h"
#include "app/bridges/NativeAlert.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/Dim.h"
#include "engine/base/Director.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/base/SettingsStoreMemory.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/HeadlessDriver.h"
#include "platform/DesktopPlatform.h"
#include "platform/OverlayScreens.h"
#include "state/UserVarsManager.h"

namespace {

// Counts the commits the game asks for.
class CountingStore : public eng::MemorySettingsStore {
public:
    // The engine takes ownership of the store, so the count lives outside it. The integer must
    // outlive the store, which holds because TearDown replaces the store while the fixture still
    // exists.
    explicit CountingStore(int* flushes) : flushes_(flushes) {}
    void flush() override { ++*flushes_; }

private:
    int* flushes_;
};

// Launches a real delegate with simulated ads on a 960 x 640 headless driver. Two hooks stand in
// for the game: an empty first scene and a counter for jackpot saves. Tests then move time with
// the driver and read the results from the overlay, the answers list and the counters.
class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        eng::setLogSink([](std::string const&) {});
        // The store goes in before the launch, so the commits made during start-up are counted as
        // well. Tests that check the count must therefore compare it with an earlier reading.
        eng::setSettingsStore(std::make_unique<CountingStore>(&flushes));
        UserVarsManager::manager()->resetForNewStore();
        driver = std::make_unique<eng::HeadlessDriver>(960, 640);
        ASSERT_TRUE(driver->ok());

        StartupOptions options;
        options.ads = platform::AdsMode::Simulated;
        options.seed = 3;
        AppDelegateHooks hooks;
        hooks.runFirstScene = [] { eng::Director::instance().runWithScene(eng::Scene::create()); };
        hooks.saveJackpot = [this] { ++jackpotSaves; };
        app = std::make_unique<AppDelegate>(options, hooks);
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        driver->step();
    }
    void TearDown() override {
        // The delegate is closed while the driver still exists, and the bridge's registrations and
        // the store go only after both are destroyed. The closing test has already made this call
        // itself, so it has to tolerate being made twice.
        app->applicationWillTerminate();
        app.reset();
        driver.reset();
        eng::JavaBridge::unregisterAll();
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        eng::setLogSink({});
    }

    // Turns seconds into whole frames at 60 a second. Adding 0.5 before the cast rounds to the
    // nearest frame instead of cutting down: 2.3 seconds gives 138.5, which becomes 138 frames.
    void stepSeconds(float seconds) { driver->step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Shows the exit question through the game's own bridge and records the answer.
    void askToLeave() {
        // The empty third text leaves a dialog with two buttons, so index 0 is "No" and index 1 is
        // "YES". They answer with -1 and 1, next to the tag 1001.
        trevok::NativeAlert::showWithCallback("Zizoz Avid!", "Try the Wheel of Fortune!", "No", "YES", "", 1001,
                                              [this](int tag, int button) { answers.emplace_back(tag, button); });
        driver->step();
    }

    std::unique_ptr<eng::HeadlessDriver> driver;
    std::unique_ptr<AppDelegate> app;
    int flushes = 0;
    int jackpotSaves = 0;
    // Pairs of dialog tag and button code in the order they arrived, so a test can also see a
    // missing or a doubled answer.
    std::vector<std::pair<int, int>> answers;
};

TEST_F(AppDelegateTest, StartUpFixesTheWorkAreaAndTheFrameInterval) {
    EXPECT_EQ(Dim::getWorkareaSize(), eng::Size(960, 640));
    EXPECT_DOUBLE_EQ(eng::Director::instance().animationInterval(), 1.0 / 60.0);
    EXPECT_NE(eng::Director::instance().runningScene(), nullptr);
    EXPECT_NE(eng::Director::instance().notificationNode(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundSavesTheJackpotAndStopsTheLoopUntilTheForeground) {
    uint64_t frames = eng::Director::instance().frameCount();
    app->applicationDidEnterBackground();
    EXPECT_EQ(jackpotSaves, 1);
    driver->step(10);
    // The driver still steps ten times, but the director counts no frame while the game is in the
    // background. After the return, ten steps count as exactly ten frames, so no missed ones are
    // made up.
    EXPECT_EQ(eng::Director::instance().frameCount(), frames);
    app->applicationWillEnterForeground();
    EXPECT_EQ(jackpotSaves, 1);
    driver->step(10);
    EXPECT_EQ(eng::Director::instance().frameCount(), frames + 10);
}

TEST_F(AppDelegateTest, ClosingSavesTheJackpotAndCommitsTheStore) {
    // Start-up may already have committed the store, so only growth beyond this reading shows that
    // closing commits.
    int before = flushes;
    app->applicationWillTerminate();
    EXPECT_EQ(jackpotSaves, 1);
    EXPECT_GT(flushes, before);
    // The overlay is gone once the delegate has terminated, so it must not be used after that
    // call.
    EXPECT_EQ(app->overlay(), nullptr);
}

struct KeyAnswer {
    eng::KeyCode key;
    int button;
};

TEST_F(AppDelegateTest, DialogKeysAnswerThroughTheGamesCallback) {
    // Escape dismisses the exit dialog: button type 0, which the menu answers by staying.
    for (KeyAnswer c : {KeyAnswer{eng::KeyCode::Enter, 1}, KeyAnswer{eng::KeyCode::Back, 0}}) {
        answers.clear();
        askToLeave();
        ASSERT_TRUE(app->overlay()->isAlertShown());
        driver->pressKey(c.key);
        EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1001, c.button}}));
        EXPECT_FALSE(app->overlay()->isAlertShown());
    }
}

// A key that went down before the dialog came in (on the screen below it, or on a dialog a click
// answered meanwhile) answers nothing when it is let go; a press and release on the dialog does.
TEST_F(AppDelegateTest, OnlyAKeyThatWentDownOnTheDialogAnswersIt) {
    // Keys are sent to the director directly here because press and release must be separated,
    // with a dialog opening between them. The driver's pressKey does both at once.
    eng::Director& director = eng::Director::instance();
    for (eng::KeyCode const key : {eng::KeyCode::Enter, eng::KeyCode::Back}) {
        for (bool const onAnEarlierDialog : {false, true}) {
            SCOPED_TRACE(std::string(key == eng::KeyCode::Enter ? "Enter" : "Escape") +
                         (onAnEarlierDialog ? " down on a dialog a click answered" : " down below the dialog"));
            answers.clear();
            if (onAnEarlierDialog) {
                askToLeave();
                director.handleKeyPressed(key);
                // The click closes the first dialog while the key is still held down. Its answer
                // is then cleared, so the later checks count only what the second dialog receives.
                driver->tap(app->overlay()->alertButtonCentre(0));
                ASSERT_EQ(answers.size(), 1u);
                answers.clear();
            } else {
                director.handleKeyPressed(key);
            }
            askToLeave();
            // The second dialog sees this release without having seen the press, so it must stay
            // open and answer nothing.
            director.handleKeyReleased(key);
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(app->overlay()->isAlertShown());
            driver->pressKey(key);
            EXPECT_EQ(answers.size(), 1u);
            EXPECT_FALSE(app->overlay()->isAlertShown());
        }
    }
}

TEST_F(AppDelegateTest, DialogButtonClicksAnswerWithTheirCodes) {
    trevok::NativeAlert::showWithCallback("Title", "Message", "No", "YES", "Later", 7,
                                          [this](int tag, int button) { answers.emplace_back(tag, button); });
    driver->step();
    // Left to right: cancel, other, confirm.
    std::vector<eng::Vec2> centres;
    // The centres are read while the dialog is up, since an answer closes it. The middle one is
    // "Later", which answers 0, between -1 for cancel and 1 for confirm.
    for (size_t i = 0; i < 3; ++i) {
        centres.push_back(app->overlay()->alertButtonCentre(i));
    }
    driver->tap(centres[1]);
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{7, 0}}));

    answers.clear();
    askToLeave();
    driver->tap(app->overlay()->alertButtonCentre(0));
    askToLeave();
    driver->tap(app->overlay()->alertButtonCentre(1));
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1001, -1}, {1001, 1}}));
}

TEST_F(AppDelegateTest, DialogSwallowsInputMeantForTheSceneAndMissesDoNothing) {
    int sceneTouches = 0;
    auto* listener = eng::TouchListener::create();
    listener->onBegan = [&sceneTouches](eng::Touch const&) {
        ++sceneTouches;
        return true;
    };
    // The listeners sit on the running scene below the overlay, so any count above zero while the
    // dialog is open means that input leaked through.
    eng::Director::instance().runningScene()->addTouchListener(listener);
    int sceneKeys = 0;
    auto* keys = eng::KeyListener::create();
    keys->onPressed = [&sceneKeys](eng::KeyCode) { ++sceneKeys; };
    keys->onReleased = [&sceneKeys](eng::KeyCode) { ++sceneKeys; };
    eng::Director::instance().runningScene()->addKeyListener(keys);
    askToLeave();
    // This point lies outside the buttons, and Left is not an answering key, so the dialog stays
    // open while still keeping both from the scene.
    driver->tap({5, 5});
    driver->pressKey(eng::KeyCode::Left);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(app->overlay()->isAlertShown());
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_EQ(answers.size(), 1u);
    // Back has closed the dialog by now, yet neither its press nor its release may have reached
    // the scene.
    EXPECT_EQ(sceneTouches, 0);
    EXPECT_EQ(sceneKeys, 0);
    // The same tap and key repeated without a dialog prove that the listeners work, so the zeros
    // above mean something. One pressKey counts as two, a press and a release.
    driver->tap({5, 5});
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_EQ(sceneTouches, 1);
    EXPECT_EQ(sceneKeys, 2);
}

TEST_F(AppDelegateTest, WatchedVideoIsReportedOnceThroughTheGateway) {
    BellwickGateway* gateway = BellwickGateway::gateway();
    gateway->rewardedVideo_isUserSuccessfullyWatchedVideo(); // start from a clear flag
    // No video is ready this early, so the request is refused. The extra 0.2 seconds in the next
    // step, 12 frames, puts the clock clearly past the moment of readiness.
    EXPECT_FALSE(gateway->rewardedVideo_play());
    stepSeconds(platform::AdsSimulatorTiming{}.firstVideoReadyAfter + 0.2f);
    ASSERT_TRUE(gateway->rewardedVideo_isReady());
    ASSERT_TRUE(gateway->rewardedVideo_play());
    EXPECT_TRUE(app->overlay()->isAdScreenShown());
    stepSeconds(1.0f);
    EXPECT_FALSE(gateway->rewardedVideo_isUserSuccessfullyWatchedVideo());
    // One second has already run, so this step carries the clock a full second beyond the end of
    // the video.
    stepSeconds(platform::AdsSimulatorTiming{}.videoLength);
    EXPECT_FALSE(app->overlay()->isAdScreenShown());
    EXPECT_TRUE(gateway->rewardedVideo_isUserSuccessfullyWatchedVideo());
    // Reading the flag clears it, so a second read answers false and one video cannot be paid for
    // twice.
    EXPECT_FALSE(gateway->rewardedVideo_isUserSuccessfullyWatchedVideo());
}

TEST_F(AppDelegateTest, SkippedVideoPaysNothing) {
    BellwickGateway* gateway = BellwickGateway::gateway();
    gateway->rewardedVideo_isUserSuccessfullyWatchedVideo();
    stepSeconds(platform::AdsSimulatorTiming{}.firstVideoReadyAfter + 0.2f);
    ASSERT_TRUE(gateway->rewardedVideo_play());
    stepSeconds(1.0f);
    driver->tap(app->overlay()->adButtonCentre());
    EXPECT_FALSE(app->overlay()->isAdScreenShown());
    // Runs on for the whole length of the video after the skip, so a completion that was still
    // pending would show up in the check below.
    stepSeconds(platform::AdsSimulatorTiming{}.videoLength);
    EXPECT_FALSE(gateway->rewardedVideo_isUserSuccessfullyWatchedVideo());
}

TEST_F(AppDelegateTest, InterstitialClosesWithItsButtonOnlyAfterTheCountdown) {
    BellwickGateway* gateway = BellwickGateway::gateway();
    stepSeconds(platform::AdsSimulatorTiming{}.firstInterstitialReadyAfter + 0.2f);
    ASSERT_TRUE(gateway->interstitial_showAd(true));
    eng::Vec2 close = app->overlay()->adButtonCentre();
    // The first tap comes before the countdown has ended and must change nothing. The same point
    // closes the ad later, which shows that only the time made the difference.
    driver->tap(close);
    EXPECT_TRUE(app->overlay()->isAdScreenShown());
    stepSeconds(platform::AdsSimulatorTiming{}.interstitialCloseAfter);
    driver->tap(close);
    EXPECT_FALSE(app->overlay()->isAdScreenShown());
}

TEST_F(AppDelegateTest, HouseAdsAreTheGamesPostersInTurnWithTheirCountdown) {
    // The asset root belongs to an object shared by the whole process, so the old value is kept
    // and put back at the end. Dim::init() is then repeated to bring the search paths in line with
    // it.
    std::string const oldRoot = eng::FileUtils::instance().assetRoot();
    eng::FileUtils::instance().setAssetRoot(SLOTGAME_ASSET_ROOT);
    Dim::init(); // the game's search paths under the root
    platform::AdsSimulator& ads = platform::desktopPlatform()->ads();
    std::vector<std::string> shown;
    // Three rounds are needed to see both posters and the return to the first one.
    for (int i = 0; i < 3; ++i) {
        // Waits out the minimum gap between two ads unless one is ready already. The loop below
        // then adds ten seconds at a time, so the test does not depend on how long loading takes.
        stepSeconds(ads.isInterstitialReady() ? 0.0f : platform::kInterstitialMinGap + 0.2f);
        while (!ads.isInterstitialReady()) {
            stepSeconds(10.0f);
        }
        ASSERT_TRUE(BellwickGateway::gateway()->interstitial_showAd(true));
        shown.push_back(app->overlay()->shownHouseAd());
        EXPECT_EQ(app->overlay()->adButtonText(), "Close in 3");
        // After 1.2 seconds 1.8 of the three are left, and the button shows 2. The next step
        // brings the total to 3.1 seconds, past the end of the countdown.
        stepSeconds(1.2f);
        EXPECT_EQ(app->overlay()->adButtonText(), "Close in 2");
        stepSeconds(1.9f);
        EXPECT_EQ(app->overlay()->adButtonText(), "CLOSE");
        driver->tap(app->overlay()->adButtonCentre());
        ASSERT_FALSE(app->overlay()->isAdScreenShown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"house-ad-wheel.jpg", "house-ad-daily.jpg", "house-ad-wheel.jpg"}));
    eng::FileUtils::instance().setAssetRoot(oldRoot);
    Dim::init();
}

TEST_F(AppDelegateTest, AdOpenedOverTheDialogTakesTheKeysUntilItCloses) {
    stepSeconds(platform::AdsSimulatorTiming{}.firstVideoReadyAfter + 0.2f);
    askToLeave();
    ASSERT_TRUE(BellwickGateway::gateway()->rewardedVideo_play());
    // The ad opened last and gets the key first. The dialog must not take the same press as its
    // own answer, so Back closes one layer only.
    driver->pressKey(eng::KeyCode::Back); // skips the video, the dialog stays
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(app->overlay()->isAdScreenShown());
    EXPECT_TRUE(app->overlay()->isAlertShown());
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(answers, (std::vector<std::pair<int, int>>{{1001, 1}}));
}

TEST_F(AppDelegateTest, ToastShowsForAboutTwoAndAHalfSeconds) {
    eng::Node* root = app->overlay()->root();
    size_t before = root->children().size();
    eng::JavaBridge::callStaticMethod(platform::kApplicationClass, "showMessage", "(Ljava/lang/String;)V",
                                      {"Hello"});
    EXPECT_EQ(root->children().size(), before + 1);
    // The two steps bracket the limit: the toast is still there after 2.3 seconds and gone after
    // 2.7. It shows up as one extra child of the overlay's root.
    stepSeconds(2.3f);
    EXPECT_EQ(root->children().size(), before + 1);
    stepSeconds(0.4f);
    EXPECT_EQ(root->children().size(), before);
}

} // namespace
