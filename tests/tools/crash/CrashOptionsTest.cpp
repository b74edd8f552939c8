/*
 * Checks the crash tool's command-line parser by its two outcomes: an options value, or an empty
 * optional with a reason left in the error string. The first test reads the defaults and then one
 * command line that sets each option. The second walks a table of refused arguments and looks for
 * a piece of the expected message.
 */
#include <gtest/gtest.h>

#include "tools/crash/Options.h"

namespace {

TEST(CrashOptions, TakesEveryOptionAndKeepsTheDefaultsOfTheRest) {
    std::string error;
    std::optional<crash::Options> options = crash::parseOptions({}, &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->kills, 30);
    EXPECT_EQ(options->seed, 1u);
    EXPECT_EQ(options->rounds, 7);

    // Seed 0 and rounds 1000 sit right on their limits: the next test has -1 and 1001 refused.
    options = crash::parseOptions({"--kills", "500", "--seed", "0", "--rounds", "1000", "--game", "/g", "--work",
                                   "/w", "--keep"},
                                  &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->kills, 500);
    EXPECT_EQ(options->seed, 0u);
    EXPECT_EQ(options->rounds, 1000);
    EXPECT_EQ(options->game, "/g");
    EXPECT_EQ(options->work, "/w");
    EXPECT_TRUE(options->keep);
}

TEST(CrashOptions, RefusesWhatItCannotTakeAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        // A piece to be found anywhere in the message, so a row can pin just the range or the
        // quoted argument.
        char const* says;
    };
    // Numbers must be plain digits: "07" is refused although 7 is in range, and so is " 3" with
    // its leading blank.
    Case const cases[] = {
        {{"--kills", "abc"}, "--kills takes a whole number from 1 to 1000000, not \"abc\""},
        {{"--kills", "0"}, "--kills takes a whole number from 1"},
        {{"--kills", "12x"}, "not \"12x\""},
        {{"--kills", " 3"}, "not \" 3\""},
        {{"--kills", "1000001"}, "to 1000000"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0"},
        {{"--seed", "1000000000001"}, "to 1000000000000"},
        {{"--rounds", "07"}, "--rounds takes"},
        {{"--rounds", "1001"}, "--rounds takes"},
        {{"--kills"}, "--kills needs a value"},
        {{"--game", ""}, "--game needs a value"},
        {{"--work"}, "--work needs a value"},
        {{"--kill", "3"}, "unknown option \"--kill\""},
        {{"30"}, "unknown option \"30\""},
    };
    for (Case const& c : cases) {
        std::string error;
        // The failure text reads args[0], so a row needs at least one argument.
        EXPECT_FALSE(crash::parseOptions(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
