// The statistics counted from the coin ledger, the reminder and loss-limit
// choices, and "reset progress" on the real SQLite save.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayCare.h"
#include "state/PlayStats.h"
#include "state/PlaySettings.h"
#include "state/ProgressReset.h"
#include "tests/state/FreshStore.h"
#include "tests/support/TempDir.h"

namespace {

// Coin ledger entries go in through CoinLedger::append, and the tests read what PlayStats makes of
// them, once for the running session and once for the lifetime figures kept in the settings store.
// The session figures live in the process rather than in a test object, so the fixture starts a
// new session before and after each test. PlayCare is tested on its own fresh store. The progress
// reset needs a real file to copy, so that test installs a SQLite store, resets the managers to
// read from it and undoes all of this itself at the end.
CoinLedgerEntry entry(CoinLedgerEntry::Kind kind, int64_t stake, int64_t win, int64_t balance) {
    CoinLedgerEntry made;
    made.kind = kind;
    made.stake = stake;
    made.win = win;
    made.balance = balance;
    // Only a round has reels to describe: 5 columns by 3 rows make the 15 characters of the grid.
    // A round with stake 0 becomes a free spin, so entry(K::Round, 0, 4000, ...) below is one.
    if (kind == CoinLedgerEntry::Kind::Round) {
        made.columns = 5;
        made.rows = 3;
        made.grid = "111234564578934";
        made.freeSpin = stake == 0;
    }
    return made;
}

class PlayStatsTest : public ::testing::Test {
protected:
    // The store member is built before SetUp runs and destroyed after TearDown, so both calls find
    // the fresh store in place.
    void SetUp() override { PlayStats::startSession(); }
    void TearDown() override { PlayStats::startSession(); }
    FreshStore store;
};

TEST_F(PlayStatsTest, RoundsWheelsAndDoubleUpsCountGiftsDoNotAndTheLifetimeFiguresAreInTheStore) {
    using K = CoinLedgerEntry::Kind;
    CoinLedgerEntry scatters = entry(K::Round, 500, 100, 24600);
    // This is the one entry with a special, and the figures below expect exactly one series.
    scatters.specials.push_back({"S", 3, 1, 10, 1});
    CoinLedgerEntry const entries[] = {
        entry(K::Round, 500, 0, 24500),      entry(K::DailyBonus, 0, 3000, 27500), scatters,
        entry(K::Round, 0, 4000, 31500),     entry(K::BonusWheel, 0, 2000, 33500),
        entry(K::DoubleUpIn, 4000, 0, 29500), entry(K::DoubleUpOut, 0, 8000, 37500),
        entry(K::Round, 500, 300, 37300),    entry(K::VideoReward, 0, 500, 37800),
    };
    for (CoinLedgerEntry const& e : entries) {
        CoinLedger::append(e);
    }
    PlayStats::Figures const session = PlayStats::session();
    // The four Round entries count, the free spin among them. The wheel, the gifts and the
    // double-up are no spins.
    EXPECT_EQ(session.spins, 4);
    // Three paid rounds of 500; the free spin adds 0 and the 4000 put into the double-up is not a
    // stake.
    EXPECT_EQ(session.staked, 1500);
    EXPECT_EQ(session.won, 100 + 4000 + 2000 + 300) << "rounds and wheels";
    EXPECT_EQ(session.series, 1);
    EXPECT_EQ(session.bonusGames, 1);
    // 6400 won for 1500 staked is about 426.67 percent.
    EXPECT_NEAR(session.returnPercent(), 100.0 * 6400 / 1500, 1e-9);
    ASSERT_TRUE(session.biggestWin.has_value());
    // The free spin's 4000 is the biggest win, although the double-up paid out 8000.
    EXPECT_EQ(session.biggestWin->win, 4000);
    // The net comes to 8900. The daily bonus of 3000 and the video reward of 500 are left out of
    // it.
    EXPECT_EQ(PlayStats::sessionNet(), 6400 - 1500 - 4000 + 8000) << "the double-up counts in the net";
    // One balance for each round, in the order played; the balances after wheels, gifts and
    // double-ups are not in the list.
    EXPECT_EQ(PlayStats::sessionBalances(), (std::vector<int64_t>{24500, 24600, 31500, 37300}));

    // A new session (the next start) keeps the lifetime figures, read back from the store.
    store.restartGame();
    PlayStats::startSession();
    EXPECT_EQ(PlayStats::session().spins, 0);
    PlayStats::Figures const ever = PlayStats::lifetime();
    EXPECT_EQ(ever.spins, 4);
    EXPECT_EQ(ever.staked, 1500);
    EXPECT_EQ(ever.won, 6400);
    EXPECT_EQ(ever.series, 1);
    EXPECT_EQ(ever.bonusGames, 1);
    ASSERT_TRUE(ever.biggestWin.has_value());
    EXPECT_EQ(ever.biggestWin->win, 4000);
    EXPECT_EQ(ever.biggestWin->grid, "111234564578934") << "kept with its grid";
    // The win of 1000 is measured against two records: the stored 4000, which stays, and the new
    // session's, which was still empty and so becomes 1000.
    CoinLedger::append(entry(K::Round, 500, 1000, 37800));
    EXPECT_EQ(PlayStats::lifetime().biggestWin->win, 4000) << "a smaller win leaves the biggest";
    EXPECT_EQ(PlayStats::session().biggestWin->win, 1000);
}

TEST_F(PlayStatsTest, TimePlayedReachesTheStoreInWholeSecondsWithTheNextRound) {
    PlayStats::addPlayTime(2.75);
    // Negative time must be ignored: subtracting it would leave 1.75 and the session would read 1
    // second instead of 2.
    PlayStats::addPlayTime(-1);
    EXPECT_EQ(PlayStats::session().seconds, 2);
    EXPECT_EQ(store.spy->getInteger64ForKey("Stats:seconds", 0), 0) << "not yet written";
    CoinLedger::append(entry(CoinLedgerEntry::Kind::Round, 500, 0, 24500));
    EXPECT_EQ(store.spy->getInteger64ForKey("Stats:seconds", 0), 2);
    PlayStats::addPlayTime(0.5);
    // The half second is added to the full 2.75, giving 3.25. Had the fraction been dropped when 2
    // was written, the sum would be 2.5 and the store would still hold 2.
    PlayStats::saveTime();
    EXPECT_EQ(store.spy->getInteger64ForKey("Stats:seconds", 0), 3) << "2.75 + 0.5, whole seconds";
}

TEST_F(PlayStatsTest, ARoundAndItsFiguresAreOneTransaction) {
    // Every figure of a round is written while the ledger's transaction is open.
    struct Watching : eng::MemorySettingsStore {
        // Keys written while no transaction was open, in the order they were written.
        std::vector<std::string> outside;
        void setInteger64ForKey(std::string_view key, int64_t value) override {
            if (!inTransaction()) {
                outside.emplace_back(key);
            }
            MemorySettingsStore::setInteger64ForKey(key, value);
        }
        void setStringForKey(std::string_view key, std::string_view value) override {
            if (!inTransaction()) {
                outside.emplace_back(key);
            }
            MemorySettingsStore::setStringForKey(key, value);
        }
    };
    auto owned = std::make_unique<Watching>();
    // Ownership moves to the settings store on the next line, so this plain pointer is kept to
    // look inside; it is valid only while that store stays installed.
    Watching* watching = owned.get();
    eng::setSettingsStore(std::move(owned));
    // The manager served the fixture's store until now and has to be reset after the swap, before
    // the round is appended.
    UserVarsManager::manager()->resetForNewStore();
    CoinLedger::append(entry(CoinLedgerEntry::Kind::Round, 500, 900, 24900));
    // Forces out what is still pending, so that a late write outside the transaction would be
    // recorded too.
    UserVarsManager::manager()->saveLowLevelDataNow();
    // Shows that the figures did reach this store; without it the empty list below would also pass
    // if nothing had been written.
    EXPECT_EQ(watching->getInteger64ForKey("Stats:spins", 0), 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(watching->outside.empty()) << watching->outside.front();
}

TEST(PlayCare, OffByDefaultStepsThroughItsChoicesAndReadsAnOddValueAsOff) {
    FreshStore store;
    EXPECT_EQ(PlayCare::reminderMinutes(), 0);
    EXPECT_EQ(PlayCare::lossLimit(), 0);
    std::vector<int> reminders;
    int minutes = 0;
    // Four steps go once round the circle, from off through 30, 60 and 120 back to off.
    for (int i = 0; i < 4; ++i) {
        minutes = PlayCare::nextReminderMinutes(minutes);
        reminders.push_back(minutes);
    }
    EXPECT_EQ(reminders, (std::vector<int>{30, 60, 120, 0}));
    // The highest limit is followed by off, which closes the circle.
    EXPECT_EQ(PlayCare::nextLossLimit(1000000), 0);
    EXPECT_EQ(PlayCare::nextLossLimit(12345), 0) << "an unknown value starts again at off";
    PlayCare::setReminderMinutes(60);
    PlayCare::setLossLimit(50000);
    UserVarsManager::manager()->saveLowLevelDataNow();
    // The fallback of -1 is no valid choice, so a key that was not written cannot pass for a
    // stored value.
    EXPECT_EQ(store.spy->getIntegerForKey(PlayCare::kReminderKey, -1), 60);
    EXPECT_EQ(store.spy->getInteger64ForKey(PlayCare::kLossLimitKey, -1), 50000);
    // 45 is not among the choices. It goes straight into the store, past the setter, and the
    // restart makes PlayCare read it from there; the loss limit beside it must stay as it was.
    store.spy->setIntegerForKey(PlayCare::kReminderKey, 45);
    store.restartGame();
    EXPECT_EQ(PlayCare::reminderMinutes(), 0);
    EXPECT_EQ(PlayCare::lossLimit(), 50000);
}

TEST(ProgressReset, KeepsACopyOfTheOldSaveThenStartsAfreshWithTheOptionsKept) {
    TempDir folder("slotgame-reset");
    std::string const path = (folder.path() / "settings.sqlite").string();
    // The store has to be in place before the managers are reset, since they then work from
    // whatever store is current.
    eng::setSettingsStore(eng::openSettingsStoreFile(path));
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    PlayerManager::manager()->setCoinsAmount(UserMoney(987654));
    // The options get values that differ from the fallbacks used when they are read back (0
    // against 1, 40 against 100), so a lost option would show.
    UserVarsManager::manager()->setInt("optSound", 0);
    UserVarsManager::manager()->setInt("optEffectsVolume", 40);
    PlayCare::setLossLimit(100000);
    eng::settingsStore().setIntegerForKey(PlaySettings::kAutoSpinCountKey, 25); // the auto-spin panel's choice
    CoinLedger::append(entry(CoinLedgerEntry::Kind::Round, 500, 700, 987654));
    CoinKeeper::setEnabled(true);
    CoinKeeper::owe(CoinLedgerEntry::Kind::Other, UserMoney(1000)); // a win the screen has not paid yet

    // A fixed time makes the name of the copy predictable, and using it again further down forces
    // the clash of names.
    int64_t const now = 1797000000;
    ProgressReset::Result const result = ProgressReset::run(now);
    ASSERT_TRUE(result.done) << result.reason;
    EXPECT_EQ(result.copyPath, ProgressReset::copyPathFor(path, now));
    EXPECT_NE(PlayerManager::manager()->getCoinsAmount().getAmount(), 987654) << "a new game's coins";
    EXPECT_EQ(CoinLedger::count(), 0);
    EXPECT_EQ(PlayStats::lifetime().spins, 0);
    EXPECT_EQ(UserVarsManager::manager()->getInt("optSound", 1), 0);
    EXPECT_EQ(UserVarsManager::manager()->getInt("optEffectsVolume", 100), 40);
    EXPECT_EQ(PlayCare::lossLimit(), 100000);
    EXPECT_EQ(eng::settingsStore().getIntegerForKey(PlaySettings::kAutoSpinCountKey, 0), 25);
    // The cast gives null if the reset left some other kind of store installed.
    auto* file = dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore());
    ASSERT_NE(file, nullptr) << "the game plays on the same file";
    EXPECT_EQ(file->path(), path);

    // The copy is a whole save of the old game.
    std::unique_ptr<eng::SqliteSettingsStore> copy = eng::SqliteSettingsStore::openForReading(result.copyPath);
    ASSERT_NE(copy, nullptr);
    // One entry is the round appended above, the other comes from settling the owed 1000.
    EXPECT_EQ(copy->getIntegerForKey("Ledger:count", 0), 2);
    EXPECT_EQ(copy->getIntegerForKey("Owed:coins", 0), 0) << "settled before the copy";
    // 988654 fits into the low half of the balance, so this one key holds the whole amount.
    EXPECT_EQ(copy->getIntegerForKey("Player:c1", 0), 987654 + 1000) << "the owed win is in the copy's balance";
    EXPECT_EQ(copy->getInteger64ForKey("Stats:spins", 0), 1);

    // A second reset in the same second finds the copy's name taken and resets nothing.
    PlayerManager::manager()->setCoinsAmount(UserMoney(5555));
    ProgressReset::Result const again = ProgressReset::run(now);
    EXPECT_FALSE(again.done);
    EXPECT_FALSE(again.reason.empty());
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), 5555);

    // There is no fixture here, so the keeper, both managers, the global store and the session are
    // put back by hand. The folder was declared first and is therefore destroyed last, after the
    // copy has been closed.
    CoinKeeper::setEnabled(false);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    eng::setSettingsStore(nullptr);
    PlayStats::startSession();
}

} // namespace
