// The host's methods as the game's bridges call them through the seam.
#include <gtest/gtest.h>

#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "platform/DesktopPlatform.h"

namespace {

using eng::JavaBridge;
using namespace platform;

// Drives the desktop host through JavaBridge by class, method name and signature, then checks both
// the answers and the side effects. install() registers a platform whose callbacks write into the
// fixture, and RecordingScreens takes the place of drawn screens, so a call can be followed from
// the bridge to a spawned command, a toast, an alert or an exit. Advertisement state is moved on
// by hand with ads().update(), so nothing here waits for real time. The last tests resolve stored
// settings and map alert buttons without registering a platform.
constexpr char kS2V[] = "(Ljava/lang/String;)V";
constexpr char kS2S[] = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr char k2S[] = "()Ljava/lang/String;";
// Five strings go in (title, message and three button titles) and one comes back, the identifier
// of the alert.
constexpr char kAlertSig[] =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

class RecordingScreens : public PlatformScreens {
public:
    void showToast(std::string const& text) override { toasts.push_back(text); }
    // Nothing is answered here: the callback is kept, and the test plays the player by calling
    // alertAnswer with a button code. A second alert overwrites these fields, so they describe the
    // latest one.
    void showAlert(std::string const& title, std::string const& message, AlertChoices const& choices,
                   std::function<void(int)> answer) override {
        alertTitle = title;
        alertMessage = message;
        alertButtons = choices.buttons();
        alertAnswer = std::move(answer);
    }
    // Reads the screen at the moment of the call, so the list is a history and not the current
    // state.
    void adScreenChanged(AdsSimulator& ads) override { adScreens.push_back(ads.screen()); }

    std::vector<std::string> toasts;
    std::string alertTitle, alertMessage;
    std::vector<AlertButton> alertButtons;
    std::function<void(int)> alertAnswer;
    std::vector<AdsSimulator::Screen> adScreens;
};

class DesktopPlatformTest : public testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        eng::setLogSink([this](std::string const& line) { logLines.push_back(line); });
        // A null store drops what earlier tests have stored; the tests of default modes and gaps
        // depend on starting without values.
        eng::setSettingsStore(nullptr);
    }
    void TearDown() override {
        // The callbacks given in install() capture this fixture, and the platform was handed the
        // address of screens, so the handlers must go before those members do.
        JavaBridge::unregisterAll();
        eng::setLogSink({});
    }

    // Returns the platform itself so that a test can reach its simulator and its timings. The
    // spawner reports success after recording, so an accepted link leaves a command and no failure
    // toast.
    DesktopPlatform& install(AdsMode mode = AdsMode::Simulated) {
        DesktopPlatformOptions options;
        options.ads = mode;
        options.spawner = [this](std::vector<std::string> const& argv) {
            spawned.push_back(argv);
            return true;
        };
        options.rewardedVideoEnded = [this](bool watched) { videoNotices.push_back(watched); };
        options.alertDismissed = [this](std::string const& id, int code) { dismissals.emplace_back(id, code); };
        options.exitApplication = [this] { ++exits; };
        return registerDesktopPlatform(options, &screens);
    }

    // A call without a result turns into "<missing>", so it can't be mistaken for the "0" of a
    // refusal or the empty string that a void method gives.
    static std::string gateway(std::string const& method, std::string const& signature,
                               JavaBridge::Args const& args = {}) {
        return JavaBridge::callStaticMethod(kGatewayClass, method, signature, args).value_or("<missing>");
    }

    RecordingScreens screens;
    std::vector<std::vector<std::string>> spawned;
    std::vector<bool> videoNotices;
    std::vector<std::pair<std::string, int>> dismissals;
    std::vector<std::string> logLines;
    // Counting replaces the real exit, which would end the test process.
    int exits = 0;
};

TEST_F(DesktopPlatformTest, OpenUrlStartsTheBrowserOnlyForWebAddresses) {
    install();
    JavaBridge::callStaticMethod(kApplicationClass, "openURL", kS2V, {"https://example.org/x"});
    JavaBridge::callStaticMethod(kApplicationClass, "openURL", kS2V, {"file:///etc/shadow"});
    // An assertion, because the next line indexes the vector and must not run when it is empty.
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", "https://example.org/x"}));
    EXPECT_EQ(screens.toasts, (std::vector<std::string>{kLinkFailedToast})) << "the refused address is told";
}

TEST_F(DesktopPlatformTest, ALinkWithNoBrowserToOpenItShowsAToast) {
    install();
    DesktopPlatformOptions options;
    options.spawner = [](std::vector<std::string> const&) { return false; }; // no xdg-open, no browser
    // Registering again puts the failing spawner in place of the one from install(); with the
    // first still in use the start would succeed and no toast would appear.
    registerDesktopPlatform(options, &screens);
    JavaBridge::callStaticMethod(kApplicationClass, "openURL", kS2V, {"https://example.org/x"});
    EXPECT_EQ(screens.toasts, (std::vector<std::string>{kLinkFailedToast}));
    // An empty address is dropped quietly, unlike the refused file address in the test above,
    // which does get a toast.
    JavaBridge::callStaticMethod(kApplicationClass, "openURL", kS2V, {""});
    EXPECT_EQ(screens.toasts.size(), 1u) << "an empty address is no link at all";
}

TEST_F(DesktopPlatformTest, IdentityComesFromTheBuildAndDeviceFactsFromTheSystem) {
    install();
    EXPECT_EQ(JavaBridge::callStaticMethod(kApplicationClass, "getApplicationBundleId", k2S), buildApplicationId());
    EXPECT_EQ(JavaBridge::callStaticMethod(kApplicationClass, "getApplicationVersion", k2S),
              buildApplicationVersion());
    // Without this check two empty strings would satisfy the comparison of identifiers above.
    EXPECT_FALSE(buildApplicationId().empty());
    std::string id = JavaBridge::callStaticMethod(kDeviceClass, "getDeviceAttrByKey", kS2S, {"DeviceId"}).value();
    // The textual form of a UUID has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(id.size(), 36u);
    // An unknown key still gets an answer, the empty string, which differs from a call that has no
    // result.
    EXPECT_EQ(JavaBridge::callStaticMethod(kDeviceClass, "getDeviceAttrByKey", kS2S, {"IMEI"}), "");
}

TEST_F(DesktopPlatformTest, ShowMessageMakesAToast) {
    install();
    JavaBridge::callStaticMethod(kApplicationClass, "showMessage", kS2V, {"Saved!"});
    EXPECT_EQ(screens.toasts, std::vector<std::string>{"Saved!"});
}

TEST_F(DesktopPlatformTest, AlertShowsTheGivenButtonsAndReportsTheAnswerUnderItsId) {
    install();
    // The button titles come in the order cancel, confirm, other. The last is empty here, so two
    // buttons are expected instead of three.
    std::string id = JavaBridge::callStaticMethod(kNativeAlertClass, "showNativeAlert", kAlertSig,
                                                  {"Zizoz Avid!", "Try the Wheel of Fortune!", "No", "YES", ""})
                         .value();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(screens.alertTitle, "Zizoz Avid!");
    EXPECT_EQ(screens.alertMessage, "Try the Wheel of Fortune!");
    ASSERT_EQ(screens.alertButtons.size(), 2u);
    EXPECT_EQ(screens.alertButtons[0].title, "No");
    EXPECT_EQ(screens.alertButtons[0].code, kAlertCodeCancel);
    EXPECT_EQ(screens.alertButtons[1].title, "YES");
    EXPECT_EQ(screens.alertButtons[1].code, kAlertCodeConfirm);
    // Calling the kept callback carries the code back together with the identifier that
    // showNativeAlert returned, which is how the game can match an answer to its alert.
    screens.alertAnswer(kAlertCodeConfirm);
    ASSERT_EQ(dismissals.size(), 1u);
    EXPECT_EQ(dismissals[0], std::make_pair(id, kAlertCodeConfirm));

    std::string second =
        JavaBridge::callStaticMethod(kNativeAlertClass, "showNativeAlert", kAlertSig, {"t", "m", "OK", "", ""})
            .value();
    EXPECT_NE(second, id);
}

TEST_F(DesktopPlatformTest, RewardedVideoPlaysOnlyWhenReadyAndReportsItsEnd) {
    DesktopPlatform& platform = install();
    EXPECT_EQ(gateway("rewardedVideoDoAction", kS2S, {"is-ready"}), "0");
    // A play request before the video is ready must be refused without a screen change; the
    // history checked below holds the later, accepted one alone.
    EXPECT_EQ(gateway("rewardedVideoDoAction", kS2S, {"play"}), "0");
    // The extra 0.01 steps clearly past the limit, so the result does not hang on a float
    // comparison at the exact value.
    platform.ads().update(platform.options().adsTiming.firstVideoReadyAfter + 0.01f);
    EXPECT_EQ(gateway("rewardedVideoDoAction", kS2S, {"is-ready"}), "1");
    EXPECT_EQ(gateway("rewardedVideoDoAction", kS2S, {"play"}), "1");
    EXPECT_EQ(screens.adScreens, std::vector<AdsSimulator::Screen>{AdsSimulator::Screen::RewardedVideo});
    platform.ads().update(platform.options().adsTiming.videoLength + 0.01f);
    // Running the video to its full length reports true, meaning that it was watched.
    EXPECT_EQ(videoNotices, std::vector<bool>{true});
    EXPECT_EQ(gateway("rewardedVideoDoAction", kS2S, {"rewind"}), "0");
}

TEST_F(DesktopPlatformTest, InterstitialAndPartnerAnswers) {
    DesktopPlatform& platform = install();
    EXPECT_EQ(gateway("interstitialIsReady", k2S), "0");
    platform.ads().update(platform.options().adsTiming.firstInterstitialReadyAfter + 0.01f);
    EXPECT_EQ(gateway("interstitialIsReady", k2S), "1");
    EXPECT_EQ(gateway("interstitialIsReadyVerbose", k2S), "1");
    // The partner variant answers "0" even while an interstitial is ready. It is asked before the
    // next call, which puts the advertisement on screen.
    EXPECT_EQ(gateway("interstitialShowAdPartnerVerbose", k2S), "0");
    EXPECT_EQ(gateway("interstitialShowAdVerbose", k2S), "1");
    EXPECT_EQ(gateway("interstitialShowAd", k2S), "0"); // one is on screen already
    EXPECT_EQ(platform.ads().screen(), AdsSimulator::Screen::Interstitial);
}

TEST_F(DesktopPlatformTest, ExitAdEndsTheApplicationWhenClosed) {
    DesktopPlatform& platform = install();
    EXPECT_EQ(gateway("interAppExitIsReady", k2S), "1");
    EXPECT_EQ(gateway("interAppExitShowAndExit", "()V"), "");
    // Showing the exit advertisement does not end the application yet; the exit is tied to the
    // close further down.
    EXPECT_EQ(exits, 0);
    platform.ads().update(platform.options().adsTiming.interstitialCloseAfter + 0.01f);
    // The close is accepted once interstitialCloseAfter has passed, so the update above has to
    // come first.
    ASSERT_TRUE(platform.ads().closeInterstitial());
    EXPECT_EQ(exits, 1);
}

TEST_F(DesktopPlatformTest, AdsOffAnswersNoAdvertisementEverywhere) {
    DesktopPlatform& platform = install(AdsMode::Off);
    // The long step shows that Off is more than a delay before the first advertisement.
    platform.ads().update(100.0f);
    for (auto const& [method, signature, args] :
         std::vector<std::tuple<std::string, std::string, JavaBridge::Args>>{
             {"interstitialIsReady", k2S, {}},
             {"interstitialIsReadyVerbose", k2S, {}},
             {"interstitialShowAd", k2S, {}},
             {"interstitialShowAdVerbose", k2S, {}},
             {"interstitialShowAdPartnerVerbose", k2S, {}},
             {"interAppExitIsReady", k2S, {}},
             {"bannerDoAction", kS2S, {"start-requests-and-show"}},
             {"rewardedVideoDoAction", kS2S, {"is-ready"}},
             {"rewardedVideoDoAction", kS2S, {"play"}}}) {
        EXPECT_EQ(gateway(method, signature, args), "0") << method;
    }
    EXPECT_TRUE(screens.adScreens.empty());
    // With no advertisement to wait for, the exit follows at once instead of after a close.
    gateway("interAppExitShowAndExit", "()V");
    EXPECT_EQ(exits, 1);
}

TEST_F(DesktopPlatformTest, AppViewsGoToTheLog) {
    install();
    // Drops whatever the registration logged, so that the count below belongs to the one call.
    logLines.clear();
    gateway("logAppView", kS2V, {"Menu"});
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("Menu"), std::string::npos);
}

TEST_F(DesktopPlatformTest, AdsModeFollowsTheCommandLineThenTheSetting) {
    EXPECT_EQ(resolveAdsMode(std::nullopt), AdsMode::Simulated);
    eng::settingsStore().setStringForKey(kAdsModeKey, "off");
    EXPECT_EQ(resolveAdsMode(std::nullopt), AdsMode::Off);
    // The store still says "off" here, so this shows that an explicit mode wins over the stored
    // one.
    EXPECT_EQ(resolveAdsMode(AdsMode::Simulated), AdsMode::Simulated);
    // A word that is not a known mode counts as no setting and gives the default again.
    eng::settingsStore().setStringForKey(kAdsModeKey, "loud");
    EXPECT_EQ(resolveAdsMode(std::nullopt), AdsMode::Simulated);
}

TEST_F(DesktopPlatformTest, TheInterstitialCapComesFromTheSettingAndNeverFallsBelowTheMinimumGap) {
    EXPECT_EQ(resolveInterstitialEvery(), kDefaultInterstitialEvery);
    struct Case {
        int stored;
        float expected;
    };
    // Numbers from the minimum gap upwards are used as stored, and smaller ones are raised to it:
    // 60 stays 60, while 59, 0 and -5 all give kInterstitialMinGap.
    for (Case c : {Case{300, 300.0f}, Case{60, 60.0f}, Case{59, kInterstitialMinGap}, Case{0, kInterstitialMinGap},
                   Case{-5, kInterstitialMinGap}}) {
        eng::settingsStore().setIntegerForKey(kAdsInterstitialEveryKey, c.stored);
        EXPECT_EQ(resolveInterstitialEvery(), c.expected) << c.stored;
    }
}

TEST(AlertChoicesTest, KeysAndButtonsMapToTheHostCodes) {
    AlertChoices full("No", "YES", "Later");
    ASSERT_EQ(full.buttons().size(), 3u);
    // Buttons stand in the order cancel, other, confirm, although the constructor takes the other
    // title last: "Later" is the third argument but button 1.
    EXPECT_EQ(full.codeOfButton(0), kAlertCodeCancel);
    EXPECT_EQ(full.codeOfButton(1), kAlertCodeOther);
    EXPECT_EQ(full.codeOfButton(2), kAlertCodeConfirm);
    // An index past the last button gives no code at all, not a default one.
    EXPECT_FALSE(full.codeOfButton(3).has_value());
    EXPECT_EQ(full.enterCode(), kAlertCodeConfirm);
    EXPECT_EQ(full.escapeCode(), kAlertCodeDismissed) << "Escape dismisses: it is none of the buttons";

    AlertChoices cancelOnly("OK", "", "");
    ASSERT_EQ(cancelOnly.buttons().size(), 1u);
    // Without a confirm title Enter falls back to the cancel button, while Escape keeps its own
    // code.
    EXPECT_EQ(cancelOnly.enterCode(), kAlertCodeCancel);
    EXPECT_EQ(cancelOnly.escapeCode(), kAlertCodeDismissed);
}

} // namespace
