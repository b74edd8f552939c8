// The player's save on disk: a balance is one write, old saves load unchanged,
// and a round a killed game left behind is settled once at the next start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/GameClock.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"
#include "state/SpinCycle.h"
#include "state/UserVarsManager.h"
#include "tests/support/SaveOnDisk.h"

namespace {

// A store that hands everything to the real file and ends the process, as a
// kill would, right after its `dieAfter`-th integer write.
class DyingStore : public eng::SettingsStore {
public:
    // Takes over the real store. The count starts at 1, so a dieAfter of 1 ends the process right
    // after the first integer write; if fewer writes happen, nothing ends it.
    DyingStore(std::unique_ptr<eng::SettingsStore> file, int dieAfter) : file_(std::move(file)), dieAfter_(dieAfter) {}
    int getIntegerForKey(std::string_view key, int value) override { return file_->getIntegerForKey(key, value); }
    float getFloatForKey(std::string_view key, float value) override { return file_->getFloatForKey(key, value); }
    std::string getStringForKey(std::string_view key, std::string_view value) override {
        return file_->getStringForKey(key, value);
    }
    void setIntegerForKey(std::string_view key, int value) override {
        file_->setIntegerForKey(key, value);
        // The write has already been passed on when the process ends. _exit runs no destructors,
        // so an open transaction is left uncommitted, as after a kill. Status 0 tells the parent
        // that the end came from here.
        if (++writes_ == dieAfter_) {
            _exit(0);
        }
    }
    // Float and string writes are passed on without being counted.
    void setFloatForKey(std::string_view key, float value) override { file_->setFloatForKey(key, value); }
    void setStringForKey(std::string_view key, std::string_view value) override { file_->setStringForKey(key, value); }
    void flush() override { file_->flush(); }
    // Transactions must reach the real file: they are what lets SQLite discard the first half when
    // the process ends before the commit.
    void beginTransaction() override { file_->beginTransaction(); }
    bool commitTransaction() override { return file_->commitTransaction(); }

private:
    std::unique_ptr<eng::SettingsStore> file_;
    int dieAfter_;
    int writes_ = 0;
};

int64_t storedBalance(std::string const& path) {
    auto store = eng::SqliteSettingsStore::open(path);
    if (!store) {
        // No balance used here is negative, so a file that cannot be opened fails the comparison.
        return -1;
    }
    // Through uint32_t a stored -1 becomes 4294967295 and does not spread its sign into the upper
    // half.
    uint32_t low = static_cast<uint32_t>(store->getIntegerForKey("Player:c1", 0));
    uint32_t high = static_cast<uint32_t>(store->getIntegerForKey("Player:c2", 0));
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

class SaveFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        CoinKeeper::setEnabled(false);
        // The store goes first and the managers are reset after it, so they do not hold on to the
        // save of this test.
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
        GameClock::setSource({});
    }
    SaveOnDisk save;
};

TEST_F(SaveFileTest, ABalanceCrossingTwoToTheThirtyTwoIsNeverSavedHalfOldHalfNew) {
    constexpr int64_t k2to32 = int64_t{1} << 32;
    struct Case {
        int64_t from;
        int64_t to;
    };
    // Each change alters the high half, so a mixed save would be far off: from 2^32 + 500 to 2^32
    // - 4000, the new high half 0 with the old low half 500 would read as 500. In the last case
    // the low half is 500 before and after, and only the high half tells the balances apart.
    for (Case c : {Case{k2to32 - 500, k2to32 + 4294967296LL / 2}, Case{k2to32 + 500, k2to32 - 4000}, Case{4294967796LL, 500}}) {
        for (int dieAfter : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + ", killed after write " +
                         std::to_string(dieAfter));
            save.fresh();
            PlayerManager::manager()->setCoinsAmount(UserMoney(static_cast<long long>(c.from)));
            std::string const path = save.path();
            // Closed before the fork, because an open SQLite connection must not be carried into a
            // child process.
            eng::setSettingsStore(nullptr);
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child opens the file for itself, and the managers it inherited are reset so
                // that they work through the dying store.
                eng::setSettingsStore(std::make_unique<DyingStore>(eng::openSettingsStoreFile(path), dieAfter));
                UserVarsManager::manager()->resetForNewStore();
                PlayerManager::manager()->resetForNewStore();
                PlayerManager::manager()->setCoinsAmount(UserMoney(static_cast<long long>(c.to)));
                _exit(3); // the write did not happen at all
            }
            int status = 0;
            // The file is read only after the child has ended, so its last state is final.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            // 0 comes from the dying store, 3 from a child that got past the whole balance change.
            bool const killed = WEXITSTATUS(status) == 0;
            // At least one integer write must happen, so the first case has to end in a kill. With
            // 2 either outcome is accepted, and the balance is checked to match it.
            if (dieAfter == 1) {
                ASSERT_TRUE(killed);
            }
            // Killed after either half: the old balance; the whole write done: the new one.
            EXPECT_EQ(storedBalance(path), killed ? c.from : c.to);
        }
    }
}

TEST_F(SaveFileTest, AnOldSaveLoadsUnchangedWithNothingOwed) {
    save.fresh();
    std::string const file = save.path();
    eng::setSettingsStore(nullptr);
    {
        // A save of the earlier game: only its own keys.
        auto old = eng::SqliteSettingsStore::open(file);
        ASSERT_NE(old, nullptr);
        // Low half 500 and high half 1 make the balance 2^32 + 500 expected below.
        old->setIntegerForKey("Player:c1", 500);
        old->setIntegerForKey("Player:c2", 1);
        old->setIntegerForKey("Player:lvl", 7);
        old->setIntegerForKey("Player:lvlexp", 1234);
        old->setIntegerForKey("Player:jp", 12345678);
        old->setStringForKey("Player:ID", "100.200:ABCDEF");
        old->setIntegerForKey("rwrdD:goal", 3);
        old->setIntegerForKey("optSound", 0);
    }
    // The block above has closed its own connection by now, so the game starts from a finished
    // file.
    CoinKeeper::Settlement settled = save.restartFrom(file);
    EXPECT_FALSE(settled.anything());
    EXPECT_FALSE(CoinKeeper::takeStartNotice().has_value()) << "nothing to tell";
    PlayerManager* player = PlayerManager::manager();
    EXPECT_EQ(player->getCoinsAmount().getAmount(), (int64_t{1} << 32) + 500);
    EXPECT_EQ(player->getLevel(), 7);
    EXPECT_EQ(player->getLevelExperience(), 1234);
    EXPECT_EQ(player->getJackpotValue(), 12345678);
    // This id is shorter than the ones the game generates and must still be kept as it is.
    EXPECT_EQ(player->getUserId(), "100.200:ABCDEF");
    EXPECT_EQ(CoinKeeper::savedSeries().left, 0);
    EXPECT_EQ(CoinKeeper::bonusWheelsOwed(), 0);
    EXPECT_TRUE(CoinLedger::newestFirst().empty());
    // With nothing owed, the settled balance is the player's plain balance.
    EXPECT_EQ(CoinKeeper::settledBalance(), player->getCoinsAmount());
}

TEST_F(SaveFileTest, AKilledRoundIsSettledOnceAtTheNextStartAndToldOnce) {
    save.fresh();
    GameClock::setFixed(1700000000);
    SpinCycle::initCoreManagers();
    SpinSequenceManager::manager().init();
    // A fixed seed makes the random draws the same on each run.
    srand48(11);
    PlayerManager::manager()->setCoinsAmount(UserMoney(25000));
    SpinCycle cycle;
    cycle.createGameplay();
    // Three scatters and a small line win: a win and ten free spins owed.
    SpinSequenceManager::manager().setNextVerboseSequence("11123S4S5S78934");
    // Read before the spin, as it is needed later to work out the expected balance.
    int64_t const bet = cycle.model()->getTotalBet().getAmount();
    ASSERT_EQ(cycle.tapSpinButton(), SpinCycle::Start::Spun);
    // The outcome is already in the model after the tap. The test does not play the round any
    // further, so the win is still to be paid.
    int64_t const win = cycle.model()->logic_lastSpin.totalWin.getAmount();
    ASSERT_GT(win, 0);

    // The snapshot is the save in the middle of the round, as a kill would leave it; starting from
    // it is what settles the round.
    CoinKeeper::Settlement settled = save.restartFrom(save.snapshot());
    EXPECT_TRUE(settled.roundCompleted);
    EXPECT_EQ(settled.coins.getAmount(), win);
    EXPECT_EQ(settled.freeSpinsLeft, 10);
    // The stake was taken before the kill, so the settlement adds only the win to 25000 - bet.
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), 25000 - bet + win);
    // Taking the notice uses it up, so the second call below comes back empty.
    std::optional<CoinKeeper::Settlement> notice = CoinKeeper::takeStartNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->coins.getAmount(), win);
    EXPECT_FALSE(CoinKeeper::takeStartNotice().has_value()) << "told once";
    std::optional<CoinLedgerEntry> round = CoinLedger::newest();
    ASSERT_TRUE(round.has_value());
    EXPECT_EQ(round->kind, CoinLedgerEntry::Kind::Round);
    EXPECT_EQ(round->stake, bet);
    EXPECT_EQ(round->win, win);
    EXPECT_EQ(round->grid, "11123S4S5S78934");
    EXPECT_EQ(round->balance, 25000 - bet + win);

    // The next start has nothing left to do.
    EXPECT_FALSE(save.restartFrom(save.snapshot()).anything());
    EXPECT_FALSE(CoinKeeper::takeStartNotice().has_value());
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), 25000 - bet + win);
    EXPECT_EQ(CoinKeeper::savedSeries().left, 10) << "the free spins wait for the game screen";
}

} // namespace
