// The simulator's command line: modes, defaults and refused combinations.
#include <gtest/gtest.h>

#include "tools/slotgame-sim/SimOptions.h"

namespace sim {
namespace {

TEST(SimOptionsTest, MachineModeByDefault) {
    ParsedOptions p = parseOptions({"--seed", "7", "--spins", "5000", "--level", "50", "--jobs", "3"});
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.options.playerMode());
    EXPECT_EQ(p.options.seed, 7u);
    EXPECT_EQ(p.options.spins, 5000u);
    EXPECT_EQ(p.options.level, 50);
    EXPECT_EQ(p.options.jobs, 3);
}

TEST(SimOptionsTest, PlayerModeCapsSpinsPerPlayer) {
    ParsedOptions p = parseOptions({"--players", "20"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.playerMode());
    // No --spins was given, so this is the default that applies once --players is set.
    EXPECT_EQ(p.options.spins, 100000u);
}

TEST(SimOptionsTest, BadArgumentsAreRefused) {
    // The loop checks that there is an error, not which one. A new row should therefore hold a
    // single fault, or it could pass for another reason than the one it was added for. Several
    // rows pair options that are accepted separately, such as --levels with --level.
    const std::vector<std::vector<std::string>> cases = {
        {"--spins"},
        {"--spins", "0"},
        {"--spins", "-5"},
        {"--spins", "12x"},
        {"--lines", "51"},
        {"--jobs", "0"},
        {"--bogus"},
        {"--players", "5", "--level", "3"},
        {"--write-store"},
        {"--data-dir", "/tmp/x"},
        {"--spins", "100", "--blocks", "1000"},
        {"--blocks", "1"},
        {"--spins", "1000000000", "--blocks", "10"},
        {"--levels", "1-50", "--level", "3"},
        {"--levels", "1-50", "--bet", "250"},
        {"--levels", "1-50", "--players", "4"},
        {"--levels", "1-3", "--csv", "x.csv"},
        {"--compare", "a.txt"},
        {"--compare", "a.txt", "b.txt", "--tuning", "c.txt"},
        {"--compare", "a.txt", "b.txt", "--blocks", "100"},
    };
    for (auto const& args : cases) {
        EXPECT_NE(parseOptions(args).error, "") << args[0];
    }
}

TEST(SimOptionsTest, LevelListsAreRangesAndLists) {
    struct Case {
        const char* text;
        std::vector<int> levels; // empty: refused
    };
    // Ranges include both ends, and levels must rise strictly across the whole list: "1,1" and
    // "3,2" are refused as well as "5-1". Level 0 is too low, and a gap between commas or an open
    // range is refused, not skipped.
    const Case cases[] = {
        {"1-5", {1, 2, 3, 4, 5}},
        {"7", {7}},
        {"1,5,10", {1, 5, 10}},
        {"1-3,20,40-41", {1, 2, 3, 20, 40, 41}},
        {"5-1", {}},
        {"1,1", {}},
        {"3,2", {}},
        {"0-4", {}},
        {"1-", {}},
        {"", {}},
        {"1,,2", {}},
        {"a-b", {}},
        {"1-10001", {}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(parseLevelList(c.text), c.levels) << c.text;
    }
    // --compare takes the two arguments after it, and --no-timing behind them must still be read
    // as an option. A level list may be combined with a comparison.
    ParsedOptions p = parseOptions({"--levels", "1-50", "--compare", "a.txt", "b.txt", "--no-timing"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.levels.size(), 50u);
    EXPECT_TRUE(p.options.compareMode());
    EXPECT_EQ(p.options.compareFiles[1], "b.txt");
    EXPECT_FALSE(p.options.timing);
}

} // namespace
} // namespace sim
