// Statistics of a run: ratio estimates, quartiles and the block check.
#include "tools/slotgame-sim/SimFigures.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

using Real = long double;

// Turns a run's integer sums into return, spread, quartiles and a check of blocks against their
// expected band. real() moves the 128-bit sums into long double, where estimateRatio divides them;
// componentFigures builds on that estimate. Empty input yields default or zero figures instead of
// a division by zero.
Real real(Int128 v) { return static_cast<Real>(v); }

} // namespace

RatioEstimate estimateRatio(uint64_t n, Int128 win, Int128 winSquared, Int128 winTimesStake, Int128 stake,
                            Int128 stakeSquared) {
    RatioEstimate e;
    if (n == 0 || stake <= 0) {
        return e;
    }
    // Two rounds of stake 1 winning 0 and 2 give r = 1, residuals 4 - 4 + 2 = 2, variance 2, a
    // deviation of about 1.41 per round and a standard error of 1.
    Real r = real(win) / real(stake);
    Real meanStake = real(stake) / Real(n);
    // Sum of squared residuals d = w - r s, expanded into the kept sums.
    Real residuals = real(winSquared) - 2 * r * real(winTimesStake) + r * r * real(stakeSquared);
    if (residuals < 0) {
        residuals = 0; // rounding when every round has the same ratio
    }
    e.ratio = double(r);
    // A single round has no spread, and n - 1 would be a zero divisor.
    if (n > 1) {
        Real variance = residuals / Real(n - 1);
        e.sdPerRound = double(std::sqrt(variance) / meanStake);
        e.standardError = double(std::sqrt(variance / Real(n)) / meanStake);
    }
    return e;
}

ComponentFigures componentFigures(RunSums const& sums, ComponentSums const& part) {
    ComponentFigures f;
    // Divides the component's win by the stake of the whole run, while the hit frequency below
    // uses the component's own units.
    f.rtp = estimateRatio(sums.rounds, part.win, part.winSquared, part.winTimesStake, sums.stake, sums.stakeSquared);
    f.hitFrequency = part.units > 0 ? double(part.hits) / double(part.units) : 0.0;
    f.volatilityIndex = kZ90 * f.rtp.sdPerRound;
    f.maxMultiple = part.maxMultiple();
    return f;
}

Quartiles quartiles(std::vector<double> values) {
    Quartiles q;
    if (values.empty()) {
        return q;
    }
    std::sort(values.begin(), values.end());
    auto at = [&](double p) {
        // Interpolates between neighbours: for 10, 20, 30, 40 the lower quartile sits at position
        // 0.75 and gives 17.5.
        double pos = p * double(values.size() - 1);
        size_t lo = size_t(pos);
        size_t hi = std::min(lo + 1, values.size() - 1);
        double frac = pos - double(lo);
        return values[lo] + (values[hi] - values[lo]) * frac;
    };
    q.lower = at(0.25);
    q.median = at(0.5);
    q.upper = at(0.75);
    return q;
}

BlockCheck checkBlocks(std::vector<BlockSums> const& blocks, uint64_t blockSize, double rtp, double sdPerRound) {
    BlockCheck c;
    if (blockSize == 0) {
        return c;
    }
    // The band narrows with the square root of the block size: blocks four times as long halve it.
    double halfWidth = kZ95 * sdPerRound / std::sqrt(double(blockSize));
    c.bandLow = rtp - halfWidth;
    c.bandHigh = rtp + halfWidth;
    for (BlockSums const& b : blocks) {
        if (b.stake <= 0) {
            // A block without stake has no ratio and is left out of the block count as well.
            continue;
        }
        double blockRtp = double(b.win) / double(b.stake);
        ++c.blocks;
        if (blockRtp < c.bandLow || blockRtp > c.bandHigh) {
            ++c.outside;
        }
    }
    // One block in twenty is expected outside a 95% band: 10 of 200.
    c.expectedOutside = 0.05 * double(c.blocks);
    return c;
}

double perThousand(uint64_t count, uint64_t rounds) {
    return rounds > 0 ? 1000.0 * double(count) / double(rounds) : 0.0;
}

} // namespace sim
