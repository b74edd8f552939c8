// The pretend ad network on a stepped clock.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "platform/AdsSimulator.h"

namespace {

using platform::AdsMode;
using platform::AdsSimulator;

// Drives the simulator by hand: tests move its clock with step(), and its three events are
// recorded in the fields below for the checks. Log messages are dropped while a test runs, and the
// sink is reset afterwards. Most waits are written in terms of timing's fields, with a small
// margin on either side.
class AdsSimulatorTest : public testing::Test {
protected:
    void SetUp() override { eng::setLogSink([](std::string const&) {}); }
    void TearDown() override { eng::setLogSink({}); }

    // Builds the simulator from timing as it stands now, so a test that needs another value has to
    // set it first. The callbacks hold this, so the simulator must not outlive the fixture.
    AdsSimulator make(AdsMode mode = AdsMode::Simulated) {
        AdsSimulator::Events events;
        events.rewardedVideoEnded = [this](bool watched) { videoEnds.push_back(watched); };
        events.screenChanged = [this] { ++screenChanges; };
        events.exitAdClosed = [this] { ++exits; };
        return AdsSimulator(mode, timing, events);
    }

    // Moves the clock in frame-sized steps, as the scheduler does.
    static void step(AdsSimulator& ads, float seconds) {
        // The 1e-4 keeps rounding errors in t from adding a frame. Time is otherwise rounded up to
        // whole frames: 0.1 s gives 6 updates, 0.11 s gives 7.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            ads.update(1.0f / 60.0f);
        }
    }

    platform::AdsSimulatorTiming timing{};
    std::vector<bool> videoEnds;
    int screenChanges = 0;
    int exits = 0;
};

TEST_F(AdsSimulatorTest, VideoBecomesReadyAfterTheFirstDelay) {
    auto ads = make();
    EXPECT_FALSE(ads.isRewardedVideoReady());
    EXPECT_FALSE(ads.playRewardedVideo());
    step(ads, timing.firstVideoReadyAfter - 0.1f);
    EXPECT_FALSE(ads.isRewardedVideoReady());
    // The clock goes from 0.1 s before the delay to 0.1 s after it, so the change must fall
    // between the two checks.
    step(ads, 0.2f);
    EXPECT_TRUE(ads.isRewardedVideoReady());
}

TEST_F(AdsSimulatorTest, VideoWatchedToTheEndReportsSuccessOnceAndClosesItsScreen) {
    auto ads = make();
    step(ads, timing.firstVideoReadyAfter + 0.1f);
    ASSERT_TRUE(ads.playRewardedVideo());
    EXPECT_EQ(ads.screen(), AdsSimulator::Screen::RewardedVideo);
    EXPECT_FALSE(ads.isRewardedVideoReady());
    EXPECT_FALSE(ads.isInterstitialReady());
    step(ads, timing.videoLength / 2);
    EXPECT_NEAR(ads.rewardedVideoProgress(), 0.5f, 0.02f);
    EXPECT_TRUE(videoEnds.empty());
    step(ads, timing.videoLength / 2 + 0.1f);
    EXPECT_EQ(videoEnds, std::vector<bool>{true});
    EXPECT_EQ(ads.screen(), AdsSimulator::Screen::None);
    // One change for the screen opening and one for it closing.
    EXPECT_EQ(screenChanges, 2);
    // Further time after the end must not report the same video again.
    step(ads, 1.0f);
    EXPECT_EQ(videoEnds.size(), 1u);
}

TEST_F(AdsSimulatorTest, SkippedVideoReportsFailureAndTheNextOneWaitsItsDelay) {
    auto ads = make();
    step(ads, timing.firstVideoReadyAfter + 0.1f);
    ASSERT_TRUE(ads.playRewardedVideo());
    step(ads, 1.0f);
    ads.skipRewardedVideo();
    EXPECT_EQ(videoEnds, std::vector<bool>{false});
    EXPECT_EQ(ads.screen(), AdsSimulator::Screen::None);
    // The wait runs from the skip: 0.2 s before its end there is no video, and 0.2 s after it
    // there is.
    step(ads, timing.videoReadyAfterLast - 0.2f);
    EXPECT_FALSE(ads.isRewardedVideoReady());
    step(ads, 0.4f);
    EXPECT_TRUE(ads.isRewardedVideoReady());
    ads.skipRewardedVideo(); // nothing playing: no second report
    EXPECT_EQ(videoEnds.size(), 1u);
}

TEST_F(AdsSimulatorTest, InterstitialClosesOnlyAfterItsCountdown) {
    auto ads = make();
    step(ads, timing.firstInterstitialReadyAfter + 0.1f);
    ASSERT_TRUE(ads.showInterstitial());
    EXPECT_EQ(ads.screen(), AdsSimulator::Screen::Interstitial);
    // A second ad is refused while the first is on screen.
    EXPECT_FALSE(ads.showInterstitial());
    EXPECT_NEAR(ads.interstitialCloseCountdown(), timing.interstitialCloseAfter, 1e-4f);
    // Leaves 0.5 s of the countdown. The tolerance of 0.02 is a little more than one frame of 1/60
    // s, about 0.017.
    step(ads, timing.interstitialCloseAfter - 0.5f);
    EXPECT_NEAR(ads.interstitialCloseCountdown(), 0.5f, 0.02f);
    EXPECT_FALSE(ads.canCloseInterstitial());
    // Closing too early is refused and leaves the ad up, so the same call can succeed after the
    // countdown.
    EXPECT_FALSE(ads.closeInterstitial());
    step(ads, 0.6f);
    EXPECT_TRUE(ads.canCloseInterstitial());
    EXPECT_TRUE(ads.closeInterstitial());
    EXPECT_EQ(ads.screen(), AdsSimulator::Screen::None);
    EXPECT_FALSE(ads.isInterstitialReady());
    step(ads, timing.interstitialReadyAfterLast() + 0.1f);
    EXPECT_TRUE(ads.isInterstitialReady());
    // Closing an ordinary interstitial must not ask to leave; that belongs to the goodbye ad.
    EXPECT_EQ(exits, 0);
}

// Seconds of play before the next interstitial, for the cap set (the cap never goes below the minimum gap).
struct CapCase {
    // every is the cap put into the timing and wait the play time expected from it, the larger of
    // the cap and 60 s: 300 gives 300, but 20 gives 60.
    float every;
    float wait;
};
class AdsSimulatorCapTest : public AdsSimulatorTest, public testing::WithParamInterface<CapCase> {};

TEST_P(AdsSimulatorCapTest, InterstitialsComeAtMostOncePerCapOfPlay) {
    // Has to come before make(), which passes the timing on.
    timing.interstitialEvery = GetParam().every;
    auto ads = make();
    // The first ad waits for the minimum gap whatever the cap is; even with a cap of 300 s it can
    // be shown just after that gap.
    step(ads, platform::kInterstitialMinGap - 0.5f);
    EXPECT_FALSE(ads.isInterstitialReady()) << "not in the first minute of play";
    step(ads, 0.6f);
    ASSERT_TRUE(ads.showInterstitial());
    // Time under the ad is not play: the wait starts when it closes.
    step(ads, 30.0f);
    ASSERT_TRUE(ads.closeInterstitial());
    // Stops 0.5 s short of the wait, so that the video played next would complete it if its length
    // counted as play.
    step(ads, GetParam().wait - 0.5f);
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.showInterstitial());
    // A video played meanwhile does not count as play either.
    ASSERT_TRUE(ads.playRewardedVideo());
    // The 0.1 s after the video is play again, which leaves about 0.4 s of the wait; the 0.6 s
    // step below covers it.
    step(ads, timing.videoLength + 0.1f);
    EXPECT_FALSE(ads.isInterstitialReady());
    step(ads, 0.6f);
    EXPECT_TRUE(ads.isInterstitialReady());
}

// Three caps at or above the minimum gap and two below it. A cap of 0 neither turns the ads off
// nor lifts the limit: it waits 60 s like the cap of 20.
INSTANTIATE_TEST_SUITE_P(Caps, AdsSimulatorCapTest,
                         testing::Values(CapCase{180.0f, 180.0f}, CapCase{300.0f, 300.0f}, CapCase{60.0f, 60.0f},
                                         CapCase{20.0f, 60.0f}, CapCase{0.0f, 60.0f}));

TEST_F(AdsSimulatorTest, ClosingTheGoodbyeAdAsksToLeave) {
    auto ads = make();
    // No time has been stepped yet: unlike the other ads, the goodbye ad needs no waiting before
    // it can be shown.
    EXPECT_TRUE(ads.isExitAdAllowed());
    ASSERT_TRUE(ads.showExitAd());
    step(ads, timing.interstitialCloseAfter + 0.1f);
    // The end of the countdown alone does not ask to leave; the request comes from the close.
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(ads.closeInterstitial());
    EXPECT_EQ(exits, 1);
}

TEST_F(AdsSimulatorTest, OffModeNeverHasAnAdvertisement) {
    auto ads = make(AdsMode::Off);
    step(ads, 60.0f);
    EXPECT_FALSE(ads.isRewardedVideoReady());
    EXPECT_FALSE(ads.playRewardedVideo());
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.showInterstitial());
    EXPECT_FALSE(ads.isExitAdAllowed());
    EXPECT_FALSE(ads.showExitAd());
    // The refused calls must also leave no trace: no screen change and no report of a video's end.
    EXPECT_EQ(screenChanges, 0);
    EXPECT_TRUE(videoEnds.empty());
}

TEST(AdsModeTest, ParsesOnlySimAndOff) {
    EXPECT_EQ(platform::parseAdsMode("sim"), AdsMode::Simulated);
    EXPECT_EQ(platform::parseAdsMode("off"), AdsMode::Off);
    // Any other word gives an empty optional instead of falling back to one of the modes, so the
    // caller can tell a wrong setting from a chosen one.
    EXPECT_FALSE(platform::parseAdsMode("on").has_value());
    EXPECT_FALSE(platform::parseAdsMode("").has_value());
}

} // namespace
