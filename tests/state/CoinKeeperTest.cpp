// The coin ledger and the keeper of what the save owes: entries, rounds saved
// whole, settlement of an interrupted round, and the same draws as without a save.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "tests/state/FreshStore.h"

namespace {

using Kind = CoinLedgerEntry::Kind;

// These tests check that coins are neither lost nor paid twice between the stored ledger, the
// keeper's debts and the player's balance. The ledger tests encode, decode, append and read back
// entries on a fresh store. The round tests drive a real SpinCycle from a fixed seed and a stepped
// clock, so two runs draw the same spins and can be compared one by one. A restart drops the
// managers' caches but keeps the store, after which settle() acts as it would at the next start of
// the game. Saving is a static switch that tests turn on for themselves.
CoinLedgerEntry roundEntry() {
    CoinLedgerEntry e;
    e.kind = Kind::Round;
    e.time = 1700000123;
    e.stake = 2500;
    // The sum of the two line wins below, 500 and 4294967296. It does not fit 32 bits: cut down to
    // an int it would read back as 500.
    e.win = 4294967796LL;
    e.balance = 9000000000LL;
    e.freeSpin = true;
    e.betPerLine = 250;
    e.lines = 10;
    e.level = 3;
    e.columns = 5;
    e.rows = 3;
    // Fifteen characters, one for each cell of 5 columns by 3 rows; (0, 0) reads the first and (4,
    // 2) the last.
    e.grid = "12345*SBV9A1234";
    // The mask has one bit per paying column, bit 0 for column 0, so 0b11111 marks all five. The
    // second line gives no mask, to cover a line whose columns are not known.
    e.payingLines = {{1, 500, {1, 1, 1, 1, 1}, 0b11111}, {7, 4294967296LL, {0, 1, 2, 1, 0}}};
    e.specials = {{"S", 3, 1, 15, 2}, {"", 0, 3, 0, 0}};
    e.bigWin = true;
    return e;
}

class LedgerTest : public ::testing::Test {
protected:
    FreshStore store_;
};

TEST_F(LedgerTest, EntriesSurviveTheirStoredTextExactly) {
    CoinLedgerEntry plain;
    plain.kind = Kind::DailyBonus;
    plain.time = 5;
    plain.win = 5000;
    plain.balance = 30000;
    std::vector<CoinLedgerEntry> cases = {roundEntry(), plain};
    for (Kind kind : {Kind::TwoHourBonus, Kind::VideoReward, Kind::LevelReward, Kind::BonusWheel, Kind::DoubleUpIn,
                      Kind::DoubleUpOut, Kind::Other}) {
        // The same plain entry is pushed once per kind; the vector holds copies, so changing the
        // kind here leaves the earlier ones alone.
        plain.kind = kind;
        cases.push_back(plain);
    }
    for (CoinLedgerEntry const& entry : cases) {
        SCOPED_TRACE(CoinLedger::kindName(entry.kind));
        std::optional<CoinLedgerEntry> back = CoinLedger::decode(CoinLedger::encode(entry));
        ASSERT_TRUE(back.has_value());
        // Comparing the texts covers every stored field at once, but a field that encode left out
        // would go unnoticed. That is why some values are also compared directly.
        EXPECT_EQ(CoinLedger::encode(*back), CoinLedger::encode(entry));
        EXPECT_EQ(back->kind, entry.kind);
        EXPECT_EQ(back->win, entry.win);
        EXPECT_EQ(back->payingLines.size(), entry.payingLines.size());
        EXPECT_EQ(CoinLedger::kindFromName(CoinLedger::kindName(entry.kind)), entry.kind);
    }
    std::optional<CoinLedgerEntry> back = CoinLedger::decode(CoinLedger::encode(roundEntry()));
    EXPECT_EQ(back->payingLines[0].payingColumns, 0b11111);
    EXPECT_EQ(back->payingLines[1].payingColumns, 0) << "not known: left out of the text and read back as 0";
    EXPECT_EQ(back->payingLines[1].rows, (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(back->payingLines[1].win, 4294967296LL);
    EXPECT_EQ(back->specials[0].value, 15);
    EXPECT_EQ(back->symbolAt(0, 0), "1");
    EXPECT_EQ(back->symbolAt(4, 2), "4");
    // Column 5 is one past the last column; a cell outside the grid answers an empty text and not
    // a neighbour's symbol.
    EXPECT_EQ(back->symbolAt(5, 0), "");
}

TEST_F(LedgerTest, TextsThatAreNoEntryAreRefused) {
    std::string good = CoinLedger::encode(roundEntry());
    // The texts differ from a valid entry in the version mark, the number of fields, an unknown
    // kind, a time that is no number, or a line or special with the wrong parts. A damaged entry
    // is refused as a whole, not read in part.
    const std::string cases[] = {
        "",
        "L2" + good.substr(2),
        good + "|1",
        good.substr(0, good.size() - 2),
        "L1|jackpot|1|0|0|0|0|0|0|0|0|0|0||||0",
        "L1|round|x|0|0|0|0|0|0|0|0|0|0||||0",
        "L1|round|1|0|0|0|0|0|0|0|0|0|0|abc|1:5||0",
        "L1|round|1|0|0|0|0|0|0|0|0|0|0|abc||S:3:1|0",
        "L1|round|1|0|0|0|0|0|0|0|0|0|0|abc|1:5:0.0.0:x||0",   // paying columns that are no number
        "L1|round|1|0|0|0|0|0|0|0|0|0|0|abc|1:5:0.0.0:7:1||0", // a part too many
    };
    for (std::string const& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CoinLedger::decode(text).has_value());
    }
    // The control for the cases above: the same frame with no lines or specials is accepted, so
    // the refusals come from the broken part and not from the frame.
    EXPECT_TRUE(CoinLedger::decode("L1|round|1|0|0|0|0|0|0|0|0|0|0|abc|||0").has_value());
    // A line written before the ledger kept its paying columns reads with none known.
    std::optional<CoinLedgerEntry> older = CoinLedger::decode("L1|round|1|0|0|0|0|0|0|0|0|0|0|abc|1:5:0.0.0||0");
    ASSERT_TRUE(older.has_value());
    ASSERT_EQ(older->payingLines.size(), 1u);
    EXPECT_EQ(older->payingLines[0].payingColumns, 0);
    EXPECT_EQ(older->payingLines[0].rows, (std::vector<int>{0, 0, 0}));
}

TEST_F(LedgerTest, KeepsTheLastHundredNewestFirst) {
    EXPECT_TRUE(CoinLedger::newestFirst().empty());
    EXPECT_FALSE(CoinLedger::newest().has_value());
    for (int i = 1; i <= 130; ++i) {
        CoinLedgerEntry entry;
        entry.kind = Kind::Other;
        entry.win = i;
        CoinLedger::append(entry);
    }
    // Numbers start at 1 and run on when old entries drop out, so after 130 entries the hundred
    // kept are 130 down to 31.
    std::vector<CoinLedgerEntry> entries = CoinLedger::newestFirst();
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.front().number, 130);
    EXPECT_EQ(entries.front().win, 130);
    EXPECT_EQ(entries.back().number, 31);
    EXPECT_EQ(CoinLedger::newestFirst(3).size(), 3u);
    // The next game reads them back from the store.
    store_.restartGame();
    // The count is of entries ever written, not of those kept, and it has to survive the restart
    // as well.
    EXPECT_EQ(CoinLedger::count(), 130);
    EXPECT_EQ(CoinLedger::newest()->win, 130);
}

TEST_F(LedgerTest, JsonNamesTheFieldsTheHistoryNeeds) {
    std::string json = CoinLedger::toJson(roundEntry());
    for (const char* field : {"\"kind\":\"round\"", "\"time\":1700000123", "\"stake\":2500", "\"win\":4294967796",
                              "\"balance\":9000000000", "\"freeSpin\":true", "\"grid\":\"12345*SBV9A1234\"",
                              "{\"line\":7,\"win\":4294967296,\"rows\":[0,1,2,1,0]}", "\"bigWin\":true"}) {
        EXPECT_NE(json.find(field), std::string::npos) << field << " in " << json;
    }
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

// ---- Rounds through the spin cycle ---------------------------------------------

// What an uninterrupted game looks like after each spin.
struct AfterSpin {
    int64_t balance;
    int freeSpins;
    int multiplier;
    int64_t seriesTotal;
    // A running total over the whole run. No wheel is played in play(), so it must equal the
    // number the keeper owes.
    int wheels;
    int level;
};

// Plays rounds in the game's order: start, level-up, completion, presentation. The store is a
// member, so it is in place before SetUp sets up the managers and is removed only after TearDown.
class KeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameClock::setFixed(1700000000);
        SpinCycle::initCoreManagers();
    }
    // The switch is static and outlives the fixture; left on, it would make the next test save
    // when it expects not to.
    void TearDown() override { CoinKeeper::setEnabled(false); }

    // Plays `spins` spins from a fresh player with seed 7, every presentation run to its end.
    std::vector<AfterSpin> play(int spins, bool saving, int interruptAt = 0) {
        CoinKeeper::setEnabled(saving);
        // Runs that are compared must pass through the same times, so each goes back to the same
        // second and then steps five seconds per spin.
        GameClock::setFixed(1700000000);
        SpinCycle::initCoreManagers();
        // The same engine as a fresh process's.
        SpinSequenceManager::manager().init();
        SpinSequenceManager::resetFreeSpinAwards();
        // Seeding comes after the managers and the engine are set up, so draws made there could
        // not shift the sequence the spins use.
        srand48(7);
        auto cycle = std::make_unique<SpinCycle>();
        cycle->createGameplay();
        std::vector<AfterSpin> after;
        int wheels = 0;
        for (int n = 1; n <= spins; ++n) {
            GameClock::advance(5);
            PlayerManager* player = PlayerManager::manager();
            SpinCycle::Start start = player->isAutoSpinEnabled() ? cycle->spinActionStart(false) : cycle->tapSpinButton();
            // An auto-spin that has ended reports its stop without playing, so a tap plays this
            // turn's spin. Without it the results would no longer line up with the spin numbers.
            if (start == SpinCycle::Start::AutoSpinStopped) {
                start = cycle->tapSpinButton();
            }
            if (start != SpinCycle::Start::Spun) {
                break; // out of coins: the game would go back to the main menu
            }
            // Counted from the model, so the keeper's own number has something independent to be
            // held against, and before the cut, so that the cut round's wheels are included.
            for (auto const& special : cycle->model()->logic_lastSpin.specialWins) {
                wheels += special.action == kSpecialWinActionBonusGame ? special.actionValue : 0;
            }
            // The cut falls after the spin has started but before level-up, completion and
            // presentation, so whatever those would have given must come from settle().
            if (n == interruptAt) {
                // The game ends here: the next start settles what the round owes.
                store_.restartGame();
                CoinKeeper::Settlement settled = CoinKeeper::settle();
                EXPECT_TRUE(settled.roundCompleted);
                // After a cut the free spins are read from the saved series, while a run played
                // out reads them from the player; both fill the same struct and can be compared.
                CoinKeeper::Series series = CoinKeeper::savedSeries();
                after.push_back({PlayerManager::manager()->getCoinsAmount().getAmount(), series.left, series.multiplier,
                                 series.total.getAmount(), CoinKeeper::bonusWheelsOwed(),
                                 PlayerManager::manager()->getLevel()});
                return after;
            }
            cycle->applyLevelUp();
            cycle->spinActionDidComplete();
            cycle->runPresentation();
            after.push_back({player->getCoinsAmount().getAmount(), player->getFreeSpinsCount(),
                             player->getFreeSpinsMultiplier(), player->getFreeSpinsTotalWin().getAmount(), wheels,
                             player->getLevel()});
            if (saving) {
                // Once a round has been presented its win is in the balance. Anything still owed
                // here would be paid a second time by the next settlement.
                EXPECT_EQ(CoinKeeper::owedCoins(), UserMoney::ZERO) << "spin " << n;
                EXPECT_FALSE(CoinKeeper::isRoundOpen());
                CoinKeeper::Series series = CoinKeeper::savedSeries();
                EXPECT_EQ(series.left, player->getFreeSpinsCount()) << "spin " << n;
                // The multiplier and total are compared only while free spins are left; after that
                // only the count of 0 has to agree.
                if (series.left > 0) {
                    EXPECT_EQ(series.multiplier, player->getFreeSpinsMultiplier()) << "spin " << n;
                    EXPECT_EQ(series.total, player->getFreeSpinsTotalWin()) << "spin " << n;
                }
                EXPECT_EQ(CoinKeeper::bonusWheelsOwed(), wheels);
                EXPECT_EQ(CoinLedger::newest()->balance, player->getCoinsAmount().getAmount()) << "spin " << n;
            }
        }
        return after;
    }

    // A fresh game that saves, on seed 7, with the engine as a fresh process has it.
    void startSaving(SpinCycle& cycle) {
        // The order is that of play(): seed after the engine is reset, then create the gameplay.
        // The clock and the managers are as SetUp left them.
        store_.restartGame();
        CoinKeeper::setEnabled(true);
        SpinSequenceManager::manager().init();
        SpinSequenceManager::resetFreeSpinAwards();
        srand48(7);
        cycle.createGameplay();
    }
    // One spin five seconds on (auto-spin's when it runs, else a tap).
    static SpinCycle::Start spinOnce(SpinCycle& cycle) {
        GameClock::advance(5);
        // Unlike play(), a stopped auto-spin is not followed by a tap here, so callers must check
        // that the answer is Spun.
        return PlayerManager::manager()->isAutoSpinEnabled() ? cycle.spinActionStart(false) : cycle.tapSpinButton();
    }
    // The round's presentation played to its end.
    static void finishRound(SpinCycle& cycle) {
        // After these three steps the round's win is in the player's balance, which callers rely
        // on when they compare it with the ledger.
        cycle.applyLevelUp();
        cycle.spinActionDidComplete();
        cycle.runPresentation();
    }

    FreshStore store_;
};

TEST_F(KeeperTest, SavingChangesNoDrawAndKeepsTheSaveInStepWithThePlay) {
    std::vector<AfterSpin> plain = play(400, false);
    store_.restartGame();
    // Takes away the store the first run played on. The second run must begin with a new player,
    // not with the first one's coins and level.
    eng::setSettingsStore(nullptr);
    store_.restartGame();
    std::vector<AfterSpin> saved = play(400, true);
    // Neither run may end early for want of coins, and equal lengths keep the index below within
    // both vectors.
    ASSERT_EQ(plain.size(), 400u);
    ASSERT_EQ(plain.size(), saved.size());
    bool sawSeries = false;
    bool sawLevel = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].balance, saved[i].balance) << "spin " << i + 1;
        EXPECT_EQ(plain[i].freeSpins, saved[i].freeSpins) << "spin " << i + 1;
        sawSeries = sawSeries || plain[i].freeSpins > 0;
        sawLevel = sawLevel || plain[i].level > 1;
    }
    EXPECT_TRUE(sawSeries && sawLevel) << "the run must pass free spins and a level-up";
    // Every round has its entry; the newest hundred are kept.
    std::vector<CoinLedgerEntry> entries = CoinLedger::newestFirst();
    EXPECT_EQ(entries.size(), 100u);
    // The 400 rounds account for 400 entries, so a higher count means that something besides
    // rounds was recorded too.
    EXPECT_GT(CoinLedger::count(), 400);
}

TEST_F(KeeperTest, ARoundCutOffAfterItsDebitIsSettledAsIfItHadBeenPlayedOut) {
    // The reference run does not save. It can stand for a saved one because the test above shows
    // that saving changes no draw.
    std::vector<AfterSpin> whole = play(200, false);
    // Rounds of every kind: plain, winning, free spins awarded and played, a level reached.
    std::vector<int> cuts;
    bool seriesCut = false;
    for (int n = 1; n <= 200; ++n) {
        AfterSpin const& a = whole[static_cast<size_t>(n - 1)];
        AfterSpin const* before = n > 1 ? &whole[static_cast<size_t>(n - 2)] : nullptr;
        // After the first three, a spin is picked when the free spins or the level changed or the
        // balance rose. A win smaller than the stake lowers the balance and does not count by
        // itself.
        bool interesting = n <= 3 || (before && (a.freeSpins != before->freeSpins || a.level != before->level ||
                                                 a.balance > before->balance));
        // Each cut replays the game from spin 1, so the number of cuts is limited to keep the test
        // short.
        if (interesting && cuts.size() < 40) {
            cuts.push_back(n);
            // A count that grew means free spins were awarded, not just played; the check below
            // makes sure such a spin is among the cuts.
            seriesCut = seriesCut || (before && a.freeSpins > before->freeSpins);
        }
    }
    EXPECT_TRUE(seriesCut);
    for (int cut : cuts) {
        SCOPED_TRACE("cut at spin " + std::to_string(cut));
        eng::setSettingsStore(nullptr);
        store_.restartGame();
        // The run ends inside spin `cut`, so its last result is the state after settlement. For a
        // cut at 7 it is held against index 6, the seventh spin played out.
        std::vector<AfterSpin> cutRun = play(cut, true, cut);
        AfterSpin const& expected = whole[static_cast<size_t>(cut - 1)];
        AfterSpin const& got = cutRun.back();
        EXPECT_EQ(got.balance, expected.balance);
        EXPECT_EQ(got.freeSpins, expected.freeSpins);
        EXPECT_EQ(got.level, expected.level);
        EXPECT_EQ(got.wheels, expected.wheels);
        if (expected.freeSpins > 0) {
            EXPECT_EQ(got.multiplier, expected.multiplier);
            EXPECT_EQ(got.seriesTotal, expected.seriesTotal);
        }
        EXPECT_EQ(CoinLedger::newest()->balance, got.balance);
        EXPECT_EQ(CoinKeeper::owedCoins(), UserMoney::ZERO);
        // Settled once: a second settlement finds nothing.
        EXPECT_FALSE(CoinKeeper::settle().anything());
    }
}

TEST_F(KeeperTest, OweAndCollectMoveEachCoinOnce) {
    CoinKeeper::setEnabled(true);
    PlayerManager::manager()->setCoinsAmount(UserMoney(1000));
    bool recorded = false;
    // The callback must have run by the time owe() returns. The 5000 is not in the balance yet,
    // but the entry already counts it: 1000 + 5000 = 6000.
    CoinKeeper::owe(Kind::DailyBonus, UserMoney(5000), [&] { recorded = true; });
    EXPECT_TRUE(recorded);
    EXPECT_EQ(CoinKeeper::owedCoins(), UserMoney(5000));
    EXPECT_EQ(CoinKeeper::settledBalance(), UserMoney(6000));
    EXPECT_EQ(CoinLedger::newest()->kind, Kind::DailyBonus);
    EXPECT_EQ(CoinLedger::newest()->balance, 6000);
    // The notification collects; a second collect (or one after settlement) finds nothing.
    EXPECT_EQ(CoinKeeper::collect(UserMoney(5000)), UserMoney(5000));
    // The first collect cleared the debt, so the same amount asked for again answers zero and the
    // balance stays at 6000.
    EXPECT_EQ(CoinKeeper::collect(UserMoney(5000)), UserMoney::ZERO);
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount(), UserMoney(6000));

    // The double-up: staked, doubled, interrupted: the amount in play comes back.
    CoinKeeper::stakeDoubleUp(UserMoney(500));
    // The stake leaves the balance at once: 6000 - 500 = 5500. The settlement later returns the
    // 1000 in play, not the 500 staked, which makes 6500.
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount(), UserMoney(5500));
    CoinKeeper::setDoubleUpInPlay(UserMoney(1000));
    store_.restartGame();
    CoinKeeper::Settlement settled = CoinKeeper::settle();
    EXPECT_EQ(settled.doubleUpReturned, UserMoney(1000));
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount(), UserMoney(6500));
    EXPECT_EQ(CoinLedger::newest()->kind, Kind::DoubleUpOut);
    EXPECT_EQ(CoinLedger::newest()->balance, 6500);

    // Taken: owed until the notification collects it.
    CoinKeeper::stakeDoubleUp(UserMoney(500));
    CoinKeeper::setDoubleUpInPlay(UserMoney(2000));
    // While saving, the amount kept as in play wins over the argument, so 2000 is answered and not
    // 1. With 6000 left after the stake, the settled balance is 8000.
    EXPECT_EQ(CoinKeeper::takeDoubleUp(UserMoney(1)), UserMoney(2000));
    EXPECT_EQ(CoinKeeper::doubleUpInPlay(), UserMoney::ZERO);
    EXPECT_EQ(CoinKeeper::settledBalance(), UserMoney(8000));
    // Lost: nothing in play, an entry of 0.
    EXPECT_EQ(CoinKeeper::collect(UserMoney(2000)), UserMoney(2000));
    CoinKeeper::stakeDoubleUp(UserMoney(8000));
    // Setting zero ends the double-up as lost and writes its closing entry. The stake was the
    // whole balance, so nothing is left and nothing is to be settled.
    CoinKeeper::setDoubleUpInPlay(UserMoney::ZERO);
    EXPECT_EQ(CoinLedger::newest()->kind, Kind::DoubleUpOut);
    EXPECT_EQ(CoinLedger::newest()->win, 0);
    EXPECT_FALSE(CoinKeeper::settle().anything());
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount(), UserMoney::ZERO);
}

TEST_F(KeeperTest, ABalanceAtTheTopOfTheRangeStaysThereInTheLedger) {
    // A save edited (or damaged) to hold coins at the very top of the range: the
    // balance saturates there, and so must every entry's balance after it.
    constexpr int64_t kTop = INT64_MAX;
    // The last start leaves room for just 2500 coins, so a bigger gain crosses the limit partway.
    // A plain sum would overflow int64_t there.
    for (int64_t const start : {kTop, kTop - 1, kTop - 2500}) {
        SCOPED_TRACE(start);
        SpinCycle cycle;
        startSaving(cycle);
        PlayerManager* player = PlayerManager::manager();
        // Set after startSaving, whose restart drops the player's cached values.
        player->setCoinsAmount(UserMoney(start));
        int wins = 0;
        for (int n = 1; n <= 60; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(spinOnce(cycle), SpinCycle::Start::Spun);
            wins += cycle.model()->logic_lastSpin.totalWin > UserMoney::ZERO ? 1 : 0;
            // The round is saved before the reels move: its entry already counts what it owes.
            ASSERT_EQ(CoinLedger::newest()->balance, CoinKeeper::settledBalance().getAmount());
            finishRound(cycle);
            ASSERT_EQ(CoinLedger::newest()->balance, player->getCoinsAmount().getAmount());
        }
        EXPECT_GT(wins, 5) << "the rounds must win now and then";
    }
}

// A round's entry keeps, for each paying line, the columns the rule that paid it counts (the
// machine's own figure, the cells it marks), so the history never works them out again.
TEST_F(KeeperTest, ARoundsEntryKeepsTheColumnsItsRulesPaid) {
    SpinCycle cycle;
    startSaving(cycle);
    int lines = 0;
    for (int n = 1; n <= 120; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(spinOnce(cycle), SpinCycle::Start::Spun);
        ModelLevel const& model = *cycle.model();
        std::optional<CoinLedgerEntry> round;
        // Another entry may lie on top of the round's, so the newest two are searched and the
        // first round found is taken.
        for (CoinLedgerEntry const& entry : CoinLedger::newestFirst(2)) {
            if (!round && entry.kind == Kind::Round) {
                round = entry;
            }
        }
        ASSERT_TRUE(round.has_value());
        ASSERT_EQ(round->payingLines.size(), model.logic_lastSpin.winLines.size());
        for (size_t i = 0; i < round->payingLines.size(); ++i) {
            SlotWinLineStruct const& paid = model.logic_lastSpin.winLines[i];
            // A negative index would turn into a huge one in the cast below and read outside the
            // rules.
            ASSERT_GE(paid.ruleIndex, 0);
            std::string const& pattern = model.logic_winRules[static_cast<size_t>(paid.ruleIndex)].pattern;
            int expected = 0;
            for (size_t column = 0; column < pattern.size(); ++column) {
                // Every character other than '-' sets the bit of its column: a pattern such as
                // AAA-- gives 1 + 2 + 4 = 7.
                expected |= pattern[column] != '-' ? 1 << column : 0;
            }
            EXPECT_EQ(round->payingLines[i].payingColumns, expected) << "rule " << pattern;
            ++lines;
        }
        finishRound(cycle);
    }
    EXPECT_GT(lines, 10) << "the rounds must pay lines now and then";
}

TEST_F(KeeperTest, WhileDisabledNothingIsOwedOrWritten) {
    PlayerManager::manager()->setCoinsAmount(UserMoney(1000));
    int64_t const entries = CoinLedger::count();
    bool recorded = false;
    // Saving is off here, as SetUp does not turn it on. The callback must still run, since the
    // caller's own record does not depend on the keeper.
    CoinKeeper::owe(Kind::TwoHourBonus, UserMoney(6000), [&] { recorded = true; });
    EXPECT_TRUE(recorded);
    EXPECT_EQ(CoinKeeper::owedCoins(), UserMoney::ZERO);
    // With no debt on record, collect answers the amount it was given, as takeDoubleUp does below.
    EXPECT_EQ(CoinKeeper::collect(UserMoney(6000)), UserMoney(6000));
    CoinKeeper::stakeDoubleUp(UserMoney(500));
    EXPECT_EQ(CoinKeeper::takeDoubleUp(UserMoney(1000)), UserMoney(1000));
    CoinKeeper::payBonusWheel(UserMoney(700));
    // 1000 + 6000 collected - 500 staked = 6500. The 1000 taken from the double-up and the wheel's
    // 700 are not added by these calls.
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount(), UserMoney(6500));
    EXPECT_EQ(CoinLedger::count(), entries);
}

} // namespace
