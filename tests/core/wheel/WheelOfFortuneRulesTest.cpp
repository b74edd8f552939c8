// The wheel of fortune's rules: sector amounts, selection, turning, Stop and rounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/WheelOfFortuneRules.h"
#include "tests/core/FakeRulesContext.h"

namespace {

// Drives real wheels frame by frame and compares what they report with values worked out here. A
// wheel is initialised, accepts Spin, starts its rotation and then turns through doSpinRotation
// until a frame reports rest, and the tests keep to that order. Random draws come from the
// process-wide drand48 family, and all wheels share one shuffled reward order, so a test that
// needs repeatable draws has to control both. The last tests check how many rounds a bonus game
// plays and what it credits.
class WheelTest : public ::testing::Test {
protected:
    // A fixed seed repeats the draws from run to run, but the reward order still depends on which
    // test built the first wheel since the last reset.
    void SetUp() override { srand48(20240611); }

    // A built wheel whose rotation has just started.
    WheelOfFortuneRules startedWheel() {
        // The wheel has to be initialised before Spin, and Spin accepted before the rotation
        // starts.
        WheelOfFortuneRules wheel;
        wheel.initializeAfterAppear();
        EXPECT_TRUE(wheel.clickOnSpin());
        wheel.startSpinRotation();
        return wheel;
    }

    FakePlayer player;
};

TEST_F(WheelTest, SelectsTheSectorUnderThePointer) {
    struct Case {
        float rotation;
        int sector;
    };
    // The sector nearest 270 degrees wins. At 8.0 sector 17 lies at 263 and sector 18 at 278, so
    // 17 is closer. At 352.5 sectors 18 and 19 are both 7.5 away and the lower index is expected;
    // 262.5 is the same tie between 0 and 1. At 277.6 the index wraps from 0 back to 23.
    const Case cases[] = {{0.0f, 18}, {8.0f, 17}, {352.5f, 18}, {-7.5f, 18}, {7.4f, 18}, {7.6f, 17},
                          {262.5f, 0}, {277.4f, 0}, {277.6f, 23}, {720.0f, 18}};
    for (Case const& c : cases) {
        EXPECT_EQ(WheelOfFortuneRules::selectedRewardIndexAt(c.rotation), c.sector) << "rotation " << c.rotation;
    }
}

TEST_F(WheelTest, SelectedSectorCentreIsWithinHalfASectorOfThePointer) {
    for (float r = 0.0f; r < 360.0f; r += 0.37f) {
        int sector = WheelOfFortuneRules::selectedRewardIndexAt(r);
        // Sector i points at 15 i degrees; turned by r clockwise it points at 15 i + r, the pointer at 270.
        float angle = WheelOfFortuneRules::normalizeRotationValue(15.0f * float(sector) + r - 270.0f);
        // A sector just short of the pointer shows up as nearly a full turn and has to be folded
        // back. Rotation 8 with sector 17 gives 255 + 8 - 270 = -7, normalised to 353, so the
        // distance is 7.
        float distance = std::min(angle, 360.0f - angle);
        EXPECT_LE(distance, 7.5f + 1e-3f) << "rotation " << r << " sector " << sector;
    }
}

TEST_F(WheelTest, NormalizesRotationIntoOneTurn) {
    EXPECT_FLOAT_EQ(WheelOfFortuneRules::normalizeRotationValue(-10.0f), 350.0f);
    EXPECT_FLOAT_EQ(WheelOfFortuneRules::normalizeRotationValue(360.0f), 0.0f);
    EXPECT_FLOAT_EQ(WheelOfFortuneRules::normalizeRotationValue(725.0f), 5.0f);
    // fmod would turn infinity into NaN; a rotation of 0 is expected instead.
    EXPECT_FLOAT_EQ(WheelOfFortuneRules::normalizeRotationValue(INFINITY), 0.0f);
}

TEST_F(WheelTest, SectorsCarryEachBaseAmountOnceInTheSameOrderForEveryWheel) {
    WheelOfFortuneRules first;
    first.initializeAfterAppear();
    std::set<int64_t> amounts;
    for (WheelSector const& s : first.sectors()) {
        EXPECT_EQ(s.kind, WheelOfFortuneRules::kSectorKindCoins);
        amounts.insert(s.reward.amount);
    }
    // A set drops duplicates, so 24 distinct multiples of 500 from 500 to 12000 can only be the
    // full list.
    ASSERT_EQ(amounts.size(), 24u);
    EXPECT_EQ(*amounts.begin(), 500);
    EXPECT_EQ(*amounts.rbegin(), 12000);
    for (int64_t a : amounts) {
        EXPECT_EQ(a % 500, 0);
    }
    bool shuffled = false;
    for (int i = 0; i < 24; ++i) {
        shuffled = shuffled || first.sectors()[size_t(i)].reward.amount != 500 * (i + 1);
    }
    EXPECT_TRUE(shuffled);

    // Nothing is reseeded here, so the second wheel matches only because it reuses the first one's
    // order.
    WheelOfFortuneRules second;
    second.initializeAfterAppear();
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(second.sectors()[size_t(i)].reward, first.sectors()[size_t(i)].reward);
    }
}

TEST_F(WheelTest, AResetOrderIsShuffledAgainLikeInAFreshProcess) {
    // Without the reset an earlier wheel's order would be reused, and the seed would not affect
    // it.
    WheelOfFortuneRules::resetCoinsRewardOrder();
    srand48(5);
    WheelOfFortuneRules first;
    first.initializeAfterAppear();
    WheelOfFortuneRules::resetCoinsRewardOrder();
    srand48(5);
    WheelOfFortuneRules again;
    again.initializeAfterAppear();
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(again.sectors()[size_t(i)].reward, first.sectors()[size_t(i)].reward);
    }
    EXPECT_EQ(again.rotation(), first.rotation());
}

TEST_F(WheelTest, AmountsAreScaledForTheLevelWhenTheWheelIsBuilt) {
    WheelOfFortuneRules atLevelOne;
    atLevelOne.initializeAfterAppear();
    player.level = 5;
    WheelOfFortuneRules atLevelFive;
    atLevelFive.initializeAfterAppear();
    for (int i = 0; i < 24; ++i) {
        // The first wheel is read after the level has gone to 5, so it must have kept the amounts
        // it was built with. A base of 500 becomes 500 + 200 = 700.
        int64_t base = atLevelOne.sectors()[size_t(i)].reward.amount;
        // 10 % more per level above 1.
        EXPECT_EQ(atLevelFive.sectors()[size_t(i)].reward.amount, base + base * 4 / 10);
    }
}

TEST_F(WheelTest, AnIndexOutsideTheWheelTakesARandomSector) {
    std::set<int64_t> valid;
    for (int i = 0; i < 24; ++i) {
        valid.insert(WheelOfFortuneRules::cfgGetCoinsReward(i).amount);
    }
    for (int index : {-1, 24, 1000}) {
        EXPECT_EQ(valid.count(WheelOfFortuneRules::cfgGetCoinsReward(index).amount), 1u) << index;
    }
}

TEST_F(WheelTest, AcceleratesThenBrakesToRestAndPaysTheSectorUnderThePointer) {
    WheelOfFortuneRules wheel = startedWheel();
    int acceleration = wheel.accelerationFrames();
    ASSERT_GE(acceleration, 100);
    ASSERT_LE(acceleration, 400);
    float previous = wheel.speed();
    for (int i = 0; i < acceleration; ++i) {
        // Acceleration must last the full announced number of frames, each adding 0.1 to 0.2 to
        // the speed; the small margins absorb float rounding.
        ASSERT_FALSE(wheel.doSpinRotation().cameToRest);
        EXPECT_GE(wheel.speed() - previous, 0.1f - 1e-4f);
        EXPECT_LE(wheel.speed() - previous, 0.2f + 1e-4f);
        previous = wheel.speed();
    }
    EXPECT_GT(wheel.speed(), 1.0f + 0.1f * float(acceleration) - 0.01f);
    int frames = 0;
    while (!wheel.doSpinRotation().cameToRest) {
        EXPECT_LT(wheel.speed(), previous);
        previous = wheel.speed();
        // The cap turns a brake that never reaches rest into a failure instead of an endless loop.
        ASSERT_LT(++frames, 100000);
    }
    EXPECT_LE(wheel.speed(), 0.01f);
    EXPECT_TRUE(wheel.isAtRest());
    EXPECT_FALSE(wheel.isTurning());
    EXPECT_EQ(wheel.reward(), wheel.sectors()[size_t(wheel.getSelectedRewardIndex())].reward);
    float restingRotation = wheel.rotation();
    // A frame after rest must not move the wheel, or it could show another sector than the one
    // paid.
    wheel.doSpinRotation();
    EXPECT_EQ(wheel.rotation(), restingRotation);
}

TEST_F(WheelTest, ReportsEachSectorChangeOnce) {
    WheelOfFortuneRules wheel = startedWheel();
    int changes = 0;
    int seen = wheel.lastSectorIndex();
    while (true) {
        WheelOfFortuneRules::FrameResult frame = wheel.doSpinRotation();
        int now = wheel.getSelectedRewardIndex();
        EXPECT_EQ(frame.sectorChanged, now != seen);
        if (frame.sectorChanged) {
            ++changes;
            seen = now;
        }
        if (frame.cameToRest) {
            break;
        }
    }
    EXPECT_GT(changes, 24);
}

TEST_F(WheelTest, StopLeavesAtMostFiftyAccelerationFramesAndBrakesHarder) {
    // Find a wheel that starts with more than 300 frames of acceleration.
    WheelOfFortuneRules wheel = startedWheel();
    // Each try continues the same random sequence; reseeding here would repeat one draw for ever.
    while (wheel.accelerationFrames() <= 300) {
        wheel = startedWheel();
    }
    while (wheel.accelerationFrames() > 300) {
        wheel.doSpinRotation();
    }
    // The copy goes on from the same speed and 300 remaining frames. The two runs draw different
    // random numbers, one after the other, so the comparison below keeps a wide margin.
    WheelOfFortuneRules unstopped = wheel;
    ASSERT_TRUE(wheel.clickOnStop());
    EXPECT_EQ(wheel.accelerationFrames(), 50);
    EXPECT_FALSE(wheel.isSpinning());
    EXPECT_FALSE(wheel.clickOnStop()) << "a second Stop does nothing";

    int stoppedFrames = 0;
    while (!wheel.doSpinRotation().cameToRest) {
        ++stoppedFrames;
    }
    int freeFrames = 0;
    while (!unstopped.doSpinRotation().cameToRest) {
        ++freeFrames;
    }
    // 250 more frames of acceleration and a three times weaker brake.
    EXPECT_LT(stoppedFrames * 2, freeFrames);
}

TEST_F(WheelTest, StopBeforeTheRotationStartsIsIgnored) {
    WheelOfFortuneRules wheel;
    wheel.initializeAfterAppear();
    ASSERT_TRUE(wheel.clickOnSpin());
    EXPECT_FALSE(wheel.clickOnSpin()) << "Spin is accepted once";
    // Had this Stop taken effect, the acceleration would be cut to 50 frames and the last check
    // would fail.
    EXPECT_FALSE(wheel.clickOnStop());
    wheel.startSpinRotation();
    EXPECT_TRUE(wheel.isSpinning());
    EXPECT_GE(wheel.accelerationFrames(), 100);
}

TEST_F(WheelTest, PlayToRestDrawsExactlyAsTheFrameLoop) {
    WheelOfFortuneRules::cfgGetCoinsReward(0); // the once-per-process shuffle happens before both runs
    for (long seed : {77L, 1L, 20240611L, 987654321L, 4242L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        WheelOfFortuneRules stepped;
        stepped.initializeAfterAppear();
        ASSERT_TRUE(stepped.clickOnSpin());
        stepped.startSpinRotation();
        while (!stepped.doSpinRotation().cameToRest) {
        }
        // The next number reveals the generator's position: one draw more or fewer in playToRest
        // would give a different one.
        long nextAfterStepped = lrand48();

        srand48(seed);
        WheelOfFortuneRules whole;
        whole.initializeAfterAppear();
        UserMoney win = whole.playToRest();
        EXPECT_EQ(lrand48(), nextAfterStepped);
        EXPECT_EQ(win, stepped.reward());
        // The whole wheel ends in the same state, bit for bit.
        EXPECT_EQ(whole.rotation(), stepped.rotation());
        EXPECT_EQ(whole.speed(), stepped.speed());
        EXPECT_EQ(whole.accelerationFrames(), stepped.accelerationFrames());
        EXPECT_EQ(whole.lastSectorIndex(), stepped.lastSectorIndex());
        EXPECT_EQ(whole.isSpinAllowed(), stepped.isSpinAllowed());
        EXPECT_EQ(whole.isSpinning(), stepped.isSpinning());
        EXPECT_EQ(whole.isTurning(), stepped.isTurning());
        EXPECT_EQ(whole.isAtRest(), stepped.isAtRest());
        // A second call plays nothing and draws nothing.
        srand48(seed);
        // The number drawn after this call must equal the first number of the seed, which shows
        // that the call drew none.
        EXPECT_EQ(whole.playToRest(), win);
        EXPECT_EQ(whole.rotation(), stepped.rotation());
        long first = lrand48();
        srand48(seed);
        EXPECT_EQ(lrand48(), first);
    }
}

TEST(BonusGameRoundsTest, OneRoundEndsOnCollectAndOffersTheInterstitial) {
    BonusGameRounds rounds(1);
    EXPECT_TRUE(rounds.showInterstitial());
    EXPECT_FALSE(rounds.clickOnContinue());
}

TEST(BonusGameRoundsTest, ThreeRoundsBuildTwoMoreWheelsAndOnlyTheLastOffersTheInterstitial) {
    BonusGameRounds rounds(3);
    std::vector<bool> interstitials;
    std::vector<bool> continues;
    for (int i = 0; i < 3; ++i) {
        // The interstitial is asked about before Continue, which moves on to the next round.
        interstitials.push_back(rounds.showInterstitial());
        continues.push_back(rounds.clickOnContinue());
    }
    EXPECT_EQ(interstitials, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(continues, (std::vector<bool>{true, true, false}));
}

TEST_F(WheelTest, ABonusGamePlaysItsWheelsAndCreditsEachWin) {
    struct Case {
        int rounds;
        int wheels;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{0, 1}}) {
        std::vector<int64_t> credited;
        // The callback runs once per wheel with that wheel's win. Zero rounds still plays one
        // wheel, so one amount is expected there.
        BonusGameOutcome outcome = playBonusGame(c.rounds, [&](UserMoney const& win) { credited.push_back(win.amount); });
        EXPECT_EQ(outcome.wheels, c.wheels) << c.rounds;
        ASSERT_EQ(credited.size(), size_t(c.wheels));
        int64_t sum = 0;
        for (int64_t w : credited) {
            EXPECT_GE(w, 500);
            EXPECT_LE(w, 12000);
            sum += w;
        }
        EXPECT_EQ(outcome.total.amount, sum);
    }
}

} // namespace
