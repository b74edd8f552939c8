// The harness's coin check on kills made up from a reference as the game prints it:
// its autoplay's resting points and its ledger in `--history --json` lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "state/CoinLedger.h"
#include "tools/crash/Checks.h"
#include "tools/crash/GameOutput.h"

namespace {

// An uninterrupted run as the harness sees it, written the way the game writes it.
class Reference {
public:
    explicit Reference(int64_t balance) : balance_(balance) { rest(); }

    Reference& round(int64_t stake, int64_t win, int freeSpinsWon = 0, bool wheel = false) {
        CoinLedgerEntry entry = entry_(CoinLedgerEntry::Kind::Round, stake, win);
        entry.freeSpin = freeSpins_ > 0;
        entry.betPerLine = 250;
        entry.lines = 10;
        entry.grid = "123456789ABCDEF";
        freeSpins_ = std::max(0, freeSpins_ - (entry.freeSpin ? 1 : 0)) + freeSpinsWon;
        if (freeSpinsWon > 0) {
            entry.specials.push_back({"S", 3, 1, freeSpinsWon, 2});
        }
        if (wheel) {
            entry.specials.push_back({"B", 3, 2, 1, 0});
            ++wheels_;
        }
        entries_.push_back(entry);
        return *this;
    }
    Reference& other(CoinLedgerEntry::Kind kind, int64_t stake, int64_t win) {
        wheels_ -= kind == CoinLedgerEntry::Kind::BonusWheel ? 1 : 0;
        entries_.push_back(entry_(kind, stake, win));
        return *this;
    }
    // The autoplay saw the game at rest; after the first rest, the entries written since follow.
    Reference& rest() {
        rests_ += "AUTOPLAY rest balance=" + std::to_string(balance_) + " freespins=" + std::to_string(freeSpins_) +
                  " ledger=" + std::to_string(entries_.size()) + " wheels=" + std::to_string(wheels_) + "\n";
        for (size_t i = printed_ == SIZE_MAX ? entries_.size() : printed_; i < entries_.size(); ++i) {
            rests_ += "AUTOPLAY entry " + CoinLedger::encode(entries_[i]) + "\n";
        }
        printed_ = entries_.size();
        return *this;
    }

    std::string output() const { return rests_; }
    // Its entries as its save keeps them, newest first.
    std::vector<crash::LedgerLine> saved() const {
        std::vector<crash::LedgerLine> lines;
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
            lines.push_back(crash::ledgerLine(*entry));
        }
        return lines;
    }
    // The output up to the first `count` resting points (each with the entries printed after it),
    // and half of the next line (cut by the kill).
    std::string outputUpTo(size_t count) const {
        size_t at = 0;
        for (size_t rests = 0; at < rests_.size(); at = rests_.find('\n', at) + 1) {
            if (rests_.compare(at, 14, "AUTOPLAY rest ") == 0 && rests++ == count) {
                break;
            }
        }
        return rests_.substr(0, at) + rests_.substr(at, 20);
    }
    // `--history --json` of a save that has written `count` entries (all of them by default).
    std::string history(size_t count = SIZE_MAX) const {
        std::string out;
        for (size_t i = std::min(count, entries_.size()); i > 0; --i) {
            out += CoinLedger::toJson(entries_[i - 1]) + "\n";
        }
        return out;
    }

private:
    CoinLedgerEntry entry_(CoinLedgerEntry::Kind kind, int64_t stake, int64_t win) {
        balance_ += win - stake;
        CoinLedgerEntry entry;
        entry.kind = kind;
        entry.number = static_cast<int64_t>(entries_.size()) + 1;
        entry.time = 1'800'000'000 + entry.number;
        entry.stake = stake;
        entry.win = win;
        entry.balance = balance_;
        return entry;
    }

    int64_t balance_;
    int freeSpins_ = 0;
    int wheels_ = 0;
    std::vector<CoinLedgerEntry> entries_;
    std::string rests_;
    size_t printed_ = SIZE_MAX; // entries printed after the rests so far (none before the first rest)
};

// Rests: 0 at the start (ledger 0), 1 after a lost round (1), 2 after a win (2); a bonus
// round whose wheel is turned with no rest between (3, 4), rest 3; a round awarding ten
// free spins whose first is played at once (5, 6), rest 4 with nine left; a free spin
// winning 500, rest 5; the other eight with no rest seen (8-15); the double-up of a plain
// win: the win rests (16), rest 6, its stake in play (17), the guess right and taken (18), rest 7;
// another plain win (19), rest 8, its stake in play (20), the guess lost (21), rest 9.
Reference const& reference() {
    static Reference const made = [] {
        Reference r(50'000);
        r.round(2500, 0).rest();
        r.round(2500, 5000).rest();
        r.round(2500, 0, 0, true).other(CoinLedgerEntry::Kind::BonusWheel, 0, 3000).rest();
        r.round(2500, 0, 10).round(0, 0).rest();
        r.round(0, 500).rest();
        for (int i = 0; i < 8; ++i) {
            r.round(0, 0); // the series played to its end with no rest seen
        }
        r.round(2500, 1000).rest();
        r.other(CoinLedgerEntry::Kind::DoubleUpIn, 1000, 0).other(CoinLedgerEntry::Kind::DoubleUpOut, 0, 2000).rest();
        r.round(2500, 1000).rest();
        r.other(CoinLedgerEntry::Kind::DoubleUpIn, 1000, 0).other(CoinLedgerEntry::Kind::DoubleUpOut, 0, 0).rest();
        return r;
    }();
    return made;
}

struct Kill {
    char const* name;
    size_t restsReached;    // resting points the killed run printed
    size_t entries;         // ledger entries the killed save had written
    int64_t storedBalance;  // its balance...
    int64_t owed;           // ...what it owed...
    int64_t doubleUp;       // ...and a double-up's amount in play
    int freeSpins;          // its free-spins series
    int64_t settledBalance; // after the restart
    int settledFreeSpins;
    int settledWheels;      // bonus wheels still owed
    // What the check must find.
    int64_t lost = 0;
    int64_t doubled = 0;
    int freeSpinsLost = 0;
    int freeSpinsGained = 0;
    bool outOfPlace = false;
    int wheelsLost = 0;
    int wheelsGained = 0;
};

// How much of the reference's run the check sees: its save's entries (a hundred in the game) and
// those its output printed at its rests.
struct Sight {
    size_t keptBySave = SIZE_MAX; // the newest entries the save still holds
    bool printed = false;         // the entries printed at the rests too
};

crash::Figures check(Kill const& k, std::vector<std::string>* problems = nullptr, Sight sight = {}) {
    Reference const& r = reference();
    crash::KillRecord kill;
    kill.expected = crash::restPoints(r.output());
    kill.reached = crash::restPoints(r.outputUpTo(k.restsReached));
    kill.referenceLedger = r.saved();
    if (sight.keptBySave < kill.referenceLedger.size()) {
        kill.referenceLedger.resize(sight.keptBySave);
    }
    if (sight.printed) {
        kill.referenceLedger = crash::wholeLedger(kill.referenceLedger, crash::printedEntries(r.output()));
    }
    kill.killed.condition = crash::SaveState::Condition::Intact;
    kill.killed.balance = k.storedBalance;
    kill.killed.owedCoins = k.owed;
    kill.killed.doubleUp = k.doubleUp;
    kill.killed.roundOpen = k.owed != 0;
    kill.killed.freeSpins = k.freeSpins;
    kill.killed.ledgerCount = static_cast<int64_t>(k.entries);
    kill.settled.condition = crash::SaveState::Condition::Intact;
    kill.settled.balance = k.settledBalance;
    kill.settled.freeSpins = k.settledFreeSpins;
    kill.settled.bonusWheels = k.settledWheels;
    kill.settled.ledgerCount = kill.killed.ledgerCount;
    // The restart's --history: the killed save's entries, and the double-up it gave back.
    std::string history = r.history(k.entries);
    if (k.doubleUp > 0) {
        CoinLedgerEntry back;
        back.kind = CoinLedgerEntry::Kind::DoubleUpOut;
        back.number = kill.killed.ledgerCount + 1;
        back.win = k.doubleUp;
        back.balance = k.settledBalance;
        history = CoinLedger::toJson(back) + "\n" + history;
    }
    kill.settledLedger = crash::ledgerLines(history);
    crash::Figures figures;
    std::vector<std::string> found = crash::checkKill(kill, figures);
    if (problems != nullptr) {
        *problems = found;
    }
    return figures;
}

// Kills the restart completes as the reference played on.
Kill const kPassingKills[] = {
        {"at a rest", 2, 1, 47'500, 0, 0, 0, 47'500, 0, 0},
        {"a win committed, not yet shown", 2, 2, 45'000, 5000, 0, 0, 50'000, 0, 0},
        {"a wheel won, not yet turned", 3, 3, 47'500, 0, 0, 0, 47'500, 0, 1},
        {"the wheel paid, not yet collected", 3, 4, 47'500, 3000, 0, 0, 50'500, 0, 0},
        {"ten free spins won, none played", 4, 5, 48'000, 0, 0, 10, 48'000, 10, 0},
        {"the first free spin played, no rest between", 4, 6, 48'000, 0, 0, 9, 48'000, 9, 0},
        {"free spins played without a rest", 6, 12, 48'500, 0, 0, 3, 48'500, 3, 0},
        {"the double-up's stake in play, given back", 7, 17, 46'000, 0, 1000, 0, 47'000, 0, 0},
        {"the double-up's guess right, not yet taken", 7, 17, 46'000, 0, 2000, 0, 48'000, 0, 0},
        {"the double-up taken, not yet collected", 7, 18, 46'000, 2000, 0, 0, 48'000, 0, 0},
        {"a double-up to be lost, its stake in play, given back", 9, 20, 45'500, 0, 1000, 0, 46'500, 0, 0},
};

TEST(CrashChecks, AKillAtARestOrInARoundTheRestartCompletesPasses) {
    for (Kill const& k : kPassingKills) {
        std::vector<std::string> problems;
        crash::Figures const figures = check(k, &problems);
        EXPECT_TRUE(figures.clean()) << k.name << ": " << (problems.empty() ? "" : problems.front());
    }
}

// A reference that wrote on long after the kill keeps only its newest entries in its save: the
// entries its autoplay printed at its rests still place the kill and give what the restart owes.
TEST(CrashChecks, AKillOlderThanTheReferencesSaveIsCheckedAgainstItsPrintedEntries) {
    constexpr size_t kKept = 3; // entries 19 to 21 of 21 (the game's save keeps a hundred)
    for (Kill const& k : kPassingKills) {
        std::vector<std::string> problems;
        crash::Figures const seen = check(k, &problems, {kKept, true});
        EXPECT_TRUE(seen.clean()) << k.name << ": " << (problems.empty() ? "" : problems.front());
        crash::Figures const blind = check(k, nullptr, {kKept, false});
        EXPECT_EQ(blind.uncheckable, k.entries < 19 ? 1 : 0) << k.name << ": without them it is not checkable";
    }
    Kill const unpaid{"a win committed and not paid", 2, 2, 45'000, 0, 0, 0, 45'000, 0, 0, 5000};
    crash::Figures const figures = check(unpaid, nullptr, {kKept, true});
    EXPECT_EQ(figures.coinsLost, 5000) << "a fault there is still found";
    EXPECT_EQ(figures.uncheckable, 0);
}

TEST(CrashChecks, CoinsOrFreeSpinsNotWhereTheLedgerPutsTheKillAreReported) {
    Kill const kills[] = {
        // The loose check took any balance the reference's ledger ever had: these passed it.
        {"rolled back one round", 3, 1, 47'500, 0, 0, 0, 47'500, 0, 0, 2500, 0, 0, 0, true},
        {"rolled back over a lost round", 2, 0, 50'000, 0, 0, 0, 50'000, 0, 0, 0, 2500, 0, 0, true},
        {"rolled back over the free spins' award", 5, 4, 50'500, 0, 0, 0, 50'500, 0, 0, 0, 2500, 9, 0, true},
        {"ahead of the reference", 2, 3, 47'500, 0, 0, 0, 47'500, 0, 0, 2500, 0, 0, 0, true},
        {"a win committed and not paid", 2, 2, 45'000, 0, 0, 0, 45'000, 0, 0, 5000, 0, 0, 0, false},
        {"a win paid twice", 2, 2, 45'000, 5000, 0, 0, 55'000, 0, 0, 0, 5000, 0, 0, false},
        {"a wheel paid, its coins gone", 3, 4, 47'500, 0, 0, 0, 47'500, 0, 0, 3000, 0, 0, 0, false},
        {"the double-up's stake kept", 7, 17, 46'000, 0, 0, 0, 46'000, 0, 0, 1000, 0, 0, 0, false},
        // The reference lost this guess, so its next rest is the balance without the stake: a save
        // that dropped the stake in play settles there, and must still be reported.
        {"the stake in play dropped, the guess lost later", 9, 20, 45'500, 0, 0, 0, 45'500, 0, 0, 1000, 0, 0, 0, false},
        {"a guess lost paid as won", 9, 20, 45'500, 0, 2000, 0, 47'500, 0, 0, 0, 1000, 0, 0, false},
        {"free spins won and dropped", 4, 5, 48'000, 0, 0, 0, 48'000, 0, 0, 0, 0, 10, 0, false},
        {"a free spin played twice", 4, 6, 48'000, 0, 0, 8, 48'000, 8, 0, 0, 0, 1, 0, false},
        {"free spins given again", 5, 7, 48'500, 0, 0, 18, 48'500, 18, 0, 0, 0, 0, 10, false},
        {"a wheel won and dropped", 3, 3, 47'500, 0, 0, 0, 47'500, 0, 0, 0, 0, 0, 0, false, 1},
        {"a wheel paid and owed again", 3, 4, 47'500, 3000, 0, 0, 50'500, 0, 1, 0, 0, 0, 0, false, 0, 1},
    };
    for (Kill const& k : kills) {
        std::vector<std::string> problems;
        crash::Figures const figures = check(k, &problems);
        EXPECT_FALSE(figures.clean()) << k.name;
        EXPECT_EQ(figures.coinsLost, k.lost) << k.name;
        EXPECT_EQ(figures.killsLosingCoins, k.lost > 0 ? 1 : 0) << k.name;
        EXPECT_EQ(figures.coinsDoubled, k.doubled) << k.name;
        EXPECT_EQ(figures.freeSpinsLost, k.freeSpinsLost) << k.name;
        EXPECT_EQ(figures.freeSpinsGained, k.freeSpinsGained) << k.name;
        EXPECT_EQ(figures.savesOutOfPlace, k.outOfPlace ? 1 : 0) << k.name;
        EXPECT_EQ(figures.wheelsLost, k.wheelsLost) << k.name;
        EXPECT_EQ(figures.wheelsGained, k.wheelsGained) << k.name;
        EXPECT_FALSE(problems.empty()) << k.name;
    }
}

TEST(CrashChecks, TheSettlementTheLedgerAndTheStoreAreCheckedToo) {
    Kill const atRest{"at a rest", 2, 1, 47'500, 0, 0, 0, 47'500, 0, 0};
    Reference const& r = reference();
    auto record = [&] {
        crash::KillRecord kill;
        kill.expected = crash::restPoints(r.output());
        kill.reached = crash::restPoints(r.outputUpTo(atRest.restsReached));
        kill.referenceLedger = r.saved();
        kill.killed.condition = kill.settled.condition = crash::SaveState::Condition::Intact;
        kill.killed.balance = kill.settled.balance = atRest.storedBalance;
        kill.killed.ledgerCount = kill.settled.ledgerCount = 1;
        kill.settledLedger = crash::ledgerLines(r.history(1));
        return kill;
    };
    crash::Figures figures;
    EXPECT_TRUE(crash::checkKill(record(), figures).empty());

    crash::KillRecord kill = record();
    kill.killed.owedCoins = 500; // owed, and the restart did not pay it
    kill.killed.roundOpen = true;
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.settlementMismatches, 1);

    kill = record();
    kill.settled.doubleUp = 700; // the restart left a double-up in play
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.settlementMismatches, 1);

    kill = record();
    kill.settledLedger = crash::ledgerLines(r.history(2)); // --history newest balance is not the stored one
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.historyMismatches, 1);

    kill = record();
    std::string other = r.history(1);
    other.replace(other.find("\"win\":0"), 7, "\"win\":9");
    kill.settledLedger = crash::ledgerLines(other); // an entry not the reference's
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.ledgerMismatches, 1);

    kill = record();
    kill.reached = crash::restPoints(r.outputUpTo(1) + "AUTOPLAY rest balance=1 freespins=0 ledger=1\n");
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.ledgerMismatches, 1) << "the killed run did not rest where its reference did";

    kill = record();
    kill.killed.condition = crash::SaveState::Condition::Damaged;
    kill.restartStatus = 1;
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.corrupt, 1);
    EXPECT_EQ(figures.restartFailures, 1);
    EXPECT_FALSE(figures.clean());

    // Either save, damaged or not there: reported once, in one form, saying which.
    using Condition = crash::SaveState::Condition;
    for (bool const afterRestart : {false, true}) {
        for (Condition const condition : {Condition::Damaged, Condition::Missing}) {
            kill = record();
            (afterRestart ? kill.settled : kill.killed).condition = condition;
            figures = {};
            std::vector<std::string> const problems = crash::checkKill(kill, figures);
            EXPECT_EQ(figures.corrupt, condition == Condition::Damaged ? 1 : 0);
            EXPECT_EQ(figures.unreadable, condition == Condition::Missing ? 1 : 0);
            std::string const when = afterRestart ? " after the restart: " : " after the kill: ";
            std::string const what = condition == Condition::Damaged ? "the store fails its integrity check"
                                                                     : "the save cannot be read";
            EXPECT_NE(std::find(problems.begin(), problems.end(),
                                what + when + (condition == Condition::Missing ? "there is none" : "")),
                      problems.end())
                << what << when;
        }
    }

    kill = record();
    kill.referenceLedger.clear();
    figures = {};
    crash::checkKill(kill, figures);
    EXPECT_EQ(figures.uncheckable, 2) << "no ledger to place the kill in, none to compare";
}

TEST(CrashChecks, ThePrintedEntriesFillInWhatTheSaveLetGoOf) {
    std::vector<crash::LedgerLine> const printed = crash::printedEntries(reference().output());
    ASSERT_EQ(printed.size(), 21u) << "every entry after the first rest, once";
    for (size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].number, static_cast<int64_t>(i) + 1);
        EXPECT_EQ(printed[i].text, reference().saved()[printed.size() - 1 - i].text) << "as the save holds it";
    }
    EXPECT_EQ(crash::printedEntries(reference().output() + "AUTOPLAY entry L1|round|22|0|0").size(), 21u)
        << "a line the kill cut short is left out, the others read";

    std::vector<crash::LedgerLine> kept = reference().saved();
    kept.resize(5); // 21 to 17
    std::vector<crash::LedgerLine> const whole = crash::wholeLedger(kept, printed);
    ASSERT_EQ(whole.size(), 21u);
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].number, 21 - static_cast<int64_t>(i)) << "newest first, none twice";
    }
    EXPECT_EQ(crash::wholeLedger(kept, {}).size(), 5u);
}

TEST(CrashChecks, ReadsTheGamesLines) {
    std::vector<crash::RestPoint> const rests = crash::restPoints(
        "AUTOPLAY start round=0 kind=none balance=40000 freespins=0 level=1\n"
        "AUTOPLAY rest balance=40000 freespins=3 ledger=12 wheels=2\n"
        "AUTOPLAY round round=1 kind=plain balance=40000 freespins=0 level=1 frames=300\n"
        "AUTOPLAY rest balance=37500 freesp");
    ASSERT_EQ(rests.size(), 1u) << "a line the kill cut short is left out";
    EXPECT_EQ(rests[0].balance, 40000);
    EXPECT_EQ(rests[0].freeSpins, 3);
    EXPECT_EQ(rests[0].ledger, 12);
    EXPECT_EQ(rests[0].wheels, 2);

    std::vector<crash::LedgerLine> const lines = crash::ledgerLines(reference().history(5));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].kind, "round");
    EXPECT_EQ(lines[0].number, 5);
    EXPECT_EQ(lines[0].stake, 2500);
    EXPECT_EQ(lines[1].kind, "bonus-wheel");
    EXPECT_EQ(lines[1].win, 3000);
    EXPECT_EQ(lines[1].balance, 50'500);

    // A save's entry carries its awards: free spins and wheels apart.
    std::vector<crash::LedgerLine> const saved = reference().saved();
    auto const awardedSpins = std::find_if(saved.begin(), saved.end(), [](auto const& l) { return l.freeSpinsWon > 0; });
    auto const awardedWheel = std::find_if(saved.begin(), saved.end(), [](auto const& l) { return l.wheelsWon > 0; });
    ASSERT_TRUE(awardedSpins != saved.end() && awardedWheel != saved.end());
    EXPECT_EQ(awardedSpins->freeSpinsWon, 10);
    EXPECT_EQ(awardedSpins->wheelsWon, 0);
    EXPECT_EQ(awardedWheel->wheelsWon, 1);
    EXPECT_EQ(awardedWheel->freeSpinsWon, 0) << "a wheel's special is no free spins";

    // An entry read from a save is what `--history --json` prints of it, in every field both hold.
    std::vector<crash::LedgerLine> const printed = crash::ledgerLines(reference().history());
    ASSERT_EQ(printed.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        crash::LedgerLine const& p = printed[i];
        crash::LedgerLine const& s = saved[i];
        EXPECT_TRUE(p.text == s.text && p.kind == s.kind && p.number == s.number && p.stake == s.stake &&
                    p.win == s.win && p.balance == s.balance)
            << "entry " << s.number << ": " << s.text;
    }
}

} // namespace
