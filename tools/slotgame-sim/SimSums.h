// The sums a simulation run gathers, and how two runs' sums are merged.
//
// Every field is an integer count or an exact integer sum (coins, coins
// squared, fixed-point chances), so merging the sums of several workers gives
// exactly the sums one worker would have gathered over the same spins, and the
// figures derived from them do not depend on the order of merging.
//
// A "round" is one paid spin together with everything it led to: the
// free-spins series it triggered and every bonus wheel played in it. Win
// multiples, the standard deviation and the histogram are taken per round.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

__extension__ typedef __int128 Int128;

// One part of the game's pay: the base game, free spins, the bonus wheel, or all of it.
struct ComponentSums {
    Int128 win = 0;       // sum of this part's win per round
    Int128 winSquared = 0; // sum of its square
    Int128 winTimesStake = 0;
    uint64_t hits = 0;    // units that paid something (see RunSums)
    uint64_t units = 0;   // units the hit frequency is taken over
    int64_t maxWin = 0;   // largest round win of this part ...
    int64_t maxWinStake = 1; // ... and that round's stake (the multiple is their ratio)

    // Four per round, so inline.
    void addRound(int64_t roundWin, int64_t stake) {
        // Nothing won changes no sum, and 0 never beats a largest multiple of at least 0.
        if (roundWin == 0 && maxWin >= 0 && stake >= 0) {
            return;
        }
        win += roundWin;
        winSquared += Int128(roundWin) * roundWin;
        winTimesStake += Int128(roundWin) * stake;
        // Compare multiples without division: a/b > c/d  <=>  a*d > c*b (stakes are positive).
        if (Int128(roundWin) * maxWinStake > Int128(maxWin) * stake) {
            maxWin = roundWin;
            maxWinStake = stake;
        }
    }
    void merge(ComponentSums const& other);
    double maxMultiple() const { return maxWinStake > 0 ? double(maxWin) / double(maxWinStake) : 0.0; }
};

// Upper edges of the win-multiple histogram; a round whose win is zero has a bin of its own.
inline constexpr std::array<double, 15> kHistogramEdges = {0.5, 1, 2, 3, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
inline constexpr int kHistogramBins = int(kHistogramEdges.size()) + 2; // zero, the ranges, and beyond the last edge

// Which bin a round with this win and stake falls into.
int histogramBin(int64_t win, int64_t stake);

// Running sums at a point of the run, for the convergence chart.
struct Checkpoint {
    uint64_t rounds = 0;
    Int128 stake = 0;
    Int128 win = 0;
};

// The stake and win of one block of rounds (the block check).
struct BlockSums {
    int64_t stake = 0;
    int64_t win = 0;
};

// One pay rule's or special rule's share of a run (the per-combination par sheet).
// Pay rules: hits are paying lines, win their pay. Special rules: hits are the
// times the rule fired; units the free spins or bonus wheels it awarded or led
// to; win the return of the feature it started (the free-spins series a paid
// spin's rule started, the wheels of a bonus game).
struct RuleSums {
    uint64_t hits = 0;
    uint64_t units = 0;
    Int128 win = 0;
};

// The per-rule sums of a run, for the base game and for free spins, indexed as
// the machine's lists of pay rules and special rules.
struct RuleTable {
    std::vector<RuleSums> basePay;
    std::vector<RuleSums> freePay;
    std::vector<RuleSums> baseSpecial;
    std::vector<RuleSums> freeSpecial;
    // Free-spins win of rounds whose series no rule of their paid spin started
    // (none in the basic machine; kept so the shares always add up).
    Int128 freeWinUnattributed = 0;

    void resize(size_t payRules, size_t specialRules);
    void merge(RuleTable const& other);
};

// What one player of the player mode reached.
struct PlayerOutcome {
    uint64_t spins = 0;   // paid spins played
    int level = 1;        // level at the end
    bool broke = false;   // stopped because no stake could be paid
};

struct RunSums {
    uint64_t rounds = 0;  // paid spins
    Int128 stake = 0;
    Int128 stakeSquared = 0;

    ComponentSums base;   // units: paid spins; hit: the paid spin's own win > 0
    ComponentSums free;   // units: free spins played; hit: that free spin's win > 0
    ComponentSums bonus;  // units: rounds; hit: a wheel paid in the round
    ComponentSums total;  // units: rounds; hit: the round paid anything

    uint64_t freeSpinsTriggers = 0;   // free-spins awards presented
    uint64_t freeSpinsAwarded = 0;    // free spins those awards granted
    uint64_t freeSpinsPlayed = 0;
    uint64_t bonusGames = 0;          // bonus-game awards presented
    uint64_t bonusWheels = 0;         // wheels played in them
    uint64_t bigWins = 0;             // big-win announcements
    uint64_t generatedSpins = 0;      // win decisions taken (paid and free spins)
    uint64_t decisionsMissed = 0;     // spins whose 16 tries all failed the decision
    Int128 winChanceFixed = 0;        // sum of the decision's chance, in units of 2^-48

    std::array<uint64_t, kHistogramBins> histogram{};

    RuleTable rules;

    std::vector<Checkpoint> checkpoints; // every checkpointInterval rounds
    std::vector<BlockSums> blocks;       // every full block of the run
    std::vector<PlayerOutcome> players;  // player mode only, in player order

    // Adds a spin's chance of winning to the running sum.
    void addWinChance(float chance) { winChanceFixed += Int128(chanceInFixedPoint(chance)); }
    // The chance in units of 2^-48, rounded half away from zero: exactly std::llround(chance * 2^48),
    // without the library call per spin.
    static int64_t chanceInFixedPoint(float chance);
    double meanWinChance() const;

    // Adds everything of other; checkpoints are summed index by index (each
    // worker records them at the same round counts), blocks and players appended.
    void merge(RunSums const& other);
};

inline int64_t RunSums::chanceInFixedPoint(float chance) {
    double x = double(chance) * 281474976710656.0; // exact: a power of two
    if (!(std::fabs(x) < 4503599627370496.0)) {
        return std::llround(x); // 2^52 and beyond (already whole), or not a number
    }
    auto whole = static_cast<int64_t>(x); // toward zero
    double fraction = x - double(whole); // exact below 2^52
    return whole + (fraction >= 0.5 ? 1 : fraction <= -0.5 ? -1 : 0);
}

// Writes the sums into a byte string and reads them back (the workers' pipe format).
std::string serialize(RunSums const& sums);
bool deserialize(std::string const& bytes, RunSums& out);

} // namespace sim
