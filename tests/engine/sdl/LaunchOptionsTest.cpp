// Command-line launch options of the game and the demo.
#include "engine/sdl/Application.h"

#include <gtest/gtest.h>

namespace {

// Feeds command lines to the option parser and checks the fields it fills, the defaults and the
// refusals. The helper puts a program name in front, as in a real argv, and builds the pointers
// after that insertion, because inserting can move the strings they point into.
bool parse(std::vector<std::string> args, eng::LaunchOptions& options, std::string& error) {
    args.insert(args.begin(), "game");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return eng::parseLaunchOptions(int(argv.size()), argv.data(), options, error);
}

} // namespace

TEST(LaunchOptions, ReadsTheHeadlessRunAndTheWindowSize) {
    eng::LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--seed", "3", "--headless", "--frames", "90", "--screenshot", "out.png", "--size", "960x640"},
                      options, error));
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 90);
    EXPECT_EQ(options.screenshot, "out.png");
    EXPECT_EQ(options.width, 960);
    EXPECT_EQ(options.height, 640);

    eng::LaunchOptions defaults;
    ASSERT_TRUE(parse({}, defaults, error));
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(defaults.width, 1136);
    EXPECT_EQ(defaults.height, 640);
}

TEST(LaunchOptions, RefusesBadValues) {
    // Covers options at the end without their value, text that is no number, a negative count, an
    // empty size and a size with a third part.
    std::vector<std::vector<std::string>> const bad = {
        {"--frames"}, {"--frames", "many"}, {"--frames", "-3"}, {"--screenshot"},
        {"--size", "big"}, {"--size", "0x0"}, {"--size", "100x100x3"}, {"--size"},
    };
    for (auto const& args : bad) {
        eng::LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
