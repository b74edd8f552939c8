// The slotgame-sim program: usage errors, refused tuning files and --write-store.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/SettingsStoreSqlite.h"

namespace {

// Runs the built simulator as a separate process through the shell and checks what its user gets:
// the exit status, the two output streams and the files left behind. Each test has a folder of its
// own, and runProgram sends both streams to files there and reads them back into a ProgramRun once
// the process has ended. A second run in the same test overwrites those two files, so the results
// are kept as strings. Output is checked by plain text search and JSON is not parsed, so the tests
// depend on the exact order and spacing of what is printed.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with arguments (already shell-quoted by the caller where needed).
ProgramRun runProgram(std::string const& args, std::filesystem::path const& dir) {
    ProgramRun run;
    std::filesystem::path out = dir / "out.txt";
    std::filesystem::path err = dir / "err.txt";
    std::string command = std::string(SLOTGAME_SIM_PROGRAM) + " " + args + " >" + out.string() + " 2>" + err.string();
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS takes the 2 out of it. Anything but a normal exit becomes -1, which no
    // test accepts.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // A file that cannot be opened reads as an empty string, so a missing file looks the same here
    // as a silent program.
    auto slurp = [](std::filesystem::path const& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test processes that run at the same time, and the test's name
        // separates the tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("slotgame-sim-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder of the same name may remain from a run that never
        // reached TearDown.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path writeFile(std::string const& name, std::string const& text) {
        std::filesystem::path p = dir / name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so a program started next reads the whole text.
        std::ofstream(p) << text;
        return p;
    }

    std::filesystem::path dir;
};

TEST_F(SimProgramTest, BadArgumentsGiveTheUsageAndStatusTwo) {
    // In order: a missing value, a value out of range, an unknown option, two options that exclude
    // each other, and a bet and a line count that are proper numbers but refused as a stake.
    for (std::string args : {"--spins", "--spins 0", "--frobnicate", "--players 3 --level 2", "--bet 500",
                             "--lines 20"}) {
        ProgramRun run = runProgram(args, dir);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("usage: slotgame-sim"), std::string::npos) << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

TEST_F(SimProgramTest, ABadTuningFileIsRefusedWithItsLineNumbersAndNothingIsWritten) {
    auto tuning = writeFile("bad.txt", "1 f1 0.5\n1 f1 zero\n\n3 f77 1\n");
    ProgramRun run = runProgram("--spins 100 --jobs 1 --tuning " + tuning.string() + " --write-store --data-dir " +
                             (dir / "data").string(),
                         dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line 2:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 4:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("line 1:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "data")) << "no settings file is created";
}

TEST_F(SimProgramTest, WriteStorePutsTheOverridesIntoThePlayersStore) {
    // One fractional and one whole-number setting, so that both kinds of value are read back from
    // the store below.
    auto tuning = writeFile("good.txt", "1 f1 0.45\n7 f9 2000000\n");
    ProgramRun run = runProgram("--spins 200 --jobs 2 --no-progress --tuning " + tuning.string() +
                             " --write-store --data-dir " + (dir / "data").string(),
                         dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("RTP"), std::string::npos);
    std::filesystem::path file = dir / "data" / "settings.sqlite";
    ASSERT_TRUE(std::filesystem::exists(file)) << run.err;
    auto store = eng::SqliteSettingsStore::open(file.string());
    ASSERT_NE(store, nullptr);
    // A key is LCfg, the level and the name, so "7 f9" is stored as LCfg7f9. The default of -1
    // differs from both expected values, so a key that was not written fails the test.
    EXPECT_FLOAT_EQ(store->getFloatForKey("LCfg1f1", -1.0f), 0.45f);
    EXPECT_EQ(store->getIntegerForKey("LCfg7f9", -1), 2000000);
}

TEST_F(SimProgramTest, JsonAndPlotsAreWritten) {
    ProgramRun run = runProgram("--spins 3000 --jobs 2 --json --plot " + (dir / "plots").string(), dir);
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match only at the very start, so nothing may be printed ahead of
    // the JSON.
    EXPECT_EQ(run.out.rfind("{\"mode\":\"machine\"", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\"paidSpins\":3000"), std::string::npos);
    for (const char* png : {"win-histogram.png", "rtp-convergence.png"}) {
        std::filesystem::path p = dir / "plots" / png;
        ASSERT_TRUE(std::filesystem::exists(p)) << png;
        std::ifstream in(p, std::ios::binary);
        // A PNG file starts with the byte 0x89 and then the letters PNG, hence the comparison from
        // magic + 1. The zeroed array makes a file that is too short fail the comparison.
        char magic[8] = {};
        in.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    }
}

// The value after `key` at or after `from` in a JSON text, up to the next ',' '}' or ']'.
std::string valueAfter(std::string const& json, std::string const& key, size_t from = 0) {
    // The key is given with its quotes and colon, and the value comes back as raw text: for "rtp":
    // in {"rtp":0.95,"x":1} the result is 0.95. Comparing two results therefore compares the
    // printed digits, with no tolerance.
    size_t at = json.find(key, from);
    if (at == std::string::npos) {
        return "missing " + key;
    }
    at += key.size();
    return json.substr(at, json.find_first_of(",}]", at) - at);
}

TEST_F(SimProgramTest, EachLevelOfLevelsIsThatLevelsOwnRunAndThePlotIsWritten) {
    ProgramRun levels =
        runProgram("--levels 1,3 --spins 3000 --jobs 2 --json --no-timing --plot " + (dir / "plots").string(), dir);
    ASSERT_EQ(levels.status, 0) << levels.err;
    EXPECT_EQ(levels.out.rfind("{\"mode\":\"levels\"", 0), 0u) << levels.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "plots" / "rtp-by-level.png")) << levels.err;
    for (const char* level : {"1", "3"}) {
        // Spins and jobs must equal those of the levels run, since the split among the workers
        // decides the draws. Neither command names a seed, so the match also needs the same
        // default seed in both.
        ProgramRun single = runProgram(std::string("--level ") + level + " --spins 3000 --jobs 2 --json --no-timing", dir);
        ASSERT_EQ(single.status, 0) << single.err;
        // The comma after the level keeps 1 from matching a level such as 10.
        size_t row = levels.out.find(std::string("{\"level\":") + level + ",");
        ASSERT_NE(row, std::string::npos) << level;
        // The search in the single run starts at "total", so that an rtp printed before it is not
        // taken by mistake.
        EXPECT_EQ(valueAfter(levels.out, "\"rtp\":", row), valueAfter(single.out, "\"rtp\":", single.out.find("\"total\"")))
            << level;
        EXPECT_EQ(valueAfter(levels.out, "\"totalBet\":", row), valueAfter(single.out, "\"totalBet\":")) << level;
    }
}

TEST_F(SimProgramTest, CompareTellsASignificantDifferenceFromNone) {
    // The two values of f1 lie so far apart that 4000 spins are enough to tell the return of one
    // from the other.
    auto low = writeFile("low.txt", "1 f1 0.05\n");
    auto high = writeFile("high.txt", "1 f1 0.9\n");
    ProgramRun differ = runProgram("--compare " + low.string() + " " + high.string() + " --spins 4000 --jobs 2 --json", dir);
    ASSERT_EQ(differ.status, 0) << differ.err;
    size_t rtp = differ.out.find("\"rtp\":{\"a\"");
    ASSERT_NE(rtp, std::string::npos) << differ.out;
    EXPECT_EQ(valueAfter(differ.out, "\"significant\":", rtp), "true");
    ProgramRun same = runProgram("--compare " + low.string() + " " + low.string() + " --spins 4000 --jobs 2", dir);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find("RTP"), std::string::npos);
    // This searches the whole report, so the word may not appear anywhere in it, not even in a
    // heading or a note.
    EXPECT_EQ(same.out.find("yes"), std::string::npos) << same.out;
}

TEST_F(SimProgramTest, TheCombinationsGoToTheReportTheJsonAndTheCsv) {
    ProgramRun text = runProgram("--spins 3000 --jobs 2 --csv " + (dir / "rules.csv").string(), dir);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("AAAAA x5000"), std::string::npos);
    EXPECT_NE(text.out.find("3 x S: 10 free spins"), std::string::npos);
    std::ifstream in(dir / "rules.csv");
    std::string header;
    std::getline(in, header);
    // The whole header is compared, so adding, renaming or moving a column must be matched here.
    EXPECT_EQ(header, "part,kind,rule,multiplier_or_award,hits,one_in,awarded,won,share");
    ProgramRun json = runProgram("--spins 3000 --jobs 2 --json", dir);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"combinations\":{\"payRules\":[{\"pattern\":\"AAAAA\""), std::string::npos);
}

} // namespace
