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
    EXPECT_EQ(p.options.spins, 100000u);
}

TEST(SimOptionsTest, BadArgumentsAreRefused) {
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
    };
    for (auto const& args : cases) {
        EXPECT_NE(parseOptions(args).error, "") << args[0];
    }
}

} // namespace
} // namespace sim
