// The symbol cell: images, win animations, glitter, badge and the video offer.
#include "slotmachine/SlotMachineIconNode.h"

#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "engine/base/JavaBridge.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "slotmachine/SlotMachineHooks.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tests/slotmachine/support/MachineTestSupport.h"
#include "widgets/amount/RewardAmountNode.h"

namespace {

// Builds single symbol cells outside any reel and checks what each one shows, how long its
// animations claim to run and how the video offer behaves. Cells hang directly on the stage, so
// their actions and schedules advance only when a test steps time with runFor. The video path is
// replaced at both ends: a bridge handler answers the readiness question from a flag, and the
// static hooks stand in for the video and reward scenes. Those hooks capture test locals, so they
// are cleared after each test.
class IconTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The 150 height matters later: the badge test expects its holder a quarter of it below
        // centre, at -37.5.
        addFrame("gameplay/slotico-sym1.png", 150, 150);
        addFrame("gameplay/slotico-rwvideo.png", 150, 150);
        putStageOnScreen();
    }
    void TearDown() override {
        // The runners are static and would otherwise outlive the test whose local variables they
        // capture by reference.
        SlotMachineHooks::setRewardedVideoRunner(nullptr);
        SlotMachineHooks::setRewardSceneRunner(nullptr);
        MachineTest::TearDown();
    }
    // Each cell gets column 1 and row 2 whatever its id, so a test can build several side by side
    // without touching the reels.
    SlotMachineIconNode* cell(std::string const& id, bool blurred = false, bool allowVideo = true) {
        SlotMachineIconNode* icon = SlotMachineIconNode::create();
        icon->initialize(stage, id, 1, 2, blurred, allowVideo);
        stage->addChild(icon);
        return icon;
    }
    // The handler reads the flag when it is called, so the latest value answers, even for a cell
    // built earlier.
    void setVideoReady(bool ready) {
        videoReady = ready;
        eng::JavaBridge::registerStaticMethod("com/trevok/BellwickNative/Gateway", "rewardedVideoDoAction",
                                              "(Ljava/lang/String;)Ljava/lang/String;",
                                              [this](eng::JavaBridge::Args const& args) {
                                                  // The emptiness check must come before args[0]. A
                                                  // question other than "is-ready" gets "0" even while
                                                  // a video is ready.
                                                  bool const asks = !args.empty() && args[0] == "is-ready";
                                                  return std::string(asks && videoReady ? "1" : "0");
                                              });
    }
    bool videoReady = false;
};

TEST_F(IconTest, BuildsFromTheModelAndFallsBackToTheSharpImage) {
    SlotMachineIconNode* sharp = cell("1");
    EXPECT_EQ(sharp->getColIndex(), 1);
    EXPECT_EQ(sharp->getRowIndex(), 2);
    ASSERT_NE(sharp->objImage(), nullptr);
    auto* sharpFrame = eng::SpriteFrameCache::instance().getSpriteFrameByName("gameplay/slotico-sym1.png");
    EXPECT_EQ(sharp->objImage()->spriteFrame(), sharpFrame);

    // No blurred art yet: the blurred cell shows the sharp symbol.
    EXPECT_EQ(cell("1", true)->objImage()->spriteFrame(), sharpFrame);
    // Registered only after the fallback was checked; with this frame in the cache first, the
    // sharp image would never be used.
    addFrame("gameplay/sloticoblur-sym1.png", 150, 150);
    EXPECT_EQ(cell("1", true)->objImage()->spriteFrame(),
              eng::SpriteFrameCache::instance().getSpriteFrameByName("gameplay/sloticoblur-sym1.png"));
}

TEST_F(IconTest, WinAnimationLengthsByType) {
    // duration is the length of one round, expected is the total the call returns, and runs tells
    // whether the image itself is animated.
    struct Case {
        int type;
        float duration;
        int repeats;
        float expected;
        bool runs;
    };
    // Types 0 and 999 animate nothing but still report one plain duration, 0.7 and not 3 x 0.7.
    // Types 1 and 2 multiply: 3 x 1.0 = 3.0 and 4 x 0.5 = 2.0. Type 7 reports no time at all.
    Case const cases[] = {
        {0, 0.7f, 3, 0.7f, false}, {999, 0.7f, 3, 0.7f, false}, {1, 1.0f, 3, 3.0f, true},
        {2, 0.5f, 4, 2.0f, true},  {7, 1.0f, 2, 0.0f, false},
    };
    for (Case const& c : cases) {
        SlotMachineIconNode* icon = cell("1");
        SymbolAnimation animation;
        animation.animationType = c.type;
        animation.duration = c.duration;
        animation.repeatCount = c.repeats;
        EXPECT_FLOAT_EQ(icon->startWinAnimation(animation, false), c.expected) << "type " << c.type;
        EXPECT_EQ(icon->objImage()->numberOfRunningActions() > 0, c.runs) << "type " << c.type;
    }
}

TEST_F(IconTest, PulseRunsUntilStoppedAndStopRestoresTheImage) {
    SlotMachineIconNode* icon = cell("1");
    SymbolAnimation pulse;
    pulse.animationType = 1;
    pulse.duration = 1.0f;
    pulse.repeatCount = 3;
    ASSERT_FLOAT_EQ(icon->startWinAnimation(pulse, false), 3.0f);
    // A quarter second past the reported 3.0 s. A pulse that ended with its repeat count would be
    // back at scale 1 here, so the returned length is presentation time, not the end of the
    // motion.
    runFor(3.25f);
    EXPECT_LT(icon->objImage()->scale(), 0.9f) << "still pulsing after its presentation time";
    icon->stopWinAnimation();
    runFor(0.2f);
    EXPECT_FLOAT_EQ(icon->objImage()->scale(), 1.0f);
    EXPECT_FLOAT_EQ(icon->objImage()->rotation(), 0.0f);
    EXPECT_TRUE(icon->objImage()->isVisible());
}

TEST_F(IconTest, FrameAnimationNeedsItsFrames) {
    SymbolAnimation frames;
    frames.animationType = 3;
    // For this type the duration counts per frame, not per round: 4 frames x 0.1 s x 2 repeats =
    // 0.8 s.
    frames.duration = 0.1f;
    frames.repeatCount = 2;
    frames.framesPattern = "gameplay/winfx-%d.png";
    frames.framesSpec = "1-4";
    frames.overlayOffset = UiPoint{5, -7};

    // With no frames registered the call reports 0 and keeps the symbol visible, so the cell never
    // goes blank. The holder is still created at the overlay offset.
    SlotMachineIconNode* without = cell("1");
    EXPECT_FLOAT_EQ(without->startWinAnimation(frames, false), 0.0f);
    EXPECT_TRUE(without->objImage()->isVisible());
    ASSERT_NE(without->objWinAnimationHolder(), nullptr);
    EXPECT_EQ(without->objWinAnimationHolder()->position(), eng::Vec2(5, -7));

    // The names follow framesPattern with the numbers 1 to 4 taken from framesSpec.
    for (int i = 1; i <= 4; ++i) {
        addFrame("gameplay/winfx-" + std::to_string(i) + ".png", 20, 20);
    }
    SlotMachineIconNode* with = cell("1");
    EXPECT_NEAR(with->startWinAnimation(frames, false), 4 * 0.1f * 2, 1e-5);
    // The overlay replaces the symbol while it plays, so stopping has to remove the holder and
    // also show the image again.
    EXPECT_FALSE(with->objImage()->isVisible());
    with->stopWinAnimation();
    EXPECT_EQ(with->objWinAnimationHolder(), nullptr);
    EXPECT_TRUE(with->objImage()->isVisible());
}

TEST_F(IconTest, BadgeShowsTextOrCountsCoinsUp) {
    SlotMachineIconNode* icon = cell("1");
    icon->drawRewardNodes(UserMoney::ZERO, 0, "Hello");
    ASSERT_NE(icon->objRewardLabel(), nullptr);
    EXPECT_EQ(icon->objRewardHolder()->position(), eng::Vec2(0, -150 * 0.25f));

    // Drawing again on the same cell replaces the earlier badge, so the text label must be gone.
    // An empty text with a non-zero amount selects the counting coins.
    icon->drawRewardNodes(UserMoney(5000), 0, "");
    EXPECT_EQ(icon->objRewardLabel(), nullptr);
    RewardAmountNode* amount = nullptr;
    // Keeps the first amount node found; the pointer stays null if the holder has none, which the
    // assertion below catches.
    for (eng::Node* child : icon->objRewardHolder()->children()) {
        amount = amount != nullptr ? amount : dynamic_cast<RewardAmountNode*>(child);
    }
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->countUp().start, UserMoney::ZERO);
    EXPECT_EQ(amount->countUp().target, UserMoney(5000));
    runFor(2.0f);
    EXPECT_EQ(amount->drawnText(), RewardAmountNode::coinsText(UserMoney(5000)));
}

TEST_F(IconTest, RestingVideoSymbolOffersItsReward) {
    SlotMachineIconNode* offer = cell("V");
    EXPECT_NE(offer->objVideoTapMenu(), nullptr);
    EXPECT_NE(offer->objRewardHolder(), nullptr);
    EXPECT_EQ(offer->getMagicType(), kMagicType_Coin);
    EXPECT_EQ(offer->getReward(), ModelBuilder::RewardForVideoByClickOnSlotIcon());
    EXPECT_TRUE(offer->isScheduled(SlotMachineIconNode::kMagicKey));

    // The same symbol built blurred and with allowVideo off, as a travelling cell: no menu to tap
    // and no reward to promise.
    SlotMachineIconNode* spinning = cell("V", true, false);
    EXPECT_EQ(spinning->objVideoTapMenu(), nullptr);
    EXPECT_EQ(spinning->getReward(), UserMoney::ZERO);
}

TEST_F(IconTest, GlitterPausesAndStopsEarlyDuringAutoSpin) {
    SlotMachineIconNode* manual = cell("V");
    // The step equals the glitter interval, so each step brings about one tick. The tick bound of
    // 190 out of 200 leaves slack; the schedule must still be alive.
    runFor(200 * SlotMachineIconNode::kMagicInterval, SlotMachineIconNode::kMagicInterval);
    EXPECT_TRUE(manual->isScheduled(SlotMachineIconNode::kMagicKey));
    EXPECT_GE(manual->getMagicTick(), 190);

    // Switched on before the second cell is built, so its whole glitter falls under auto spin. It
    // must end at tick 26, well inside the 60 intervals run below.
    PlayerManager::manager()->setAutoSpinState(true);
    SlotMachineIconNode* automatic = cell("V");
    runFor(60 * SlotMachineIconNode::kMagicInterval, SlotMachineIconNode::kMagicInterval);
    EXPECT_FALSE(automatic->isScheduled(SlotMachineIconNode::kMagicKey));
    EXPECT_EQ(automatic->getMagicTick(), 26);
}

TEST_F(IconTest, TapWithoutAVideoLeavesTheCellInactive) {
    int videoScenes = 0;
    SlotMachineHooks::setRewardedVideoRunner([&](std::function<void(bool)> const&) { ++videoScenes; });
    setVideoReady(false);
    SlotMachineIconNode* offer = cell("V");
    // A tap with no video ready takes the whole offer down (menu, badge and glitter) and never
    // reaches the video runner.
    offer->clickOnPlayVideoAd();
    EXPECT_EQ(videoScenes, 0);
    EXPECT_EQ(offer->objVideoTapMenu(), nullptr);
    EXPECT_EQ(offer->objRewardHolder(), nullptr);
    EXPECT_FALSE(offer->isScheduled(SlotMachineIconNode::kMagicKey));
}

TEST_F(IconTest, WatchedVideoShowsTheRewardAndOffersAgain) {
    std::function<void(bool)> done;
    std::vector<RewardParamsStruct> rewards;
    // The callback is stored, not called, so the test decides when the video ends and with which
    // result.
    SlotMachineHooks::setRewardedVideoRunner([&](std::function<void(bool)> const& callback) { done = callback; });
    SlotMachineHooks::setRewardSceneRunner([&](RewardParamsStruct const& reward) { rewards.push_back(reward); });
    setVideoReady(true);
    SlotMachineIconNode* offer = cell("V");
    UserMoney const promised = offer->getReward();
    offer->clickOnPlayVideoAd();
    ASSERT_TRUE(done);

    // Waiting a full second outlasts the half-second reward delay, so a reward wrongly queued by a
    // failed video would show up.
    done(false);
    runFor(1.0f);
    EXPECT_TRUE(rewards.empty()) << "a failed video gives nothing";

    // Readiness is withdrawn before the success is reported, otherwise the cell could offer again
    // at once and the polling below would go untested.
    setVideoReady(false);
    done(true);
    runFor(0.4f);
    EXPECT_TRUE(rewards.empty()) << "the reward waits half a second";
    // 0.4 + 0.2 = 0.6 s, just past the half-second delay.
    runFor(0.2f);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].rewardType, kRewardTypeCoins);
    EXPECT_EQ(rewards[0].coins, promised);
    EXPECT_EQ(rewards[0].autoAddCoins, promised);
    EXPECT_EQ(rewards[0].closeButtonTitle, "Collect");

    // No video yet: the cell keeps asking every 0.25 s and offers again once one is ready.
    runFor(1.0f);
    EXPECT_EQ(offer->objVideoTapMenu(), nullptr);
    setVideoReady(true);
    // Slightly longer than the 0.25 s polling interval, so at least one question falls after the
    // video became ready.
    runFor(0.3f);
    EXPECT_NE(offer->objVideoTapMenu(), nullptr);
}

} // namespace
