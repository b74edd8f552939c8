// Merging and the pipe format of a run's sums.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/slotgame-sim/SimSums.h"

namespace sim {
namespace {

// Checks the figures a run is collected in: adding rounds and chances, merging the sums of several
// workers, and turning them into bytes and back. The sample is filled by hand and partly scaled by
// its argument, so that two samples can be told apart after a merge. The numbers expected by the
// merge tests are worked out from it, so a change to the sample must be carried over to them.
RunSums sampleSums(int64_t scale) {
    RunSums s;
    s.rounds = 10 * uint64_t(scale);
    s.stake = 1000 * scale;
    s.stakeSquared = Int128(1) << 70; // beyond 64 bits on purpose
    s.base.addRound(500 * scale, 100);
    // Set after addRound, so units and hits have these values whatever addRound did to them.
    s.base.units = 10;
    s.base.hits = 3;
    s.free.addRound(7 * scale, 100);
    s.bonus.addRound(0, 100);
    s.total.addRound(900 * scale, 100);
    s.freeSpinsTriggers = 1;
    s.freeSpinsAwarded = 15;
    s.freeSpinsPlayed = 15;
    s.bonusGames = 2;
    s.bonusWheels = 3;
    s.bigWins = uint64_t(scale);
    s.generatedSpins = 25;
    s.decisionsMissed = 4;
    // One chance for each of the 25 generated spins. A quarter is exact in binary, so the mean
    // stays exactly 0.25 after a merge as well.
    for (int i = 0; i < 25; ++i) {
        s.addWinChance(0.25f);
    }
    s.histogram[0] = 7;
    s.histogram[5] = uint64_t(scale);
    // The first number is the rounds so far and the last the win so far; both are running totals,
    // not the amounts since the previous point.
    s.checkpoints = {{5, 500, 400}, {10, 1000, 800 * scale}};
    s.blocks = {{100, 50 * scale}};
    s.players = {{12, 3, true}};
    return s;
}

TEST(RunSumsTest, ChanceInFixedPointRoundsLikeTheLibrary) {
    const float cases[] = {0.0f,
                           -0.0f,
                           1.0f,
                           0.25f,
                           0.3f,
                           0.999999f,
                           std::ldexp(1.0f, -48),  // one unit
                           std::ldexp(1.0f, -49),  // half a unit: away from zero
                           std::ldexp(3.0f, -50),  // three quarters
                           std::ldexp(1.0f, -50),  // a quarter
                           std::ldexp(0xFFFFFFu, -73),  // just below half a unit
                           std::ldexp(0xFFFFFFu, -72),  // just below one unit
                           std::ldexp(5.0f, -49),  // two and a half units
                           1e-40f,                 // subnormal
                           -0.3f,
                           -std::ldexp(1.0f, -49),
                           -std::ldexp(5.0f, -49),
                           16.0f,                  // 2^52 units: whole from here on
                           1e6f,
                           -1e6f,
                           std::ldexp(1.0f, 15),   // 2^63 units: beyond the range
                           INFINITY,
                           -INFINITY,
                           NAN};
    for (float chance : cases) {
        SCOPED_TRACE(chance);
        // The factor is 2^48, and scaling a float by it is exact in double, so llround does the
        // only rounding: 2.5 units become 3 and -2.5 become -3. For NaN, infinities and values
        // beyond 64 bits the standard leaves the result open, so the test asks for whatever the
        // platform's library returns.
        EXPECT_EQ(RunSums::chanceInFixedPoint(chance), std::llround(double(chance) * 281474976710656.0));
    }
}

TEST(ComponentSumsTest, RoundsThatPayNothingChangeNoSum) {
    ComponentSums part;
    part.addRound(0, 100);
    EXPECT_TRUE(part.win == 0 && part.winSquared == 0 && part.winTimesStake == 0);
    EXPECT_EQ(part.maxWin, 0);
    // With no win yet the stake beside the maximum is 1 and not 0, so dividing one by the other
    // gives 0 and never divides by zero.
    EXPECT_EQ(part.maxWinStake, 1);
    part.addRound(300, 100);
    // A losing round at another stake must not replace the 100 that belongs to the largest win.
    part.addRound(0, 7);
    EXPECT_TRUE(part.win == 300 && part.winSquared == 90000 && part.winTimesStake == 30000);
    EXPECT_EQ(part.maxWin, 300);
    EXPECT_EQ(part.maxWinStake, 100);
}

TEST(RunSumsTest, SerializedSumsReadBackUnchanged) {
    RunSums s = sampleSums(3);
    RunSums back;
    ASSERT_TRUE(deserialize(serialize(s), back));
    EXPECT_EQ(serialize(back), serialize(s));
    // Equal bytes would not reveal a field that serialize leaves out, so some fields are also
    // checked directly. This one has its only set bit above the lower 64, so it is lost if just
    // one half is written.
    EXPECT_TRUE(back.stakeSquared == s.stakeSquared);
    EXPECT_EQ(back.players.size(), 1u);
    EXPECT_EQ(back.players[0].spins, 12u);
    EXPECT_TRUE(back.players[0].broke);
}

TEST(RunSumsTest, DamagedBytesAreRefused) {
    std::string bytes = serialize(sampleSums(1));
    RunSums out;
    // The reader must use up exactly the bytes it is given: one too few and one too many are both
    // refused.
    EXPECT_FALSE(deserialize(bytes.substr(0, bytes.size() - 1), out));
    EXPECT_FALSE(deserialize(bytes + "x", out));
    EXPECT_FALSE(deserialize("", out));
    std::string wrongTag = bytes;
    // XOR with a non-zero mask changes the byte whatever its value was.
    wrongTag[0] ^= 0x55;
    EXPECT_FALSE(deserialize(wrongTag, out));
}

TEST(RunSumsTest, MergeAddsEveryCountAndKeepsTheLargestMultiple) {
    RunSums merged;
    // The first merge goes into empty sums, which must take over the sample's checkpoints and not
    // cut them down to none.
    merged.merge(sampleSums(1));
    merged.merge(sampleSums(2));
    EXPECT_EQ(merged.rounds, 30u);
    EXPECT_TRUE(merged.stake == 3000);
    EXPECT_TRUE(merged.stakeSquared == (Int128(1) << 71));
    EXPECT_TRUE(merged.base.win == 1500);
    EXPECT_EQ(merged.base.units, 20u);
    // The wins add up to 500 + 1000 = 1500, but the maximum keeps the larger one, as both have a
    // stake of 100.
    EXPECT_EQ(merged.base.maxWin, 1000);
    EXPECT_EQ(merged.bigWins, 3u);
    EXPECT_EQ(merged.generatedSpins, 50u);
    EXPECT_DOUBLE_EQ(merged.meanWinChance(), 0.25);
    EXPECT_EQ(merged.histogram[0], 14u);
    EXPECT_EQ(merged.histogram[5], 3u);
    ASSERT_EQ(merged.checkpoints.size(), 2u);
    EXPECT_EQ(merged.checkpoints[1].rounds, 20u);
    // Checkpoints are added point by point: 10 + 10 rounds and a win of 800 + 1600 = 2400. Blocks
    // and players are appended.
    EXPECT_TRUE(merged.checkpoints[1].win == 2400);
    EXPECT_EQ(merged.blocks.size(), 2u);
    EXPECT_EQ(merged.players.size(), 2u);
}

TEST(RunSumsTest, MergedCheckpointsStopAtThePointsEveryWorkerReached) {
    RunSums a = sampleSums(1);
    RunSums b = sampleSums(1);
    // The second point now exists in one worker only, and a sum there would lack the other's
    // rounds. What remains is the first point with 5 + 5 = 10 rounds.
    b.checkpoints.pop_back();
    RunSums merged;
    merged.merge(a);
    merged.merge(b);
    ASSERT_EQ(merged.checkpoints.size(), 1u);
    EXPECT_EQ(merged.checkpoints[0].rounds, 10u);
}

} // namespace
} // namespace sim
