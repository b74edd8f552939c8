// The bonus wheel played with taps: sectors on the wheel, spin, ticks, Stop, rounds and interstitials.
#include "minigames/bonusgame/BonusGamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/HelperLogic.h"
#include "engine/base/Director.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "state/PlayerManager.h"
#include "tests/minigames/support/MiniGamesTestSupport.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

using Wheel = BonusGameWheelOfFortuneNode;

// Plays the wheel as a player would, with taps and simulated frames, and compares what is on
// screen with the wheel's rules, the notification and the balance. A round runs from Spin through
// the start of the rotation, Stop and rest to the notification; closing that leads to the next
// wheel or back to the gameplay layer. Stop counts only once the wheel turns, so the helpers wait
// for that before tapping it. Each round builds a new wheel, so a pointer to the old one must not
// be used after its notification is closed.
class BonusGameTest : public MiniGamesTest {
protected:
    void SetUp() override {
        MiniGamesTest::SetUp();
        addTableFrames();
        // A fixed seed makes whatever draws from the drand48 family repeat from run to run. It is
        // set last, so draws during the set-up above cannot shift the sequence.
        srand48(77);
    }
    Wheel* openWheel(int rounds) {
        BonusGamePlayScene* scene = openBonusGame(rounds);
        runFor(0.7f); // the wheel has slid up
        return scene != nullptr ? scene->objWheelNode() : nullptr;
    }
    // Looked up afresh on each call, because the wheel changes between rounds. Gives null when the
    // top layer is not the bonus scene.
    Wheel* wheel() const {
        auto* scene = dynamic_cast<BonusGamePlayScene*>(topLayer());
        return scene != nullptr ? scene->objWheelNode() : nullptr;
    }
    // Spin, then Stop as soon as the wheel turns (Stop brakes three times harder); waits for the win.
    RewardNotificationNode* spinStopAndWait() {
        tapNode(wheel()->objSpinItem());
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one. After a timeout the result can therefore be null, and
        // callers that use it must check.
        EXPECT_TRUE(runUntil([this] { return wheel()->rules().isTurning(); }, 1.5f));
        tapNode(wheel()->objStopItem());
        EXPECT_TRUE(runUntil([this] { return shownNotification() != nullptr; }, 30.0f));
        return shownNotification();
    }
    // Counts since the start of the test, so callers compare two readings to see what a single
    // step played.
    int played(char const* sound) const {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), std::string("snd/") + sound + ".ogg"));
    }
    // Degrees from straight up on screen to the rim end of sector `index`'s spoke.
    float spokeAngleFromTop(int index) {
        eng::Node* spoke = wheel()->objSectorSpoke(index);
        // Both points have the same height in the spoke's own coordinates, so the line between
        // them runs along the spoke whatever the wheel's rotation.
        eng::Vec2 const hub = spoke->convertToWorldSpace(eng::Vec2(0, 30));
        eng::Vec2 const rim = spoke->convertToWorldSpace(eng::Vec2(175, 30));
        // x is passed before y, so 0 is straight up and not to the right: a rim directly right of
        // the hub gives 90. The sign is dropped below, as only the distance from the top matters.
        float const degrees = std::atan2(rim.x - hub.x, rim.y - hub.y) * 180.0f / std::numbers::pi_v<float>;
        return std::fabs(degrees);
    }
};

TEST_F(BonusGameTest, ThePointerSelectsTheSectorWhoseSpokePointsUpOnScreen) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    struct Case {
        float rotation;
        int sector;
    };
    // Sectors are 15 degrees wide and the index falls as the rotation grows. Sector 18 is on top
    // at 0, so 90 degrees is six sectors on and gives 12, and 271 is eighteen on and gives 0. The
    // border lies at 7.5: 7.4 still selects 18 and 7.6 selects 17. 352.5 is the same as -7.5,
    // exactly on the border with 19, and belongs to 18.
    Case const cases[] = {{0, 18}, {8, 17}, {352.5f, 18}, {7.4f, 18}, {7.6f, 17}, {-15, 19}, {90, 12}, {271, 0}};
    for (Case const& c : cases) {
        node->setWheelRotation(c.rotation);
        driver->step();
        EXPECT_EQ(node->getSelectedRewardIndex(), c.sector) << "rotation " << c.rotation;
        EXPECT_FLOAT_EQ(node->objWheelSprite()->rotation(), Wheel::normalizeRotationValue(c.rotation));
        // Half a sector is the furthest that the selected spoke can be from the top.
        EXPECT_LE(spokeAngleFromTop(c.sector), 7.5f + 0.01f) << "rotation " << c.rotation;
        for (int i = 0; i < Wheel::kSectorsCount; ++i) {
            // No other spoke may be nearer to the top. The tolerance allows for ties: at 352.5 the
            // spokes of 18 and 19 are both 7.5 degrees away.
            EXPECT_GE(spokeAngleFromTop(i) + 0.01f, spokeAngleFromTop(c.sector)) << "sector " << i;
        }
    }
}

TEST_F(BonusGameTest, EachSpokeShowsItsSectorsAmountAndEveryWheelOfTheRunHasTheSameOrder) {
    Wheel* first = openWheel(2);
    ASSERT_NE(first, nullptr);
    std::vector<long long> amounts;
    for (int i = 0; i < Wheel::kSectorsCount; ++i) {
        UserMoney const reward = first->sectors()[static_cast<size_t>(i)].reward;
        amounts.push_back(reward.amount);
        // The amount has to stay the spoke's first child; other tests here read its scale the same
        // way.
        auto* shown = dynamic_cast<RewardAmountNode*>(first->objSectorSpoke(i)->children().front());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->drawnText(), RewardAmountNode::coinsText(reward)) << "sector " << i;
    }
    std::vector<long long> sorted = amounts;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The sorted amounts must be 500, 1000, 1500 and so on, which rules out both a gap and a
        // duplicate.
        EXPECT_EQ(sorted[i], 500LL * static_cast<long long>(i + 1));
    }
    EXPECT_NE(amounts, sorted); // shuffled

    PlayerManager::manager()->setLevel(9); // the next wheel is scaled for the level it is built at
    // The raw pointer dangles once the first wheel is destroyed; the weak reference turns null
    // instead, which is how the test sees that it is gone.
    eng::WeakRef<Wheel> const firstWheel(first);
    spinStopAndWait();
    closeShownNotification();
    runFor(0.5f);
    Wheel* second = wheel();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(firstWheel.get(), nullptr);
    for (int i = 0; i < Wheel::kSectorsCount; ++i) {
        // Compared index by index with the first wheel's amounts, so this checks the order and the
        // scaling together.
        EXPECT_EQ(second->sectors()[static_cast<size_t>(i)].reward,
                  HelperLogic::scaleCoinsByUserLevel(UserMoney(amounts[static_cast<size_t>(i)])));
    }
}

TEST_F(BonusGameTest, ASpinAcceleratesBrakesAndPaysTheSectorUnderThePointer) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    long long const before = balance();
    tapNode(node->objSpinItem());
    // Spin is locked from the tap itself, before the wheel starts to turn.
    EXPECT_FALSE(node->rules().isSpinAllowed());
    EXPECT_FALSE(node->objSpinItem()->isEnabled());
    ASSERT_NE(node->objStopItem(), nullptr);
    EXPECT_EQ(node->objStarAnchor(), node->objStopItem());
    ASSERT_TRUE(runUntil([node] { return node->rules().isTurning(); }, 1.0f));
    // The rotation starts only when the pointer has finished moving up.
    EXPECT_NEAR(node->objPointer()->position().y, 196.0f, 0.01f);

    float top = 0;
    ASSERT_TRUE(runUntil([&] {
        // The condition also samples the speed each time it is checked, because the peak is long
        // past when the notification appears.
        top = std::max(top, node->rules().speed());
        return shownNotification() != nullptr;
    }, 40.0f));
    // Stop is not tapped here. A wheel stopped at once reaches at most 11.2 degrees a frame, so 15
    // needs the longer acceleration.
    EXPECT_GT(top, 15.0f);
    EXPECT_FLOAT_EQ(node->objWheelSprite()->rotation(), node->rules().rotation());
    // The expected win is taken from the wheel's final rotation and not from the notification, so
    // the two are checked against each other.
    UserMoney const won = node->sectors()[static_cast<size_t>(node->getSelectedRewardIndex())].reward;
    EXPECT_EQ(node->reward(), won);
    RewardParamsStruct const& params = shownNotification()->params();
    EXPECT_EQ(params.rewardType, kRewardTypeCoins);
    EXPECT_EQ(params.coins, won);
    EXPECT_EQ(params.closeButtonTitle, "Collect");
    EXPECT_FALSE(params.animateBackground);
    closeShownNotification();
    EXPECT_EQ(balance(), before + won.amount);
}

TEST_F(BonusGameTest, EverySectorPassingThePointerTicksAndKicksIt) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    tapNode(node->objSpinItem());
    ASSERT_TRUE(runUntil([node] { return node->rules().isTurning(); }, 1.0f));
    int changes = 0;
    int ticks = 0;
    int kicked = 0;
    // Ends after 300 frames even if the wheel still turns; the test needs plenty of sector
    // changes, not a finished spin.
    for (int frame = 0; frame < 300 && node->rules().isTurning(); ++frame) {
        int const sectorBefore = node->rules().lastSectorIndex();
        int const ticksBefore = played("wof-tick");
        driver->step();
        // Compares the sector before and after one frame, so a frame that passes several sectors
        // counts as one change and must give one tick.
        bool const changed = node->rules().lastSectorIndex() != sectorBefore;
        changes += changed ? 1 : 0;
        ticks += played("wof-tick") - ticksBefore;
        kicked += changed && node->objPointer()->rotation() == -15.0f ? 1 : 0;
    }
    // Guards the two checks below, which would also hold if no sector had passed at all.
    EXPECT_GT(changes, 20);
    EXPECT_EQ(ticks, changes);
    EXPECT_EQ(kicked, changes);
}

TEST_F(BonusGameTest, StopIsIgnoredBeforeTheRotationAndLeavesAtMostFiftyFramesOfAcceleration) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    tapNode(node->objSpinItem());
    // Read after the Spin tap, so a click from that tap is already in the count.
    int const clicks = played("button-click");
    runFor(0.3f); // the pointer is still moving up
    tapNode(node->objStopItem());
    EXPECT_EQ(played("button-click"), clicks);
    ASSERT_TRUE(runUntil([node] { return node->rules().isTurning(); }, 1.0f));
    EXPECT_TRUE(node->rules().isSpinning());
    EXPECT_TRUE(node->objSpinItem()->isVisible());
    // Stop cuts the remaining acceleration to 50 frames, which can only be seen if more than that
    // are left.
    ASSERT_GT(node->rules().accelerationFrames(), 50);

    tapNode(node->objStopItem());
    EXPECT_FALSE(node->rules().isSpinning());
    EXPECT_EQ(node->rules().accelerationFrames(), 50 - 1); // the tap's frame already accelerated once
    EXPECT_FALSE(node->objSpinItem()->isVisible());
    EXPECT_EQ(played("button-click"), clicks + 1);

    runFor(0.4f);
    // The wheel must still be accelerating here. The tap below runs one frame itself, so exactly
    // one fewer may remain; a Stop that took effect again would play another click.
    int const left = node->rules().accelerationFrames();
    tapNode(node->objStopItem()); // a second Stop changes nothing
    EXPECT_EQ(played("button-click"), clicks + 1);
    EXPECT_EQ(node->rules().accelerationFrames(), left - 1);
    EXPECT_NEAR(node->objStopItem()->scale(), 0.66f, 0.07f);
}

// Without Stop a wheel turns at least 700 frames: 100 or more accelerating to 11 degrees a frame or
// more, then losing at most 1.15 % of its speed a frame. Stop at once leaves 50 frames to reach at
// most 11.2 degrees and then brakes at least 2.55 % a frame: at rest within 330 frames.
TEST_F(BonusGameTest, StopAtOnceBringsTheWheelToRestWellBeforeAFreeSpinCould) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    tapNode(node->objSpinItem());
    ASSERT_TRUE(runUntil([node] { return node->rules().isTurning(); }, 1.0f));
    tapNode(node->objStopItem());
    // Starts at 1 because the Stop tap has already run a frame.
    int frames = 1;
    // The limit ends the loop if the wheel never comes to rest; the count then fails the check
    // below.
    while (node->rules().isTurning() && frames < 1000) {
        driver->step();
        ++frames;
    }
    // Less than half of the 700 frames that a free spin takes at the least, so a Stop without
    // effect cannot pass.
    EXPECT_LE(frames, 330);
    EXPECT_NE(node->objSectorGlow(), nullptr) << "at rest";
}

TEST_F(BonusGameTest, AtRestTheWinningSectorLightsUpAndItsWinIsAnnouncedASecondLater) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->objSectorGlow(), nullptr);
    tapNode(node->objSpinItem());
    ASSERT_TRUE(runUntil([node] { return node->rules().isTurning(); }, 1.0f));
    tapNode(node->objStopItem());
    ASSERT_TRUE(runUntil([node] { return !node->rules().isTurning(); }, 10.0f));
    driver->step();
    eng::Sprite* glow = node->objSectorGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(shownNotification(), nullptr) << "the wheel is seen at rest first";
    // The light lies on the winning sector's spoke, under the pointer, and its amount grows.
    int const index = node->getSelectedRewardIndex();
    eng::Node* spoke = node->objSectorSpoke(index);
    EXPECT_EQ(glow->parent(), node->objWheelSprite());
    EXPECT_FLOAT_EQ(glow->rotation(), spoke->rotation());
    EXPECT_GT(spoke->localZOrder(), glow->localZOrder()) << "the amount over the light";
    // Taken as the light appears, to compare with the scale half a second later.
    float const amountScale = spoke->children().front()->scale();
    runFor(0.5f);
    EXPECT_GT(spoke->children().front()->scale(), amountScale);
    EXPECT_EQ(shownNotification(), nullptr);
    // Together with the half second above this makes 1.1 seconds at rest, just past the one-second
    // wait: no notification at 0.5, one at 1.1.
    runFor(0.6f);
    ASSERT_NE(shownNotification(), nullptr);
    EXPECT_EQ(shownNotification()->params().coins, node->sectors()[static_cast<size_t>(index)].reward);
}

// The list needs one entry for each round, since its length decides how many wheels are played.
// With fewer, the run would not be finished when the test expects the gameplay layer back on top.
struct RoundsCase {
    int rounds;
    std::vector<bool> interstitials; // offered by each wheel's notification
};

TEST_F(BonusGameTest, EachRoundIsAFreshWheelAndOnlyTheLastOffersTheInterstitial) {
    FakeAdsHost ads;
    ads.interstitialReady = true;
    RoundsCase const cases[] = {{1, {true}}, {3, {false, false, true}}};
    for (RoundsCase const& c : cases) {
        SCOPED_TRACE(c.rounds);
        // The ads host is shared by both cases, so its count starts again for each.
        ads.interstitialShowCalls = 0;
        long long const before = balance();
        long long paid = 0;
        eng::WeakRef<Wheel> previous(openWheel(c.rounds));
        for (size_t round = 0; round < c.interstitials.size(); ++round) {
            Wheel* current = wheel();
            ASSERT_NE(current, nullptr);
            if (round > 0) {
                EXPECT_EQ(previous.get(), nullptr); // the last wheel is gone, this one is new
                // Gives the new wheel the time to slide up that openWheel() gave the first.
                runFor(0.7f);
            }
            EXPECT_TRUE(current->rules().isSpinAllowed());
            RewardNotificationNode* notification = spinStopAndWait();
            ASSERT_NE(notification, nullptr);
            EXPECT_EQ(notification->params().showInterstitial, c.interstitials[round]) << "round " << round;
            // Read while the notification is still open, and added up over the rounds to compare
            // with the balance at the end.
            paid += notification->params().coins.amount;
            previous = current;
            closeShownNotification();
            runFor(0.5f);
        }
        EXPECT_EQ(topLayer(), gameplay);
        EXPECT_EQ(balance(), before + paid);
        // One for the whole run, whether it has one round or three.
        EXPECT_EQ(ads.interstitialShowCalls, 1);
    }
}

TEST_F(BonusGameTest, OuterStarsSparkleOnlyUntilSpinAndInnerStarsFollowTheButton) {
    Wheel* node = openWheel(1);
    ASSERT_NE(node, nullptr);
    size_t const spokes = Wheel::kSectorsCount;
    // The wheel holds one spoke for each sector, so children beyond that number are the outer
    // stars.
    EXPECT_GT(node->objWheelSprite()->children().size(), spokes);
    EXPECT_GT(node->objSpinItem()->children().size(), 1u);

    tapNode(node->objSpinItem());
    runFor(0.6f);
    // Equal to the spokes alone only while the wheel is not at rest, because the light on the
    // winning sector becomes a child of the same sprite.
    EXPECT_EQ(node->objWheelSprite()->children().size(), spokes);
    // One child of the button stays when its stars are gone, so the counts here are compared with
    // 1 and not 0.
    EXPECT_EQ(node->objSpinItem()->children().size(), 1u);
    EXPECT_GT(node->objStopItem()->children().size(), 1u);
}

} // namespace
