// Fake host, fixed clock and stage lookups of the menu-screen tests.
#include "tests/scenes/menus/MenusTestSupport.h"

#include "core/GameClock.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"

namespace {

// Plays the Java side for the menu tests. install() registers functions on the bridge that record
// each call and answer from the host's public switches, which a test may flip at any moment
// because they are read when the call comes. Dialogs go the other way too: showing one hands out
// an id, and answerAlert reports that id back through the native callback. MenusTest ties this to
// a fixed clock and resets the static state that would otherwise pass from one test to the next.
char const kGateway[] = "com/trevok/BellwickNative/Gateway";
// JNI descriptors: the parameter types stand in brackets, the return type follows, and V means
// void. A method is registered under its name together with this text.
char const kNoneToString[] = "()Ljava/lang/String;";
char const kStringToString[] = "(Ljava/lang/String;)Ljava/lang/String;";
char const kAlertSignature[] =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

// Bridge methods answer with text, so a yes or no travels as "1" or "0".
std::string yes(bool answer) { return answer ? "1" : "0"; }

} // namespace

// The registered functions capture this object, so it must live as long as they can be called; the
// destructor unregisters them.
void FakeMenusHost::install() {
    using eng::JavaBridge;
    using Args = JavaBridge::Args;
    JavaBridge::registerStaticMethod(kGateway, "logAppView", "(Ljava/lang/String;)V", [this](Args const& args) {
        views.push_back(args.empty() ? "" : args[0]);
        return std::string();
    });
    JavaBridge::registerStaticMethod(kGateway, "bannerDoAction", kStringToString, [this](Args const& args) {
        bannerActions.push_back(args.empty() ? "" : args[0]);
        return yes(true);
    });
    // One function serves the plain and the verbose name, so both give the same answer.
    auto ready = [this](Args const&) { return yes(interstitialReady); };
    JavaBridge::registerStaticMethod(kGateway, "interstitialIsReady", kNoneToString, ready);
    JavaBridge::registerStaticMethod(kGateway, "interstitialIsReadyVerbose", kNoneToString, ready);
    auto show = [this](Args const&) {
        // Counts the request whatever interstitialReady says, so a test sees each time the
        // advertisement was asked for.
        ++interstitialShowCalls;
        return yes(true);
    };
    JavaBridge::registerStaticMethod(kGateway, "interstitialShowAd", kNoneToString, show);
    JavaBridge::registerStaticMethod(kGateway, "interstitialShowAdVerbose", kNoneToString, show);
    JavaBridge::registerStaticMethod(kGateway, "interstitialShowAdPartnerVerbose", kNoneToString, [this](Args const&) {
        // Counted before answering, so a request that shows nothing is counted too.
        ++partnerInterstitialCalls;
        return yes(partnerInterstitialShown);
    });
    JavaBridge::registerStaticMethod(kGateway, "interAppExitIsReady", kNoneToString,
                                     [this](Args const&) { return yes(exitAdAllowed); });
    JavaBridge::registerStaticMethod(kGateway, "interAppExitShowAndExit", "()V", [this](Args const&) {
        // Records the call and returns; the process goes on, so the test can check the counter.
        ++exitAdShowCalls;
        return std::string();
    });
    JavaBridge::registerStaticMethod(kGateway, "rewardedVideoDoAction", kStringToString, [this](Args const& args) {
        std::string const action = args.empty() ? "" : args[0];
        // "is-ready" answers with videoReady, "play" succeeds only while a video is ready, and any
        // other action gets "0".
        return yes(action == "is-ready" ? videoReady : action == "play" && videoReady);
    });
    JavaBridge::registerStaticMethod("com/trevok/TrevokLibrary/NativeAlert", "showNativeAlert", kAlertSignature,
                                     [this](Args const& args) {
                                         alerts.push_back(args);
                                         // The id is the count after adding, so the first dialog
                                         // is "alert-1".
                                         return "alert-" + std::to_string(alerts.size());
                                     });
    JavaBridge::registerStaticMethod("com/trevok/TrevokLibrary/Application", "openURL", "(Ljava/lang/String;)V",
                                     [this](Args const& args) {
                                         openedUrls.push_back(args.empty() ? "" : args[0]);
                                         return std::string();
                                     });
}

// Rebuilds the id from the current count, so it answers the newest dialog: with two shown,
// "alert-2". At least one must have been shown, as ids start at 1.
void FakeMenusHost::answerAlert(int code) {
    Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss(("alert-" + std::to_string(alerts.size())).c_str(),
                                                              code);
}

void MenusTest::SetUp() {
    HudTest::SetUp();
    host.install();
    // The clock is fixed before the managers start, so any time they read is kNow.
    GameClock::setFixed(kNow);
    SpinCycle::initCoreManagers();
    // The count is static; without the reset a later test's first menu would count as a repeat and
    // ask for interstitials.
    MainMenuScene::resetCreationCountForTests();
    addFrame("basic/button-std.png", 200, 70);
    addFrame("basic/button-big.png", 220, 250);
}

void MenusTest::TearDown() {
    // The runner captures the fixture, so it goes before the fixture does.
    MainMenuScene::setProcessExitRunner(nullptr);
    HudTest::TearDown();
    // Dropped last, so that HudTest's teardown still runs under the fixed time.
    GameClock::setSource(nullptr);
}
