// The game's command line: good options, bad ones and their messages.
#include <gtest/gtest.h>

#include <ostream>

#include "app/startup/StartupOptions.h"

namespace {

// No arguments at all is a valid command line: the error stays empty. The optional fields (`ads`,
// `seed`) stay without a value, so a caller can tell "not given" from a value that was given.
TEST(StartupOptionsTest, DefaultsWithNoArguments) {
    StartupOptionsResult result = parseStartupOptions({});
    EXPECT_EQ(result.error, "");
    EXPECT_FALSE(result.options.headless);
    EXPECT_FALSE(result.options.ads.has_value());
    EXPECT_FALSE(result.options.seed.has_value());
    EXPECT_EQ(result.options.dataDir, "");
}

// The options are given together because some are accepted only in company: `--screenshot-dir` is
// refused without `--headless`, and `--shot-every` without a screenshot folder, as the table of
// bad cases below shows.
TEST(StartupOptionsTest, ReadsEveryOption) {
    StartupOptionsResult result =
        parseStartupOptions({"--headless", "--screenshot-dir", "/tmp/s", "--ads", "off", "--data-dir", "/tmp/d",
                             "--seed", "42", "--frames", "90", "--shot-every", "0.25", "--size", "800x480"});
    // ASSERT rather than EXPECT: after a refusal the field checks below would only bury the
    // message under failures that follow from it.
    ASSERT_EQ(result.error, "");
    StartupOptions const& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.screenshotDir, "/tmp/s");
    // The optional is compared with a bare value, and an empty optional equals no value, so this
    // checks both that the option was stored and what it holds. The seed check below works the
    // same way.
    EXPECT_EQ(o.ads, platform::AdsMode::Off);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42);
    EXPECT_EQ(o.frames, 90);
    EXPECT_FLOAT_EQ(o.shotEverySeconds, 0.25f);
    // One argument fills two fields: "800x480" is split at the x into width 800 and height 480.
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 480);
}

// One command line that must be refused, with a piece of the text its error must contain. The
// arguments are owned by the case; `messagePart` only points at a string literal, which lives as
// long as the program.
struct BadCase {
    std::vector<std::string> args;
    const char* messagePart;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// `BadCase`. Without it a failing case would be printed as raw bytes. An empty argument shows only
// as an extra space.
void PrintTo(BadCase const& c, std::ostream* out) {
    for (auto const& a : c.args) {
        *out << a << ' ';
    }
}

class BadStartupOptionsTest : public testing::TestWithParam<BadCase> {};

// The error is searched for a part of its text, so wording around that part can change freely. A
// line that is wrongly accepted fails too: its error is empty and no `messagePart` is, so the
// search finds nothing.
TEST_P(BadStartupOptionsTest, AreRefusedWithAMessageNamingTheProblem) {
    StartupOptionsResult result = parseStartupOptions(GetParam().args);
    EXPECT_NE(result.error.find(GetParam().messagePart), std::string::npos) << result.error;
}

// No name generator is given, so the cases are numbered from 0 by position, and a row put in the
// middle renumbers those after it. Where a row tests one rule, the rest of its line is kept valid
// so that no other refusal comes first: ".5" for `--shot-every` comes with `--headless` and a
// folder, leaving the number as the only problem. Rows with two modes, such as `--monkey` with
// `--tour`, also fix which message the player gets.
INSTANTIATE_TEST_SUITE_P(
    Bad, BadStartupOptionsTest,
    testing::Values(BadCase{{"--ads", "on"}, "--ads must be sim or off"}, BadCase{{"--ads"}, "--ads needs a value"},
                    BadCase{{"--seed", "12x"}, "--seed needs a whole number"},
                    BadCase{{"--frames", "0"}, "--frames needs"}, BadCase{{"--size", "10x10"}, "--size needs"},
                    BadCase{{"--size", "800"}, "--size needs"}, BadCase{{"--shot-every", "-1"}, "--shot-every"},
                    BadCase{{"--data-dir", ""}, "--data-dir needs a folder"},
                    BadCase{{"--headless", "--screenshot-dir", ""}, "--screenshot-dir needs a folder"},
                    BadCase{{"--screenshot-dir", "/tmp/x"}, "with --headless only"},
                    BadCase{{"--fullscreen"}, "unknown option \"--fullscreen\""},
                    BadCase{{"--tour", ""}, "--tour needs a folder"}, BadCase{{"--tour"}, "--tour needs a value"},
                    BadCase{{"--tour", "/tmp/a", "--headless", "--screenshot-dir", "/tmp/b"}, "leave out --screenshot-dir"},
                    // Numbers only in their plain form, every option alike.
                    BadCase{{"--headless", "--screenshot-dir", "/tmp/s", "--shot-every", "0.5garbage"}, "--shot-every needs"},
                    BadCase{{"--headless", "--screenshot-dir", "/tmp/s", "--shot-every", ".5"}, "--shot-every needs"},
                    BadCase{{"--headless", "--screenshot-dir", "/tmp/s", "--shot-every", "1e-3"}, "--shot-every needs"},
                    BadCase{{"--headless", "--screenshot-dir", "/tmp/s", "--shot-every", "0"}, "--shot-every needs"},
                    BadCase{{"--seed", "+3"}, "--seed needs"}, BadCase{{"--seed", " 3"}, "--seed needs"},
                    BadCase{{"--seed", "3 "}, "--seed needs"}, BadCase{{"--frames", "090"}, "--frames needs"},
                    BadCase{{"--size", "+800x480"}, "--size needs"}, BadCase{{"--size", "800x 480"}, "--size needs"},
                    BadCase{{"--headless", "--shot-every", "0.5"}, "needs --headless --screenshot-dir"},
                    BadCase{{"--tour", "/tmp/a", "--frames", "60"}, "leave out --frames"},
                    BadCase{{"--tour", "/tmp/a", "--shot-every", "1"}, "leave out --frames and --shot-every"},
                    BadCase{{"--monkey", ""}, "--monkey needs a folder"},
                    BadCase{{"--monkey", "/tmp/m", "--events", "0"}, "--events needs a whole number"},
                    BadCase{{"--monkey", "/tmp/m", "--events", "10k"}, "--events needs a whole number"},
                    BadCase{{"--monkey", "/tmp/m", "--tour", "/tmp/t"}, "--monkey plays on its own"},
                    BadCase{{"--monkey", "/tmp/m", "--headless", "--screenshot-dir", "/tmp/m"}, "--monkey plays on its own"},
                    BadCase{{"--monkey", "/tmp/m", "--autoplay", "5"}, "--autoplay goes with neither"},
                    BadCase{{"--monkey", "/tmp/m", "--json"}, "--json works with --history only"},
                    BadCase{{"--monkey", "/tmp/m", "--history"}, "--monkey plays the game: leave out --history"},
                    BadCase{{"--monkey", "/tmp/m", "--frames", "60"}, "--monkey plays its own steps: leave out --frames"},
                    BadCase{{"--monkey", "/tmp/m", "--shot-every", "1"}, "leave out --frames and --shot-every"},
                    BadCase{{"--tour", "/tmp/t", "--history"}, "--tour plays the game: leave out --history"},
                    BadCase{{"--json"}, "--json works with --history only"},
                    BadCase{{"--autoplay", "0", "--data-dir", "/tmp/d"}, "--autoplay needs a number of rounds"},
                    BadCase{{"--autoplay", "5"}, "give --data-dir"},
                    BadCase{{"--autoplay", "5", "--data-dir", "/tmp/d", "--history"}, "neither --tour nor --history"}));

// A given frame count or interval has to be told apart from a default, so the parser sets
// `framesGiven` and `shotEveryGiven` beside the values. A value alone could not show whether the
// player typed it.
TEST(StartupOptionsTest, FramesWithAScreenshotFolderAreHonoured) {
    StartupOptions plain = parseStartupOptions({"--headless", "--screenshot-dir", "/tmp/s"}).options;
    EXPECT_FALSE(plain.framesGiven || plain.shotEveryGiven);  // the scripted round
    StartupOptionsResult frames = parseStartupOptions({"--headless", "--screenshot-dir", "/tmp/s", "--frames", "30"});
    ASSERT_EQ(frames.error, "");
    EXPECT_TRUE(frames.options.framesGiven);
    EXPECT_EQ(frames.options.frames, 30);
    StartupOptionsResult every =
        parseStartupOptions({"--headless", "--screenshot-dir", "/tmp/s", "--shot-every", "0.25"});
    ASSERT_EQ(every.error, "");
    EXPECT_TRUE(every.options.shotEveryGiven);
    EXPECT_FLOAT_EQ(every.options.shotEverySeconds, 0.25f);
}

// `--tour` with nothing else fills in the rest from its folder: "/tmp/shots" becomes the picture
// folder as it stands, and "/save" is added to it for the save, giving "/tmp/shots/save". The seed
// becomes 1, so it is fixed without being given.
TEST(StartupOptionsTest, TourIsHeadlessIntoItsFolderWithAFreshSaveAndSeedOne) {
    StartupOptions options = parseStartupOptions({"--tour", "/tmp/shots"}).options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.tourDir, "/tmp/shots");
    EXPECT_EQ(options.screenshotDir, "/tmp/shots");
    EXPECT_EQ(options.dataDir, "/tmp/shots/save");
    EXPECT_TRUE(options.freshDataDir);
    // Reading an empty optional through `*` is undefined, so the test has to stop here when no
    // seed was set.
    ASSERT_TRUE(options.seed.has_value());
    EXPECT_EQ(*options.seed, 1);
}

// Values given by the player win over the tour's own, whatever the order: `--seed` stands before
// `--tour` here and `--data-dir` after it, so neither may be overwritten when the tour's defaults
// are filled in.
TEST(StartupOptionsTest, TourKeepsAGivenSaveAndSeed) {
    StartupOptions options = parseStartupOptions({"--seed", "9", "--tour", "/tmp/shots", "--data-dir", "/tmp/mine"}).options;
    EXPECT_EQ(options.dataDir, "/tmp/mine");
    // The fresh-save flag belongs to the folder the tour derives for itself; a folder the player
    // names is not marked for a fresh start.
    EXPECT_FALSE(options.freshDataDir);
    EXPECT_EQ(*options.seed, 9);
}

// `--monkey` derives its folders as `--tour` does: pictures go straight into "/tmp/m" and the save
// into "/tmp/m/save". `--events` is stored apart as a plain count.
TEST(StartupOptionsTest, MonkeyIsHeadlessIntoItsFolderWithAFreshSave) {
    StartupOptions options = parseStartupOptions({"--monkey", "/tmp/m", "--events", "250"}).options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.screenshotDir, "/tmp/m");
    EXPECT_EQ(options.dataDir, "/tmp/m/save");
    EXPECT_TRUE(options.freshDataDir);
    EXPECT_EQ(options.monkeyEvents, 250);
    // `value_or(0)` makes a missing seed fail as 0 against 1 instead of reading an empty optional.
    EXPECT_EQ(options.seed.value_or(0), 1);
}

// `--json` is accepted here only because `--history` is on the same line. Unlike the tour, monkey
// and autoplay modes, history leaves `headless` off.
TEST(StartupOptionsTest, HistoryAndItsJson) {
    StartupOptions options = parseStartupOptions({"--history", "--json", "--data-dir", "/tmp/d"}).options;
    EXPECT_TRUE(options.history);
    EXPECT_TRUE(options.historyJson);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_FALSE(options.headless);
}

// `--autoplay` has to come with `--data-dir`, and its picture folder is derived from that:
// "/tmp/d" gives "/tmp/d/autoplay". The given seed 4 is kept.
TEST(StartupOptionsTest, AutoplayIsHeadlessWithItsPictureInTheSave) {
    StartupOptions options = parseStartupOptions({"--autoplay", "12", "--data-dir", "/tmp/d", "--seed", "4"}).options;
    EXPECT_EQ(options.autoplayRounds, 12);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.screenshotDir, "/tmp/d/autoplay");
    EXPECT_EQ(*options.seed, 4);
}

TEST(StartupOptionsTest, UsageNamesEveryOption) {
    std::string usage = startupUsage();
    // The list is kept by hand, so a new option is checked only once it is added here. EXPECT lets
    // the loop go on, and the streamed name tells which option the usage text lacks.
    for (const char* option : {"--headless", "--screenshot-dir", "--ads", "--data-dir", "--seed", "--tour", "--monkey",
                               "--events", "--history", "--json", "--autoplay"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
