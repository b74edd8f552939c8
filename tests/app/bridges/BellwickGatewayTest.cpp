// The ads and analytics gateway against fake host methods.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/bridges/BellwickGateway.h"
#include "tests/app/bridges/FakeHost.h"

namespace {

const char* const kClass = "com/trevok/BellwickNative/Gateway";
// JNI signatures: kS2S takes one String and returns a String, k2S takes nothing and returns a
// String.
const char* const kS2S = "(Ljava/lang/String;)Ljava/lang/String;";
const char* const k2S = "()Ljava/lang/String;";

// The gateway is shared by all the tests, so init() runs before each one to drop state such as a
// banner callback. Building host_ unregisters every bridge method, so a test starts with a host
// that has none until it registers some.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override { gateway_->init(); }
    FakeHost host_;
    BellwickGateway* gateway_ = BellwickGateway::gateway();
};

// Nothing is registered here, so each call finds no host method and has to fall back to false.
// logAppView returns nothing; for it the test only shows that the call comes back.
TEST_F(GatewayTest, EveryCallAnswersFalseWithoutTheHost) {
    EXPECT_FALSE(gateway_->banner_startRequestsAndShowIt());
    EXPECT_FALSE(gateway_->banner_stopRequestsAndHideIt());
    EXPECT_FALSE(gateway_->interstitial_isReady(false));
    EXPECT_FALSE(gateway_->interstitial_isReady(true));
    EXPECT_FALSE(gateway_->interstitial_showAd(false));
    EXPECT_FALSE(gateway_->interstitial_showAd(true));
    EXPECT_FALSE(gateway_->interstitial_showAd_partnerVerbose());
    EXPECT_FALSE(gateway_->interAppExit_isAllowToShowAds());
    EXPECT_FALSE(gateway_->rewardedVideo_isReady());
    EXPECT_FALSE(gateway_->rewardedVideo_play());
    gateway_->logAppView("Menu");
    EXPECT_FALSE(gateway_->rewardedVideo_isUserSuccessfullyWatchedVideo());
}

// The answer is compared as a whole text with "1". Near misses such as "1 " with a trailing blank,
// "11" and "true" must all read as false, which rules out a prefix match or a number parse. The
// four methods cover both signatures, with and without an argument.
TEST_F(GatewayTest, OnlyTheAnswerOneIsTrue) {
    struct Case {
        const char* answer;
        bool expected;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"", false}, {"true", false}, {"1 ", false}, {"11", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.answer);
        // Registering the same method again replaces the answer of the previous round.
        host_.answer(kClass, "interstitialIsReady", k2S, c.answer);
        host_.answer(kClass, "interstitialShowAdVerbose", k2S, c.answer);
        host_.answer(kClass, "interAppExitIsReady", k2S, c.answer);
        host_.answer(kClass, "bannerDoAction", kS2S, c.answer);
        EXPECT_EQ(gateway_->interstitial_isReady(false), c.expected);
        EXPECT_EQ(gateway_->interstitial_showAd(true), c.expected);
        EXPECT_EQ(gateway_->interAppExit_isAllowToShowAds(), c.expected);
        EXPECT_EQ(gateway_->banner_startRequestsAndShowIt(), c.expected);
    }
}

// Each row names the one bridge call an operation must make. startSession has no host method of
// its own: it arrives as logAppView with "GameStarted". The banner operations share one method and
// differ only in the argument, while the verbose interstitial calls have methods of their own.
TEST_F(GatewayTest, EachOperationCallsItsMethodWithItsArgument) {
    struct Case {
        const char* name;
        std::function<void(BellwickGateway*)> call;
        const char* method;
        const char* signature;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"logAppView", [](BellwickGateway* g) { g->logAppView("PlaySlot"); }, "logAppView", "(Ljava/lang/String;)V",
         {"PlaySlot"}},
        {"startSession", [](BellwickGateway* g) { g->startSession(); }, "logAppView", "(Ljava/lang/String;)V",
         {"GameStarted"}},
        {"banner start", [](BellwickGateway* g) { g->banner_startRequestsAndShowIt(); }, "bannerDoAction", kS2S,
         {"start-requests-and-show"}},
        {"banner stop", [](BellwickGateway* g) { g->banner_stopRequestsAndHideIt(); }, "bannerDoAction", kS2S,
         {"stop-requests-and-hide"}},
        {"interstitial ready", [](BellwickGateway* g) { g->interstitial_isReady(false); }, "interstitialIsReady", k2S, {}},
        {"interstitial ready verbose", [](BellwickGateway* g) { g->interstitial_isReady(true); },
         "interstitialIsReadyVerbose", k2S, {}},
        {"interstitial show", [](BellwickGateway* g) { g->interstitial_showAd(false); }, "interstitialShowAd", k2S, {}},
        {"interstitial show verbose", [](BellwickGateway* g) { g->interstitial_showAd(true); },
         "interstitialShowAdVerbose", k2S, {}},
        {"partner", [](BellwickGateway* g) { g->interstitial_showAd_partnerVerbose(); },
         "interstitialShowAdPartnerVerbose", k2S, {}},
        {"video ready", [](BellwickGateway* g) { g->rewardedVideo_isReady(); }, "rewardedVideoDoAction", kS2S,
         {"is-ready"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each row starts with an empty call list and no registrations, so a call
        // to any method other than the expected one would not be recorded and the count would
        // fail.
        FakeHost host;
        host.answer(kClass, c.method, c.signature, "1");
        c.call(gateway_);
        // An assertion that stops the test, because the next lines index calls[0].
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].method, c.method);
        EXPECT_EQ(host.calls[0].args, c.args);
    }
}

// rewardedVideo_play() first asks "is-ready" and sends "play" only when the answer is exactly "1".
// So "1" gives two calls and true, while "yes" gives one call and false.
TEST_F(GatewayTest, PlayIsSentOnlyAfterIsReadyAnswersOne) {
    for (const char* ready : {"1", "0", "", "yes"}) {
        SCOPED_TRACE(ready);
        FakeHost host;
        std::string readyAnswer = ready;
        host.answerWith(kClass, "rewardedVideoDoAction", kS2S, [readyAnswer](eng::JavaBridge::Args const& args) {
            // "play" is always answered with "1", so a false result can only come from the
            // readiness answer.
            return args.at(0) == "is-ready" ? readyAnswer : std::string("1");
        });
        bool played = gateway_->rewardedVideo_play();
        bool shouldPlay = readyAnswer == "1";
        EXPECT_EQ(played, shouldPlay);
        ASSERT_EQ(host.calls.size(), shouldPlay ? 2u : 1u);
        EXPECT_EQ(host.calls[0].args.at(0), "is-ready");
        if (shouldPlay) {
            EXPECT_EQ(host.calls[1].args.at(0), "play");
        }
    }
}

// The poll consumes the completion: the first question gets true and clears it, so the second gets
// false and one video cannot be rewarded twice.
TEST_F(GatewayTest, WatchedVideoIsReportedOnce) {
    Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
    EXPECT_TRUE(gateway_->rewardedVideo_isUserSuccessfullyWatchedVideo());
    EXPECT_FALSE(gateway_->rewardedVideo_isUserSuccessfullyWatchedVideo());
}

// Both notices arrive before anyone polls, and the later failure withdraws the completion.
TEST_F(GatewayTest, FailureBeforeThePollCancelsTheCompletion) {
    Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
    Java_com_trevok_BellwickNative_AdRewardedVideo_didFailedRewardedVideo();
    EXPECT_FALSE(gateway_->rewardedVideo_isUserSuccessfullyWatchedVideo());
}

// Notices are delivered as they come and are not queued, so the one sent before the callback was
// set never appears in events.
TEST_F(GatewayTest, BannerNoticesReachTheCallbackWhenSet) {
    Java_com_trevok_BellwickNative_AdBanner_notifyBannerDidLoaded();  // no callback: dropped
    std::vector<std::string> events;
    gateway_->banner_setEventsCallback([&](std::string const& e) { events.push_back(e); });
    Java_com_trevok_BellwickNative_AdBanner_notifyBannerDidLoaded();
    Java_com_trevok_BellwickNative_AdBanner_notifyBannerFailedToLoad();
    EXPECT_EQ(events, (std::vector<std::string>{"didLoaded", "didFailedToLoad"}));
    // init() drops the callback, so the count stays at 2 after another notice. The callback refers
    // to the local events list, which the shared gateway must not keep past the end of this test.
    gateway_->init();
    Java_com_trevok_BellwickNative_AdBanner_notifyBannerDidLoaded();
    EXPECT_EQ(events.size(), 2u);
}

// Asks through RulesContext instead of the gateway. The answer changes with the host registration,
// which shows that the rules reach the same bridge method.
TEST_F(GatewayTest, IsTheRulesAdsSource) {
    EXPECT_FALSE(RulesContext::ads().rewardedVideo_isReady());
    host_.answer(kClass, "rewardedVideoDoAction", kS2S, "1");
    EXPECT_TRUE(RulesContext::ads().rewardedVideo_isReady());
}

// Readiness has to follow each change of the registrations, so neither a found method nor a failed
// lookup may be remembered past such a change. The steps go through missing, added, replaced, all
// removed, added again and replaced by an empty function.
TEST_F(GatewayTest, RewardedVideoReadinessFollowsTheRegistrations) {
    EXPECT_FALSE(gateway_->rewardedVideo_isReady());
    EXPECT_FALSE(gateway_->rewardedVideo_isReady()) << "asked again while the host lacks it";
    host_.answer(kClass, "rewardedVideoDoAction", kS2S, "1");
    EXPECT_TRUE(gateway_->rewardedVideo_isReady());
    host_.answer(kClass, "rewardedVideoDoAction", kS2S, "0");
    EXPECT_FALSE(gateway_->rewardedVideo_isReady());
    eng::JavaBridge::unregisterAll();
    EXPECT_FALSE(gateway_->rewardedVideo_isReady());
    host_.answer(kClass, "rewardedVideoDoAction", kS2S, "1");
    EXPECT_TRUE(gateway_->rewardedVideo_isReady());
    eng::JavaBridge::registerStaticMethod(kClass, "rewardedVideoDoAction", kS2S, nullptr);
    EXPECT_FALSE(gateway_->rewardedVideo_isReady()) << "an empty method cannot be called";
}

using GatewayDeathTest = GatewayTest;

// EXPECT_EXIT runs the block in a child process and checks its exit status. interAppExitIsReady is
// not registered, so no exit ad is allowed and the gateway ends the process itself with 0. A call
// to the registered show method would end it with 7 and fail the test. GoogleTest runs suites
// whose names end in DeathTest before the others.
TEST_F(GatewayDeathTest, ExitWithoutAnExitAdEndsWithStatusZero) {
    EXPECT_EXIT(
        {
            eng::JavaBridge::registerStaticMethod(kClass, "interAppExitShowAndExit", "()V", [](auto const&) {
                std::_Exit(7);  // must not be reached
                // Gives the lambda its std::string return type.
                return std::string();
            });
            BellwickGateway::gateway()->interAppExit_showAdsAndExit();
        },
        ::testing::ExitedWithCode(0), "");
}

// With an exit ad ready the gateway asks, shows the ad and returns. That the test gets as far as
// its checks already proves the process was not ended here.
TEST_F(GatewayTest, ExitWithAnExitAdLeavesTheEndingToTheHost) {
    host_.answer(kClass, "interAppExitIsReady", k2S, "1");
    host_.answer(kClass, "interAppExitShowAndExit", "()V", "");
    gateway_->interAppExit_showAdsAndExit();
    ASSERT_EQ(host_.calls.size(), 2u);
    EXPECT_EQ(host_.calls[1].method, "interAppExitShowAndExit");
}

} // namespace
