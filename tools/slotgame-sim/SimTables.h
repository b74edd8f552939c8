// The par sheet's larger tables: per combination (each pay rule and special
// rule), RTP by level, and two tuning variants side by side.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tools/slotgame-sim/SimReport.h"
#include "tools/slotgame-sim/SimSums.h"

namespace sim {

// The machine's rules as the par sheet names them, in the machine's order.
struct RuleLabels {
    struct Pay {
        std::string pattern;
        int multiplier = 0;
    };
    struct Special {
        std::string symbol;
        int count = 0;
        bool freeSpins = false; // else a bonus game
        int award = 0;          // free spins, or wheels
    };
    std::vector<Pay> pay;
    std::vector<Special> special;
};
// The basic machine's rules.
RuleLabels machineRuleLabels();

// Where the return comes from, each part over the coins staked. The three
// parts add up to the whole game's RTP: every coin is a paying line of a paid
// spin or of a free spin, or a bonus wheel.
struct ReturnShares {
    double basePay = 0;    // the base game's pay rules
    double freePay = 0;    // the free spins' pay rules
    double bonusGames = 0; // the bonus games' wheels, wherever they started
    double total() const { return basePay + freePay + bonusGames; }
};
ReturnShares returnShares(RuleLabels const& labels, RunSums const& sums);

std::string formatCombinationsTable(RuleLabels const& labels, RunSums const& sums);
// The "combinations" member of the JSON report (without the key).
std::string formatCombinationsJson(RuleLabels const& labels, RunSums const& sums);
std::string formatCombinationsCsv(RuleLabels const& labels, RunSums const& sums);

// One level's run of --levels or --compare.
struct LevelRun {
    RunInfo info;
    RunSums sums;
};

std::string formatLevelsTable(std::vector<LevelRun> const& runs, std::string const& heading);
std::string formatLevelsJson(std::vector<LevelRun> const& runs, RunInfo const& common);

// Two variants, level by level (a and b hold the same levels in the same order).
std::string formatCompareTable(std::vector<LevelRun> const& a, std::vector<LevelRun> const& b,
                               std::string const& nameA, std::string const& nameB, std::string const& heading);
std::string formatCompareJson(std::vector<LevelRun> const& a, std::vector<LevelRun> const& b,
                              std::string const& nameA, std::string const& nameB, RunInfo const& common);

// A difference of two independent estimates, and whether it is significant at 95 %.
struct Difference {
    double a = 0, b = 0;
    double diff = 0;      // b - a
    double halfWidth = 0; // of the 95 % interval of the difference
    bool significant() const { return std::abs(diff) > halfWidth && halfWidth >= 0; }
};
// The figures compared: RTP, hit frequency, free-spins and bonus-game rate per paid spin.
struct ComparedFigures {
    Difference rtp, hitFrequency, freeSpins, bonusGames;
};
ComparedFigures compareRuns(RunSums const& a, RunSums const& b);

} // namespace sim
