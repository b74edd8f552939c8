// Statistics helpers of the simulator against small samples worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/slotgame-sim/SimFigures.h"

namespace sim {
namespace {

// Sums of rounds given as (win, stake) pairs.
struct Sample {
    // The rounds themselves are not kept. These sums are enough for the squared residuals, as the
    // sum of (w - R s)^2 equals the sum of w^2, minus 2R times the sum of w s, plus R^2 times the
    // sum of s^2.
    uint64_t n = 0;
    Int128 win = 0, winSquared = 0, winTimesStake = 0, stake = 0, stakeSquared = 0;
    void add(int64_t w, int64_t s) {
        ++n;
        win += w;
        // One factor is widened before the multiplication, so the product of two 64-bit values is
        // not cut to 64 bits.
        winSquared += Int128(w) * w;
        winTimesStake += Int128(w) * s;
        stake += s;
        stakeSquared += Int128(s) * s;
    }
    RatioEstimate estimate() const { return estimateRatio(n, win, winSquared, winTimesStake, stake, stakeSquared); }
};

TEST(RatioEstimateTest, FixedStakeIsTheMeanAndStandardErrorOfWinPerBet) {
    // Wins 0, 0, 20, 20 at a stake of 10: multiples 0, 0, 2, 2.
    // Mean 1, sample variance ((1+1+1+1)/3) = 4/3, sd 1.1547, standard error sd/2 = 0.57735.
    Sample s;
    for (int64_t w : {0, 0, 20, 20}) {
        s.add(w, 10);
    }
    RatioEstimate e = s.estimate();
    EXPECT_DOUBLE_EQ(e.ratio, 1.0);
    EXPECT_NEAR(e.sdPerRound, std::sqrt(4.0 / 3.0), 1e-12);
    EXPECT_NEAR(e.standardError, std::sqrt(4.0 / 3.0) / 2.0, 1e-12);
    // The half width is about 1.1316, so the lower bound is near -0.1316: it is not clamped at
    // zero.
    EXPECT_NEAR(e.ciLow(), 1.0 - 1.959963984540054 * 0.5773502691896258, 1e-9);
    EXPECT_NEAR(e.ciHigh(), 1.0 + 1.959963984540054 * 0.5773502691896258, 1e-9);
}

TEST(RatioEstimateTest, VaryingStakesUseTheResidualsOfTheRatio) {
    // (win, stake): (10, 10), (0, 20), (60, 30). R = 70/60 = 7/6.
    // Residuals w - R s: 10 - 70/6 = -10/6, 0 - 140/6 = -140/6, 60 - 35 = 25 = 150/6.
    // Sum of squares = (100 + 19600 + 22500)/36 = 42200/36; variance over n-1 = 42200/72.
    // Mean stake 20: sd = sqrt(42200/72)/20, standard error = sqrt(42200/72/3)/20.
    Sample s;
    s.add(10, 10);
    s.add(0, 20);
    s.add(60, 30);
    RatioEstimate e = s.estimate();
    EXPECT_NEAR(e.ratio, 7.0 / 6.0, 1e-12);
    // Dividing by the mean stake turns coins into multiples of the stake: about 24.21 / 20 = 1.21,
    // and over the root of 3 rounds a standard error of about 0.70.
    EXPECT_NEAR(e.sdPerRound, std::sqrt(42200.0 / 72.0) / 20.0, 1e-12);
    EXPECT_NEAR(e.standardError, std::sqrt(42200.0 / 72.0 / 3.0) / 20.0, 1e-12);
}

TEST(RatioEstimateTest, EmptyAndSingleSamplesHaveNoSpread) {
    // No rounds means no stake, and the ratio is then 0 instead of 0/0. With one round n - 1 is
    // zero, and the standard error is reported as 0.
    EXPECT_EQ(Sample().estimate().ratio, 0.0);
    Sample one;
    one.add(30, 10);
    EXPECT_DOUBLE_EQ(one.estimate().ratio, 3.0);
    EXPECT_EQ(one.estimate().standardError, 0.0);
    // Five rounds of 25 on 10 give R = 2.5 and the residual sum 3125 - 6250 + 3125, which is
    // exactly zero in doubles, so no tolerance is needed.
    Sample constant;
    for (int i = 0; i < 5; ++i) {
        constant.add(25, 10);
    }
    EXPECT_EQ(constant.estimate().sdPerRound, 0.0);
}

TEST(ComponentFiguresTest, HitFrequencyVolatilityAndLargestMultiple) {
    RunSums sums;
    ComponentSums part;
    // Stakes of 10; wins 0, 50, 0, 30.
    for (int64_t w : {0, 50, 0, 30}) {
        // Rounds and stakes are counted on the run, wins and hits on the component. Both must see
        // the same rounds, or the component's ratio would be set against the wrong stake.
        sums.rounds += 1;
        sums.stake += 10;
        sums.stakeSquared += 100;
        part.addRound(w, 10);
        part.units += 1;
        part.hits += w > 0 ? 1 : 0;
    }
    ComponentFigures f = componentFigures(sums, part);
    EXPECT_DOUBLE_EQ(f.hitFrequency, 0.5);
    EXPECT_DOUBLE_EQ(f.rtp.ratio, 2.0);
    // Multiples 0, 5, 0, 3: mean 2, squared deviations 4, 9, 4, 1 = 18, variance 6.
    EXPECT_NEAR(f.rtp.sdPerRound, std::sqrt(6.0), 1e-12);
    // The index is the spread per round times 1.645, here about 4.03.
    EXPECT_NEAR(f.volatilityIndex, 1.6448536269514722 * std::sqrt(6.0), 1e-12);
    EXPECT_DOUBLE_EQ(f.maxMultiple, 5.0);
}

TEST(ComponentSumsTest, LargestMultipleComparesWinsRelativeToTheirStake) {
    // In coins the last win, 1400, is the largest, but at 2x it must not replace the 3x. The win
    // and its stake are kept as a pair, so the multiple can be worked out from them.
    ComponentSums part;
    part.addRound(1000, 500); // 2x
    part.addRound(300, 100);  // 3x, a smaller win but a larger multiple
    part.addRound(1400, 700); // 2x
    EXPECT_EQ(part.maxWin, 300);
    EXPECT_EQ(part.maxWinStake, 100);
    EXPECT_DOUBLE_EQ(part.maxMultiple(), 3.0);
}

TEST(QuartilesTest, InterpolateBetweenOrderStatistics) {
    struct Case {
        std::vector<double> values;
        double lower, median, upper;
    };
    // Positions count from zero as (n - 1) times the quarter. For four values the lower one is at
    // 0.75, which gives 1 + 0.75 * (2 - 1) = 1.75. The second row is unsorted on purpose of the
    // check: the order of the input must not matter, and no values give zeros.
    const Case cases[] = {
        {{7}, 7, 7, 7},
        {{4, 1, 3, 2}, 1.75, 2.5, 3.25},     // positions 0.75, 1.5, 2.25 of 1 2 3 4
        {{10, 20, 30, 40, 50}, 20, 30, 40},  // positions 1, 2, 3
        {{}, 0, 0, 0},
    };
    for (Case const& c : cases) {
        Quartiles q = quartiles(c.values);
        EXPECT_DOUBLE_EQ(q.lower, c.lower);
        EXPECT_DOUBLE_EQ(q.median, c.median);
        EXPECT_DOUBLE_EQ(q.upper, c.upper);
    }
}

TEST(BlockCheckTest, CountsBlocksOutsideTheNormalBand) {
    // rtp 1, sd 2, blocks of 4: half width 1.96 * 2 / 2 = 1.96 -> band [-0.96, 2.96].
    std::vector<BlockSums> blocks = {{40, 40}, {40, 120}, {40, 118}, {40, 0}, {0, 0}};
    // Each pair is stake, then win, so the blocks return 1.0, 3.0, 2.95 and 0. The third is just
    // inside the upper edge of 2.96, and a block that won nothing is still inside because the band
    // reaches below zero.
    BlockCheck c = checkBlocks(blocks, 4, 1.0, 2.0);
    EXPECT_EQ(c.blocks, 4u) << "a block without stake is skipped";
    EXPECT_EQ(c.outside, 1u) << "only the block at 3.0 lies outside";
    EXPECT_NEAR(c.bandLow, 1.0 - 1.959963984540054, 1e-12);
    EXPECT_NEAR(c.bandHigh, 1.0 + 1.959963984540054, 1e-12);
    // One block in twenty is expected outside by chance: 0.05 * 4 counted blocks.
    EXPECT_DOUBLE_EQ(c.expectedOutside, 0.2);
}

TEST(HistogramTest, BinsByMultipleOfTheStake) {
    struct Case {
        int64_t win, stake;
        int bin;
    };
    // Bin 0 is for no win, and a lower edge belongs to its own bin: 0.49x is in bin 1, 0.5x in bin
    // 2, 2.99x in bin 4 and 3x in bin 5. The last bin is open and starts at 10000x. A stake of
    // zero goes to bin 0 even with a win, so nothing is divided by it.
    const Case cases[] = {{0, 100, 0},   {1, 100, 1},     {49, 100, 1},        {50, 100, 2},
                          {100, 100, 3}, {299, 100, 4},   {300, 100, 5},       {999999, 100, kHistogramBins - 2}, {1000000, 100, kHistogramBins - 1},
                          {10, 0, 0}};
    for (Case const& c : cases) {
        EXPECT_EQ(histogramBin(c.win, c.stake), c.bin) << c.win << "/" << c.stake;
    }
}

TEST(PerThousandTest, ScalesCountsToThousandRounds) {
    // 3 * 1000 / 600 = 5, and with no rounds the rate is 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(perThousand(3, 600), 5.0);
    EXPECT_DOUBLE_EQ(perThousand(3, 0), 0.0);
}

} // namespace
} // namespace sim
