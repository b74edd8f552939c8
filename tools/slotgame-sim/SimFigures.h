// The figures of a par sheet, derived from a run's sums.
//
// The return to player is a ratio of two sums (coins won over coins staked),
// so its confidence interval uses the ratio estimator's variance; with a fixed
// stake that is the familiar standard error of the mean win per spin. The
// spread per spin is expressed in units of the average total bet.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/slotgame-sim/SimSums.h"

namespace sim {

inline constexpr double kZ95 = 1.959963984540054; // two-sided 95 %
inline constexpr double kZ90 = 1.6448536269514722; // two-sided 90 %, for the volatility index

// Win over stake per round, from the sums of n rounds.
struct RatioEstimate {
    double ratio = 0;        // sum of wins / sum of stakes
    double standardError = 0; // of the ratio
    double sdPerRound = 0;   // of (win - ratio * stake) per round, over the mean stake
    double ciLow() const { return ratio - kZ95 * standardError; }
    double ciHigh() const { return ratio + kZ95 * standardError; }
};

RatioEstimate estimateRatio(uint64_t n, Int128 win, Int128 winSquared, Int128 winTimesStake, Int128 stake,
                            Int128 stakeSquared);

struct ComponentFigures {
    RatioEstimate rtp;
    double hitFrequency = 0;     // hits / units
    double volatilityIndex = 0;  // 90 % index: z(90 %) x the standard deviation per spin
    double maxMultiple = 0;      // largest round win of the part / that round's stake
};

ComponentFigures componentFigures(RunSums const& sums, ComponentSums const& part);

// Lower quartile, median and upper quartile, interpolated between order statistics.
struct Quartiles {
    double lower = 0;
    double median = 0;
    double upper = 0;
};
Quartiles quartiles(std::vector<double> values);

// The block check: blocks whose return falls outside the band
// rtp +- z(95 %) x sd / sqrt(block size) that the normal approximation predicts.
struct BlockCheck {
    uint64_t blocks = 0;
    uint64_t outside = 0;
    double bandLow = 0;
    double bandHigh = 0;
    double expectedOutside = 0; // 5 % of the blocks
};
BlockCheck checkBlocks(std::vector<BlockSums> const& blocks, uint64_t blockSize, double rtp, double sdPerRound);

// Per-1000-rounds rate of a count.
double perThousand(uint64_t count, uint64_t rounds);

} // namespace sim
