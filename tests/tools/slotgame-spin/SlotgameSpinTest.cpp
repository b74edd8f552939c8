// slotgame-spin, run as a program: determinism, line shape and coin bookkeeping.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/ModelBuilder.h"

namespace {

// Runs the spin program as a child process and checks what it prints, one line of trace for each
// spin. runProgram collects the exit status and the raw lines, parseRun turns the lines into
// SpinLine records through a strict pattern, and the tests compare either form. The bookkeeping
// tests carry balance, level and free spins from one line to the next, so they read a trace in
// order from its first spin.
struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;
};

ProgramRun runProgram(std::string const& arguments) {
    // The arguments go to the shell unquoted, so it splits them at spaces into separate words.
    // Error output is dropped and never mixes with the trace lines.
    std::string command = std::string(SLOTGAME_SPIN_PROGRAM) + " " + arguments + " 2>/dev/null";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        // The status is still -1 here, which no exit status (0 to 255) equals, so a check for 0 or
        // 2 fails.
        return run;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        // A read can end in the middle of a line, so the whole text is gathered before it is
        // split.
        text.append(buffer, n);
    }
    // pclose waits for the child and returns a wait status, not the exit code. It comes after
    // reading to the end, since closing early could break the pipe under a program that is still
    // writing.
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(text);
    // getline yields no extra empty line after the last newline, so empty output gives no lines at
    // all.
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
    }
    return run;
}

// One line of the trace, read back.
struct SpinLine {
    int64_t spin = 0;
    std::string grid;
    int64_t bet = 0, lines = 0, totalBet = 0;
    // Pairs of line number and amount, in printed order.
    std::vector<std::pair<int64_t, int64_t>> wins;
    // Four fields for each entry, kept as text: a quoted string, then three integers, of which the
    // first and last may be negative.
    std::vector<std::vector<std::string>> specials;
    int64_t totalWin = 0, balance = 0, level = 0, freeSpins = 0;
};

// Returns false and leaves the record untouched unless the whole text matches, keys in order and
// nothing before or after. A number too large for 64 bits makes std::stoll throw.
bool parseLine(std::string const& text, SpinLine* line) {
    // Static, so the pattern is compiled once and not for each line. Groups 6 and 7 each take a
    // whole list, which may be empty, because a repeated group would keep only its last match.
    static const std::regex shape(
        R"re(\{"spin":(\d+),"grid":"([^"\\]{15})","bet":(\d+),"lines":(\d+),"totalBet":(\d+),)re"
        R"re("wins":\[((?:\[\d+,\d+\](?:,\[\d+,\d+\])*)?)\],)re"
        R"re("specials":\[((?:\["[^"]*",-?\d+,\d+,-?\d+\](?:,\["[^"]*",-?\d+,\d+,-?\d+\])*)?)\],)re"
        R"re("totalWin":(\d+),"balance":(-?\d+),"level":(\d+),"freeSpins":(\d+)\})re");
    std::smatch m;
    if (!std::regex_match(text, m, shape)) {
        return false;
    }
    line->spin = std::stoll(m[1]);
    line->grid = m[2];
    line->bet = std::stoll(m[3]);
    line->lines = std::stoll(m[4]);
    line->totalBet = std::stoll(m[5]);
    // The iterator points into the string it scans, so the list needs a named copy that outlives
    // the loop. For example, [2,40],[5,10] becomes the pairs (2, 40) and (5, 10).
    std::string wins = m[6];
    static const std::regex win(R"re(\[(\d+),(\d+)\])re");
    for (auto it = std::sregex_iterator(wins.begin(), wins.end(), win); it != std::sregex_iterator(); ++it) {
        line->wins.emplace_back(std::stoll((*it)[1]), std::stoll((*it)[2]));
    }
    std::string specials = m[7];
    static const std::regex special(R"re(\["([^"]*)",(-?\d+),(\d+),(-?\d+)\])re");
    for (auto it = std::sregex_iterator(specials.begin(), specials.end(), special); it != std::sregex_iterator(); ++it) {
        line->specials.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4]});
    }
    line->totalWin = std::stoll(m[8]);
    line->balance = std::stoll(m[9]);
    line->level = std::stoll(m[10]);
    line->freeSpins = std::stoll(m[11]);
    return true;
}

std::vector<SpinLine> parseRun(ProgramRun const& run) {
    std::vector<SpinLine> lines;
    for (auto const& text : run.lines) {
        SpinLine line;
        // A bad line is reported but still adds a default record, so index i here stays in step
        // with run.lines[i].
        EXPECT_TRUE(parseLine(text, &line)) << text;
        lines.push_back(line);
    }
    return lines;
}

TEST(SlotgameSpin, SameSeedGivesTheSameTrace) {
    ProgramRun first = runProgram("--seed 7 --spins 300");
    ProgramRun second = runProgram("--seed 7 --spins 300");
    // Without these two checks, two runs that both failed would compare equal with no lines.
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.lines.size(), 300u);
    EXPECT_EQ(first.lines, second.lines);
}

TEST(SlotgameSpin, DifferentSeedsGiveDifferentTraces) {
    ProgramRun a = runProgram("--seed 1 --spins 50");
    ProgramRun b = runProgram("--seed 2 --spins 50");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_NE(a.lines, b.lines);
}

TEST(SlotgameSpin, LinesHaveTheKeysInOrderAndNumberTheSpins) {
    ProgramRun run = runProgram("--seed 3 --spins 100");
    ASSERT_EQ(run.status, 0);
    auto lines = parseRun(run);
    ASSERT_EQ(lines.size(), 100u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Spins are numbered from 1, so index 0 holds spin 1.
        EXPECT_EQ(lines[i].spin, static_cast<int64_t>(i + 1));
        EXPECT_EQ(lines[i].totalBet, lines[i].bet * lines[i].lines) << run.lines[i];
        int64_t sum = 0;
        // Starting from 0 makes the first winning line at least 1, and strict growth rules out the
        // same line twice.
        int64_t previousLine = 0;
        for (auto const& [lineNumber, amount] : lines[i].wins) {
            EXPECT_GT(lineNumber, previousLine);
            EXPECT_LE(lineNumber, lines[i].lines);
            EXPECT_GT(amount, 0);
            previousLine = lineNumber;
            sum += amount;
        }
        // The total is the sum of the line wins alone: wins of 40 and 10 must give 50, whatever
        // the specials list holds.
        EXPECT_EQ(lines[i].totalWin, sum) << run.lines[i];
    }
}

TEST(SlotgameSpin, BalanceFollowsBetsWinsAndLevelRewards) {
    for (const char* seed : {"1", "11", "12345"}) {
        SCOPED_TRACE(seed);
        ProgramRun run = runProgram(std::string("--seed ") + seed + " --spins 400");
        ASSERT_EQ(run.status, 0);
        auto lines = parseRun(run);
        ASSERT_FALSE(lines.empty());
        // The trace does not print the state before the first spin, so it is set here: the model's
        // default coins, level 1 and no free spins.
        int64_t balance = ModelBuilder::UserDefaultCoinsAmount().getAmount();
        int64_t level = 1;
        int64_t freeSpins = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SpinLine const& line = lines[i];
            int64_t expected = balance + line.totalWin;
            // This is still the count printed with the previous line; above zero, the present spin
            // is free and its bet is not taken. From 1000 coins with a total bet of 50 and a win
            // of 20, a paid spin leaves 970 and a free one 1020.
            if (freeSpins == 0) {
                expected -= line.totalBet;
            }
            if (line.level != level) {
                EXPECT_GT(line.level, level);
                // Only the reward of the level printed on this line is expected, once for each
                // change of level.
                expected += ModelBuilder::RewardOnReachLevel(static_cast<int>(line.level)).getAmount();
            }
            EXPECT_EQ(line.balance, expected) << run.lines[i];
            // Going on from the printed balance keeps one wrong line from failing all the lines
            // after it.
            balance = line.balance;
            level = line.level;
            freeSpins = line.freeSpins;
        }
    }
}

TEST(SlotgameSpin, FreeSpinsCountDownWithoutDebit) {
    ProgramRun run = runProgram("--seed 5 --spins 120");
    ASSERT_EQ(run.status, 0);
    auto lines = parseRun(run);
    int seriesSeen = 0;
    // Starts at the second line because each check needs the one before it.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i - 1].freeSpins == 0) {
            continue;
        }
        ++seriesSeen;
        int64_t awarded = 0;
        for (auto const& special : lines[i].specials) {
            // Only entries whose third field is 1 add their fourth field. With 10 spins left and
            // one such entry worth 5, the next count is 10 - 1 + 5 = 14.
            if (special[2] == "1") {
                awarded += std::stoll(special[3]);
            }
        }
        EXPECT_EQ(lines[i].freeSpins, lines[i - 1].freeSpins - 1 + awarded) << run.lines[i];
    }
    // The first spin after the initial grid always brings scatters for free spins.
    EXPECT_GT(seriesSeen, 0);
}

TEST(SlotgameSpin, ZeroSpinsPrintNothing) {
    ProgramRun run = runProgram("--seed 1 --spins 0");
    // The status tells an accepted count of zero from refused arguments, which print no lines
    // either.
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.lines.empty());
}

TEST(SlotgameSpin, BadArgumentsExitWithStatusTwo) {
    // Covers missing options, a missing value, text and a negative number as values, trailing
    // characters, a spare word, an unknown option and a seed too large for 64 bits.
    const char* cases[] = {"",
                           "--seed 1",
                           "--spins 5",
                           "--seed 1 --spins",
                           "--seed 1 --spins x",
                           "--seed 1 --spins -1",
                           "--seed 1x --spins 5",
                           "--seed 1 --spins 5 extra",
                           "--bogus 1 --seed 1 --spins 5",
                           "--seed 99999999999999999999 --spins 5"};
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
    }
}

} // namespace
