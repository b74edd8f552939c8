// The crash harness's autoplay (slotgame --autoplay) on a save that keeps a long
// free-spins series: the series plays to its end even when the round takes longer
// than five minutes of game time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinLedger.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

ProgramRun autoplay(fs::path const& save, int rounds, int seed) {
    return runProgram(std::string(SLOTGAME_PROGRAM) + " --autoplay " + std::to_string(rounds) + " --data-dir " +
                      save.string() + " --seed " + std::to_string(seed) + " 2>/dev/null");
}

// The number after "name=" in a line; -1 when it is not there.
long long field(std::string const& line, std::string const& name) {
    size_t const at = line.find(" " + name + "=");
    return at == std::string::npos ? -1 : std::atoll(line.c_str() + at + name.size() + 2);
}

std::vector<std::string> linesStartingWith(std::string const& output, std::string const& start) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Five minutes on the autoplay's stepped clock: the time a round used to be allowed.
constexpr long long kFiveMinutesOfFrames = 60 * 60 * 5;

TEST(Autoplay, AKeptSeriesLongerThanFiveMinutesOfGameTimeIsPlayedToItsEnd) {
    TempDir temp("slotgame-autoplay");
    ASSERT_FALSE(temp.path().empty());
    fs::path const save = temp.path() / "save";
    // A save of its own (one round played), then a series of 45 free spins kept in it, as a
    // game closed in the middle of a series with two retriggers leaves it.
    ProgramRun const first = autoplay(save, 1, 1000);
    ASSERT_EQ(first.status, 0) << first.output;
    constexpr int kKept = 45;
    {
        auto store = eng::SqliteSettingsStore::open((save / "settings.sqlite").string());
        ASSERT_NE(store, nullptr);
        store->setIntegerForKey("Series:left", kKept);
        store->flush();
    }

    // Seed 1001 begins with a plain spin: the round is the kept series, then that spin.
    ProgramRun const run = autoplay(save, 1, 1001);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> const rounds = linesStartingWith(run.output, "AUTOPLAY round ");
    ASSERT_EQ(rounds.size(), 1u) << run.output;
    EXPECT_EQ(field(rounds[0], "freespins"), 0) << rounds[0];
    // The case this test is about: a round that moves all the time but runs past five minutes.
    EXPECT_GT(field(rounds[0], "frames"), kFiveMinutesOfFrames) << rounds[0];

    // The series was taken up where the save left it and played out.
    std::vector<std::string> const rests = linesStartingWith(run.output, "AUTOPLAY rest ");
    bool restored = false;
    for (std::string const& rest : rests) {
        restored = restored || field(rest, "freespins") == kKept;
    }
    EXPECT_TRUE(restored) << run.output;
    ASSERT_FALSE(rests.empty());
    // The menu comes first: its rest counts the series that waits in the save.
    EXPECT_EQ(field(rests.front(), "freespins"), kKept) << rests.front();
    EXPECT_EQ(field(rests.back(), "freespins"), 0) << rests.back();
    EXPECT_GE(field(rests.back(), "ledger"), field(rests.front(), "ledger") + kKept) << "one entry a spin at least";
    EXPECT_EQ(field(rests.back(), "wheels"), 0) << "no wheel left owed";

    // Every entry written after the first rest follows a rest, once and in order, in the save's own
    // form: the crash harness checks a kill against them after the save has let them go.
    std::string const mark = "AUTOPLAY entry ";
    long long number = field(rests.front(), "ledger");
    for (std::string const& line : linesStartingWith(run.output, mark)) {
        std::optional<CoinLedgerEntry> const entry = CoinLedger::decode(line.substr(mark.size()));
        ASSERT_TRUE(entry.has_value()) << line;
        EXPECT_EQ(entry->number, ++number) << line;
    }
    EXPECT_EQ(number, field(rests.back(), "ledger"));
}

} // namespace
