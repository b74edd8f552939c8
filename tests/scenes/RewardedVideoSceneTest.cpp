// The rewarded-video scene: no video, a watched video, giving up with the close button.
#include "scenes/video/RewardedVideoPlayerScene.h"

#include "app/bridges/BellwickGateway.h"
#include "app/startup/Dim.h"
#include "engine/base/Director.h"
#include "engine/sdl/Label.h"
#include "scenes/SceneManager.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Takes the rewarded-video scene through the ways it can end and checks what its caller hears and
// that the scene below comes back. openVideo pushes the scene over a stage with a callback that
// records each outcome and the scene count at that moment. FakeAdsHost plays the platform,
// deciding whether a video is ready and whether it is accepted, and a direct call to the native
// completion function ends the video. The rest is timing, stepped by hand: the request at 0.1 s,
// polls every 0.25 s after it, success reported a second after it is noticed, and a close button
// after five seconds.
class RewardedVideoSceneTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        addFrame("basic/topbar-back.png", 1136, 120);
        addFrame("basic/topbar-button-close.png", 70, 50);
        below = putStageOnScreen();
    }
    void openVideo() {
        // Outcomes go into a list, not a flag, so a second report would show up as a second
        // element.
        SceneManager::manager()->runSceneRewardedVideoPlayer([this](bool success) {
            outcomes.push_back(success);
            // Read inside the callback to fix the order: 2 means the video scene was still on the
            // stack when the caller was told.
            sceneCountWhenTold = eng::Director::instance().sceneCount();
        });
        driver->step(1, 0);
        scene = dynamic_cast<RewardedVideoPlayerScene*>(eng::Director::instance().runningScene()->children().front());
        // Leaves only this helper when it fails; the test itself would go on with a null scene.
        ASSERT_NE(scene, nullptr);
    }
    // The close button the scene added to its top bar, if any.
    NodedSprite* closeButton() {
        // Found by elimination: a sprite button in the top bar that is not the sound button.
        // Another button of that type in the bar could be mistaken for it. Stays nullptr until the
        // scene has added one.
        NodedSprite* found = nullptr;
        for (eng::Node* child : scene->objTopBar()->children()) {
            auto* button = dynamic_cast<NodedSprite*>(child);
            if (button != nullptr && button != scene->objTopBar()->soundButton()) {
                found = button;
            }
        }
        return found;
    }
    bool backBelow() { return eng::Director::instance().runningScene()->children().front() == below; }

    StageScene* below = nullptr;
    RewardedVideoPlayerScene* scene = nullptr;
    std::vector<bool> outcomes;
    size_t sceneCountWhenTold = 0;
};

TEST_F(RewardedVideoSceneTest, ShowsItsMessageAndHidesTheSoundButton) {
    openVideo();
    EXPECT_EQ(scene->messageLabel()->getString(), "Loading...\nPlease wait");
    EXPECT_EQ(scene->messageLabel()->position(), Dim::getSpriteCenter(scene));
    EXPECT_FALSE(scene->objTopBar()->soundButton()->isVisible());
}

TEST_F(RewardedVideoSceneTest, WithNoVideoTheCallerHearsFalseAtOnceAndTheSceneBelowIsBack) {
    FakeAdsHost ads; // no video ready
    openVideo();
    // 0.08 s stops just short of the request at 0.1 s, and the further 0.04 s passes it, so the
    // failure is tied to that moment.
    runFor(0.08f, 0.01f);
    EXPECT_TRUE(outcomes.empty());
    runFor(0.04f, 0.01f);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // Readiness is asked first: with no video ready, play is not called at all.
    EXPECT_EQ(ads.videoPlayCalls, 0);
    EXPECT_EQ(sceneCountWhenTold, 2u); // told before the scene pops
    driver->step();
    EXPECT_TRUE(backBelow());
}

TEST_F(RewardedVideoSceneTest, AHostRefusingToPlayIsAFailure) {
    FakeAdsHost ads;
    ads.videoReady = true;
    // The host has a video but declines to play it. The failure comes within 0.2 s, before the
    // first poll at 0.35 s, so it follows from the refusal and not from polling.
    ads.videoPlayAccepted = false;
    openVideo();
    runFor(0.2f);
    EXPECT_EQ(ads.videoPlayCalls, 1);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(RewardedVideoSceneTest, AWatchedVideoIsNoticedAtTheNextPollAndReportedASecondLater) {
    FakeAdsHost ads;
    ads.videoReady = true;
    openVideo();
    runFor(1.3f, 0.01f); // requested at 0.1 s, polls at 0.35, 0.6, ...
    EXPECT_EQ(ads.videoPlayCalls, 1);
    // Called directly here, in place of the Java side. It only marks the completion; the scene
    // finds out at its next poll.
    Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
    runFor(0.1f, 0.01f); // the poll at 1.35 s sees it
    EXPECT_TRUE(outcomes.empty());
    // 1.3 + 0.1 + 0.9 = 2.3 s, just short of the report due at 2.35 s.
    runFor(0.9f, 0.01f);
    EXPECT_TRUE(outcomes.empty());
    runFor(0.1f, 0.01f); // reported at 2.35 s
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    driver->step();
    EXPECT_TRUE(backBelow());
    // Runs past the five-second mark of the close button as well, to show that nothing reports a
    // second time.
    runFor(6.0f);
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(RewardedVideoSceneTest, TheCloseButtonAppearsAfterFiveSecondsAndReportsFalse) {
    FakeAdsHost ads;
    ads.videoReady = true;
    openVideo();
    // 4.9 s and then 5.1 s bracket the five-second mark.
    runFor(4.9f);
    EXPECT_EQ(closeButton(), nullptr);
    runFor(0.2f);
    NodedSprite* close = closeButton();
    ASSERT_NE(close, nullptr);
    // (35, 25) is the middle of the 70 by 50 close frame registered in SetUp.
    driver->tap(close->convertToWorldSpace(eng::Vec2(35, 25)));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    driver->step();
    EXPECT_TRUE(backBelow());
}

// A video watched to the end pays whatever the player taps after it: closing
// before the next poll saw the completion, or within the second after it.
TEST_F(RewardedVideoSceneTest, ClosingAfterTheVideoCompletedStillPays) {
    // The video completes at about 5.1 s and the next poll is due at about 5.35 s. Waits of 0 and
    // 0.1 s close before that poll; 0.3 and 0.9 s close after it but inside the second before the
    // report.
    const float closeAfter[] = {0.0f, 0.1f, 0.3f, 0.9f};
    for (float wait : closeAfter) {
        SCOPED_TRACE(wait);
        FakeAdsHost ads;
        ads.videoReady = true;
        // The four rounds share one fixture, so the outcomes of the previous round have to go
        // first.
        outcomes.clear();
        openVideo();
        runFor(5.1f);
        Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
        runFor(wait);
        NodedSprite* close = closeButton();
        ASSERT_NE(close, nullptr);
        driver->tap(close->convertToWorldSpace(eng::Vec2(35, 25)));
        EXPECT_EQ(outcomes, std::vector<bool>{true});
        // Called before the next step, while the scene has only just been closed, to stand for a
        // success timer that fires late.
        scene->execLogicVideoSuccessComplete(); // the pending success changes nothing
        driver->step();
        runFor(2.0f);
        EXPECT_EQ(outcomes, std::vector<bool>{true});
        EXPECT_TRUE(backBelow());
        // A second pop would have taken the stage away too.
        EXPECT_EQ(eng::Director::instance().sceneCount(), 1u); // popped once, the scene below stays
    }
}

TEST_F(RewardedVideoSceneTest, ClosingAnUnfinishedVideoIsAFailureAndALaterCompletionChangesNothing) {
    FakeAdsHost ads;
    ads.videoReady = true;
    openVideo();
    runFor(5.1f);
    NodedSprite* close = closeButton();
    ASSERT_NE(close, nullptr);
    driver->tap(close->convertToWorldSpace(eng::Vec2(35, 25)));
    // The completion arrives after the tap but before the next step. The caller has already been
    // told false, and that answer stands.
    Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
    driver->step();
    runFor(2.0f);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
}

} // namespace
