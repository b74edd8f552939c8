// The programs' command lines as a player types them: a malformed or unknown
// option ends with status 2 and the usage, numbers are taken only in their
// plain form, and nothing is created on the way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs a command line through the shell (arguments quoted by the caller), stdout and stderr together.
ProgramRun run(std::string const& command) {
    // The redirect lets one search of the output find a message on whichever stream a program
    // writes it. It comes last, so in a chained command it would cover just the final part.
    return runProgram(command + " 2>&1");
}

// The arguments are pasted into the shell line as they stand, so a case carries its own quotes:
// --seed ' 3' reaches the program as a value with a leading space.
struct Refused {
    const char* program;
    std::string arguments;
    const char* message;  // a part of the error line
};

TEST(CommandLines, MalformedAndUnknownOptionsExitTwoWithTheUsage) {
    // Common number parsers such as strtol skip leading spaces, accept a plus sign and stop at the
    // first bad character, so ' 3', +30 and 3x would pass as 3, 30 and 3. The programs must refuse
    // such values instead of taking the nearest meaning.
    const Refused cases[] = {
        {SLOTGAME_PROGRAM, "--headless --screenshot-dir /tmp/x --shot-every 0.5garbage", "--shot-every needs"},
        {SLOTGAME_PROGRAM, "--seed ' 3'", "--seed needs"},
        {SLOTGAME_PROGRAM, "--frames +30", "--frames needs"},
        {SLOTGAME_PROGRAM, "--bogus", "unknown option"},
        {SLOTGAME_SPIN_PROGRAM, "--seed +3 --spins 1", "usage: slotgame-spin"},
        {SLOTGAME_SPIN_PROGRAM, "--seed ' 3' --spins 1", "usage: slotgame-spin"},
        {SLOTGAME_SPIN_PROGRAM, "--seed '3 ' --spins 1", "usage: slotgame-spin"},
        {SLOTGAME_SPIN_PROGRAM, "--seed 3 --spins 1 --fast", "usage: slotgame-spin"},
        {SLOTGAME_SIM_PROGRAM, "--spins ' 10'", "--spins needs"},
        {SLOTGAME_SIM_PROGRAM, "--spins +10", "--spins needs"},
        {SLOTGAME_SIM_PROGRAM, "--spins 10x", "--spins needs"},
        {SLOTGAME_SIM_PROGRAM, "--bogus", "unknown argument"},
        {ENGINE_DEMO_PROGRAM, "--bogus", "unknown option \"--bogus\""},
        {ENGINE_DEMO_PROGRAM, "--headless --frames 3x", "--frames needs"},
        {ENGINE_DEMO_PROGRAM, "--headless --size ' 64x64'", "--size needs"},
        {SLOTGAME_ASSETGEN_PROGRAM, "--list x --out y --key 1,2,3,4 --contact", "usage: slotgame-assetgen"},
    };
    for (auto const& c : cases) {
        std::string const command = std::string(c.program) + " " + c.arguments;
        SCOPED_TRACE(command);
        ProgramRun const result = run(command);
        // A shell that cannot find the program gives 127, so status 2 together with the message
        // shows that the program itself refused the option.
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("usage"), std::string::npos) << result.output;
    }
}

TEST(CommandLines, HelpPrintsTheUsageAndSucceeds) {
    for (const char* program : {SLOTGAME_PROGRAM, SLOTGAME_SPIN_PROGRAM, SLOTGAME_SIM_PROGRAM, ENGINE_DEMO_PROGRAM}) {
        SCOPED_TRACE(program);
        ProgramRun const result = run(std::string(program) + " --help");
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("usage"), std::string::npos) << result.output;
    }
    ProgramRun const demo = run(std::string(ENGINE_DEMO_PROGRAM) + " --help");
    EXPECT_NE(demo.output.find("--click-next"), std::string::npos) << demo.output;
}

TEST(CommandLines, TheSimulatorRefusesAFolderAsTuningAndMakesNoChartPath) {
    TempDir temp("slotgame-cli");
    // With an empty path the folders below would be relative ones, looked for in the working
    // directory instead of the temporary folder.
    ASSERT_FALSE(temp.path().empty());
    std::string const sim = SLOTGAME_SIM_PROGRAM;

    // The path exists but is a directory, so a mere existence check would let it through.
    ProgramRun const folder = run(sim + " --spins 100 --tuning " + temp.path().string());
    EXPECT_EQ(folder.status, 2) << folder.output;
    EXPECT_NE(folder.output.find("is a folder, not a tuning file"), std::string::npos) << folder.output;

    fs::path const deep = temp.path() / "no" / "such" / "charts";
    ProgramRun const plot = run(sim + " --spins 100 --plot " + deep.string());
    EXPECT_EQ(plot.status, 2) << plot.output;
    EXPECT_NE(plot.output.find("does not exist"), std::string::npos) << plot.output;
    // Looks at the topmost missing folder, so a run that made part of the path before refusing is
    // caught as well.
    EXPECT_FALSE(fs::exists(temp.path() / "no"));

    // One new folder in an existing one is made.
    fs::path const charts = temp.path() / "charts";
    ProgramRun const made = run(sim + " --spins 1000 --jobs 1 --plot " + charts.string());
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(fs::exists(charts / "win-histogram.png"));
}

TEST(CommandLines, TheGameHonoursFramesWithAScreenshotFolder) {
    TempDir temp("slotgame-cli-frames");
    ASSERT_FALSE(temp.path().empty());
    fs::path const shots = temp.path() / "shots";
    // The save goes to a temporary data folder to keep the run apart from a player's own. The test
    // does not create shots, so the game has to.
    ProgramRun const result = run(std::string(SLOTGAME_PROGRAM) + " --headless --seed 1 --data-dir " +
                           (temp.path() / "save").string() + " --screenshot-dir " + shots.string() +
                           " --frames 30 --shot-every 0.25");
    ASSERT_EQ(result.status, 0) << result.output;
    // 30 frames of 1/60 s, one shot every 15 frames: two frames from launch, not the scripted round.
    EXPECT_TRUE(fs::exists(shots / "frame-0001.png"));
    EXPECT_TRUE(fs::exists(shots / "frame-0002.png"));
    // A third shot would need 45 frames, so its absence shows that the run stopped at 30.
    EXPECT_FALSE(fs::exists(shots / "frame-0003.png"));
}

} // namespace
