// The shared spin cycle: stake, debit, level-up, free spins and the presentation's consequences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/GameClock.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "tests/state/FreshStore.h"

namespace {

// Builds a special win by hand, so a test can put a known list in place of whatever the spin drew.
SlotWinSpecialStruct special(const char* symbol, int count, kSpecialWinAction action, int value, int multiplier) {
    SlotWinSpecialStruct s;
    s.symbolId = symbol;
    s.symbolsCount = count;
    s.action = action;
    s.actionValue = value;
    s.actionMultiplier = multiplier;
    return s;
}

// Drives one SpinCycle the way a screen would, with a spin start, its completion, then the
// presentation, and records what it announces. The player is a shared singleton, so balance, level
// and auto-spin carry over between the cases looped inside one test; the loops therefore set what
// they depend on afresh.
class SpinCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the drand48 seed are set before the managers start, so whatever draws on
        // them repeats from run to run.
        GameClock::setFixed(1700000000);
        srand48(42);
        SpinCycle::initCoreManagers();
        cycle_.setNotificationHook([this](SpinNotification const& n) { shown_.push_back(n); });
    }
    // A gameplay scene opened with this balance.
    void open(int64_t coins) {
        // The balance has to be in place before the scene is created, because the opening stake is
        // chosen from it. model_ is null until this has run, so a test must call open before
        // touching the model.
        player_->setCoinsAmount(UserMoney(static_cast<long long>(coins)));
        cycle_.createGameplay();
        model_ = cycle_.model();
    }
    int64_t coins() { return player_->getCoinsAmount().getAmount(); }
    std::vector<int> shownTypes() const {
        std::vector<int> types;
        for (auto const& n : shown_) {
            types.push_back(n.rewardType);
        }
        return types;
    }

    // Declared first, so the store is set up before the player manager is fetched on the next line
    // and is torn down after the members below it.
    FreshStore store_;
    PlayerManager* player_ = PlayerManager::manager();
    SpinCycle cycle_;
    ModelLevel* model_ = nullptr;
    // Notifications in the order they were presented. Nothing empties it between cases, so tests
    // clear it just before the step they measure.
    std::vector<SpinNotification> shown_;
};

TEST_F(SpinCycleTest, OpeningPicksTheLargestAffordableStake) {
    struct Case {
        int64_t coins;
        int64_t bet;
        int lines;
    };
    // 300 coins give 100 x 3, which spends them exactly. 99 coins give 10 x 7 = 70, since 10 x 10
    // would cost 100. With no coins the stake still stops at 1 x 1 and not at zero.
    const Case cases[] = {{1000000, 250, 10}, {300, 100, 3}, {99, 10, 7}, {0, 1, 1}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.coins);
        // Auto-spin and four free spins are left over on purpose: opening a scene must clear both.
        player_->setAutoSpinState(true);
        player_->incFreeSpinsCount(4);
        open(c.coins);
        EXPECT_EQ(model_->logic_betValue.getAmount(), c.bet);
        EXPECT_EQ(model_->logic_linesCount, c.lines);
        EXPECT_EQ(player_->getFreeSpinsCount(), 0);
        EXPECT_FALSE(player_->isAutoSpinEnabled());
        EXPECT_EQ(model_->logic_lastWin, UserMoney::ZERO);
    }
}

TEST_F(SpinCycleTest, TapDebitsTheTotalBetAndTurnsAutoSpinOff) {
    open(25000);
    player_->setAutoSpinState(true);
    EXPECT_EQ(cycle_.tapSpinButton(), SpinCycle::Start::Spun);
    EXPECT_FALSE(player_->isAutoSpinEnabled());
    EXPECT_EQ(coins(), 25000 - 2500);
    EXPECT_EQ(model_->logic_lastSpin.totalBet.getAmount(), 2500);
    // Experience grows by the amount staked, here 250 x 10 = 2500, on a player who started with
    // none.
    EXPECT_EQ(player_->getLevelExperience(), 2500);
}

TEST_F(SpinCycleTest, FreeSpinsCostNothing) {
    open(25000);
    player_->incFreeSpinsCount(2);
    EXPECT_EQ(cycle_.spinActionStart(false), SpinCycle::Start::Spun);
    EXPECT_EQ(coins(), 25000);
    cycle_.spinActionDidComplete();
    EXPECT_EQ(player_->getFreeSpinsCount(), 1);
}

TEST_F(SpinCycleTest, StakeAboveTheBalance) {
    struct Case {
        const char* name;
        bool autoSpin;      // auto-spin already on when the spin starts
        bool askAutoSpin;   // spinActionStart(true)
        int64_t balance;
        SpinCycle::Start expected;
        int64_t balanceAfter;
        int64_t stakeAfter;
        bool autoSpinAfter;
    };
    // With 300 coins a manual spin drops from 2500 to 300 and leaves 0. With 0 coins even the
    // lowest stake of 1 is too much, so no spin happens. Auto-spin that is already running stops
    // instead and keeps both the coins and the 2500 stake, while a newly asked auto-spin lowers
    // the stake like a manual one.
    const Case cases[] = {
        {"manual spin lowers the stake", false, false, 300, SpinCycle::Start::Spun, 0, 300, false},
        {"manual spin with nothing affordable", false, false, 0, SpinCycle::Start::BackToMainMenu, 0, 1, false},
        {"auto-spin stops", true, false, 300, SpinCycle::Start::AutoSpinStopped, 300, 2500, false},
        {"hold lowers the stake and spins", false, true, 300, SpinCycle::Start::Spun, 0, 300, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening with 25000 fixes the stake at 2500; only then is the balance cut, which leaves
        // the stake above it.
        open(25000);
        player_->setCoinsAmount(UserMoney(static_cast<long long>(c.balance)));
        player_->setAutoSpinState(c.autoSpin);
        // Compared as a difference: the count must rise by one for a spin that ran and stay put
        // for one that was refused.
        int spinsBefore = model_->logic_spinsCount;
        EXPECT_EQ(cycle_.spinActionStart(c.askAutoSpin), c.expected);
        EXPECT_EQ(coins(), c.balanceAfter);
        EXPECT_EQ(model_->getTotalBet().getAmount(), c.stakeAfter);
        EXPECT_EQ(player_->isAutoSpinEnabled(), c.autoSpinAfter);
        EXPECT_EQ(model_->logic_spinsCount, spinsBefore + (c.expected == SpinCycle::Start::Spun ? 1 : 0));
    }
}

TEST_F(SpinCycleTest, LevelUpShowsItsRewardsAndRaisesTheStake) {
    struct Case {
        const char* name;
        int level;
        int64_t balance;
        bool freeSpins;
        std::vector<int> notifications;
        int64_t stakeAfter;
    };
    // Level 5 raises the maximum bet to 500, level 10 the lines to 15.
    const Case cases[] = {
        {"same limits", 2, 25000, false, {5, 2}, 2500},
        {"new maximum bet", 5, 1000000, false, {5, 2, 6}, 500 * 10},
        {"new maximum lines", 10, 1000000, false, {5, 2, 7}, 500 * 15},
        {"during free spins", 5, 25000, true, {5, 2, 6}, 2500},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene opens at the level below, so the opening stake is bound by the old limits and
        // any rise comes from applyLevelUp.
        player_->setLevel(c.level - 1);
        open(c.balance);
        int64_t stake = model_->getTotalBet().getAmount();
        // One point short of the limit, so the next spin crosses it. A free spin does too, so it
        // earns experience although it costs nothing.
        player_->setLevelExperience(player_->getLimitExperienceForLevel(c.level - 1) - 1);
        if (c.freeSpins) {
            player_->incFreeSpinsCount(3);
        }
        player_->setAutoSpinState(true);
        shown_.clear();
        ASSERT_EQ(cycle_.spinActionStart(false), SpinCycle::Start::Spun);
        ASSERT_TRUE(cycle_.isLevelUpPending());
        EXPECT_FALSE(player_->isAutoSpinEnabled());
        // Read after the debit and before the level-up, so the later difference is the level's
        // reward alone and not the spin's win.
        int64_t before = coins();
        EXPECT_EQ(before, c.balance - (c.freeSpins ? 0 : stake));
        cycle_.applyLevelUp();
        EXPECT_FALSE(cycle_.isLevelUpPending());
        EXPECT_EQ(player_->getLevel(), c.level);
        EXPECT_EQ(shownTypes(), c.notifications);
        EXPECT_EQ(shown_.front().number, c.level);
        EXPECT_EQ(shown_[1].autoAddCoins, ModelBuilder::RewardOnReachLevel(c.level));
        EXPECT_EQ(coins(), before + ModelBuilder::RewardOnReachLevel(c.level).getAmount());
        EXPECT_EQ(model_->getTotalBet().getAmount(), c.stakeAfter);
    }
}

TEST_F(SpinCycleTest, StakeIsRaisedBeforeTheLevelsCoinsArrive) {
    player_->setLevel(4);
    // The opening stake at level 4 is 2500, so the debit leaves exactly 4000. That is under the
    // 500 x 10 = 5000 which level 5 allows.
    open(4000 + 2500);
    player_->setLevelExperience(player_->getLimitExperienceForLevel(4) - 1);
    ASSERT_EQ(cycle_.tapSpinButton(), SpinCycle::Start::Spun);
    ASSERT_EQ(coins(), 4000);
    cycle_.applyLevelUp();
    // Raised within the 4000 left before the reward; with the reward 500 x 10 would be affordable.
    int64_t stake = model_->getTotalBet().getAmount();
    EXPECT_GT(stake, 2500);
    EXPECT_LE(stake, 4000);
    // Shows that the reward did bring 5000 within reach, so the limit of 4000 above really tests
    // the order of the two steps.
    EXPECT_GT(coins(), 5000);
}

TEST_F(SpinCycleTest, LastFreeSpinPresentsTheSeriesTotal) {
    for (int64_t seriesWin : {0, 700}) {
        SCOPED_TRACE(seriesWin);
        open(25000);
        player_->incFreeSpinsCount(1);
        player_->fixFreeSpinsWin(UserMoney(static_cast<long long>(seriesWin)));
        player_->setAutoSpinState(true);
        ASSERT_EQ(cycle_.spinActionStart(false), SpinCycle::Start::Spun);
        // Overwrites the drawn win with a known one before completion adds it to the series: 0 +
        // 300 = 300, then 700 + 300 = 1000.
        model_->logic_lastSpin.totalWin = UserMoney(300);
        shown_.clear();
        cycle_.spinActionDidComplete();
        EXPECT_EQ(model_->logic_lastWin, UserMoney(300));
        EXPECT_EQ(player_->getFreeSpinsCount(), 0);
        // The spin's own win counts towards the series.
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].rewardType, SpinNotification::kFreeSpinsTotalWin);
        EXPECT_EQ(shown_[0].coins.getAmount(), seriesWin + 300);
        EXPECT_FALSE(player_->isAutoSpinEnabled());
    }
}

TEST_F(SpinCycleTest, SeriesThatWonNothingEndsQuietly) {
    open(25000);
    player_->incFreeSpinsCount(1);
    ASSERT_EQ(cycle_.spinActionStart(false), SpinCycle::Start::Spun);
    // The draw might have won something, so the win is forced to zero; with an empty series there
    // is then no total to present.
    model_->logic_lastSpin.totalWin = UserMoney::ZERO;
    shown_.clear();
    cycle_.spinActionDidComplete();
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SpinCycleTest, PresentationRunsSpecialsInOrderThenCreditsOnce) {
    open(25000);
    ASSERT_EQ(cycle_.tapSpinButton(), SpinCycle::Start::Spun);
    auto& spin = model_->logic_lastSpin;
    spin.winLines.clear();
    // The specials replace the drawn ones and must be announced in this order. The last has -1 for
    // its count and values, so the amount shown for it has to come from the spin's totalWin.
    spin.specialWins = {special("S", 4, kSpecialWinActionFreeSpins, 15, 2), special("B", 3, kSpecialWinActionBonusGame, 1, 1),
                        special("<fake>", -1, kSpecialWinActionMegaWin, -1, -1)};
    spin.totalWin = UserMoney(5000);
    cycle_.spinActionDidComplete();
    int64_t before = coins();
    int wins = SpinSequenceManager::manager().consecutiveWins;
    shown_.clear();

    // Announcing sets the multiplier and marks the free spins as won, but the 15 spins are added
    // by closeCurrentSpecial, which is given the number.
    ASSERT_TRUE(cycle_.announceNextSpecial());
    EXPECT_EQ(player_->getFreeSpinsMultiplier(), 2);
    EXPECT_TRUE(SpinSequenceManager::manager().isUserDidWinFreeSpins());
    EXPECT_EQ(player_->getFreeSpinsCount(), 0);  // only once the announcement is closed
    cycle_.closeCurrentSpecial(15);
    EXPECT_EQ(player_->getFreeSpinsCount(), 15);
    EXPECT_TRUE(player_->isAutoSpinEnabled());
    EXPECT_EQ(coins(), before);  // nothing credited before the specials are done

    // Carries on from the special already closed: it presents the remaining two, then credits the
    // 5000 once.
    cycle_.runPresentation();
    EXPECT_EQ(shownTypes(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(shown_[0].times, 15);
    EXPECT_EQ(shown_[1].times, 1);
    EXPECT_EQ(shown_[2].coins.getAmount(), 5000);
    EXPECT_EQ(cycle_.currentSpecial(), nullptr);
    EXPECT_FALSE(player_->isAutoSpinEnabled());  // the later notifications turned it off
    EXPECT_EQ(coins(), before + 5000);
    EXPECT_TRUE(model_->logic_lastWinCredited);
    EXPECT_EQ(SpinSequenceManager::manager().consecutiveWins, wins + 1);

    // A second credit must change neither the coins nor the run of wins.
    cycle_.creditTotalWin();
    EXPECT_EQ(coins(), before + 5000);
    EXPECT_EQ(SpinSequenceManager::manager().consecutiveWins, wins + 1);
}

TEST_F(SpinCycleTest, SpinWithoutWinIsStillReportedAsALoss) {
    open(25000);
    ASSERT_EQ(cycle_.tapSpinButton(), SpinCycle::Start::Spun);
    model_->logic_lastSpin.specialWins.clear();
    model_->logic_lastSpin.winLines.clear();
    model_->logic_lastSpin.totalWin = UserMoney::ZERO;
    int losses = SpinSequenceManager::manager().consecutiveLosses;
    int64_t before = coins();
    cycle_.spinActionDidComplete();
    // A spin with nothing to show must still go through the presentation, because that is where
    // the loss is counted.
    cycle_.runPresentation();
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(model_->logic_lastWinCredited);
    EXPECT_EQ(SpinSequenceManager::manager().consecutiveLosses, losses + 1);
    // The crediting step counts as finished although no coins moved, while the model's own flag
    // stays false.
    EXPECT_TRUE(cycle_.isWinCredited());
}

TEST_F(SpinCycleTest, LinesQueueIsFilledForTheScreen) {
    open(25000);
    for (bool fills : {true, false}) {
        SCOPED_TRACE(fills);
        cycle_.setFillsLinesToShow(fills);
        ASSERT_EQ(cycle_.tapSpinButton(), SpinCycle::Start::Spun);
        // Starts from an empty queue and two blank winning lines, so the size afterwards is 2 if
        // completion filled it and 0 if it did not.
        model_->logic_lastSpin.winLinesToShow.clear();
        model_->logic_lastSpin.winLines.resize(2);
        cycle_.spinActionDidComplete();
        EXPECT_EQ(model_->logic_lastSpin.winLinesToShow.size(), fills ? 2u : 0u);
    }
}

TEST_F(SpinCycleTest, EveryNotificationTurnsAutoSpinOff) {
    open(25000);
    player_->setAutoSpinState(true);
    SpinNotification notification;
    notification.rewardType = SpinNotification::kCoinsReward;
    // Presented directly, with no spin before it, so the notification alone must turn auto-spin
    // off.
    cycle_.present(notification);
    EXPECT_FALSE(player_->isAutoSpinEnabled());
    ASSERT_EQ(shown_.size(), 1u);
}

// No scene is opened here: the curve has to be in place once SetUp has called initCoreManagers.
TEST_F(SpinCycleTest, CoreStartUpInstallsTheLevelCurve) {
    // Level 1 at level 1: 250 x 10 x 11.
    EXPECT_EQ(player_->getLimitExperienceForLevel(1), 27500);
}

} // namespace
