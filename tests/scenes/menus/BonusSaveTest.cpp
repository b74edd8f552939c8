// The daily and the two-hour bonus on the real SQLite save: a game killed at any
// moment of a collection keeps both the coins and the "collected" record, or
// neither; and what start-up completed of a round is told once on the menu.
#include <functional>
#include <string>

#include "core/GameClock.h"
#include "core/ModelBuilder.h"
#include "scenes/SceneManager.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/mainmenu/CompletedRoundNotice.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"
#include "state/UserVarsManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "tests/support/SaveOnDisk.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

// Plays each bonus collection up to a chosen moment, copies the save there and starts again from
// the copy, so the checks see only what the game had stored by then. The two collection tests walk
// the same list of moments and begin each turn with a fresh player, since a restart carries the
// previous turn's coins and records along. The last test first checks the notice's wording from
// plain settlement values, then takes a real debt through a restart to the menu.
constexpr int kSlot = BottomBarInMainmenuNode::kShortTimeRewardSlot;

class BonusSaveTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        addFrame("basic/topbar-back.png", 1280, 100);
        addFrame("basic/topbar-button-close.png", 48, 48);
    }
    void TearDown() override {
        // The keeper is switched off before the menus are torn down, and the settings store is
        // cleared last, once the base teardown has run.
        CoinKeeper::setEnabled(false);
        MenusTest::TearDown();
        eng::setSettingsStore(nullptr);
    }
    // A player with 100,000 coins on a fresh save; nothing due unless a test makes it due.
    void freshPlayer() {
        save.fresh();
        GameClock::setFixed(kNow);
        // The mark goes by the day the clock shows, so the clock has to be fixed before it is
        // made.
        RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
        PlayerManager::manager()->setCoinsAmount(UserMoney(100000));
    }
    SaveOnDisk save;
};

// The moments of a collection: the tap, the amount appearing (the credit), the close.
struct Moment {
    // Goes into SCOPED_TRACE, so a failure tells which turn of the loop it came from.
    const char* name;
    float secondsAfterTap; // < 0: closed with its button
};
const Moment kMoments[] = {{"at the tap", 0.0f}, {"before the amount appears", 0.2f},
                           {"after the credit", 1.5f}, {"after Collect", -1.0f}};

TEST_F(BonusSaveTest, ADailyBonusKilledAtAnyMomentPaysOnceAndIsUsedUpOnce) {
    for (Moment const& moment : kMoments) {
        SCOPED_TRACE(moment.name);
        freshPlayer();
        // Today's goal 2 is due: the last collection was yesterday.
        GameClock::setFixed(kNow - 86400);
        // Marked a second time with the clock 86,400 seconds back, which replaces the mark
        // freshPlayer() made for today. Without it nothing would be due and the next assertion
        // would stop the test.
        RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
        GameClock::setFixed(kNow);
        ASSERT_TRUE(RewardsManager::manager()->dailyReward_isRewardAllowToday());
        // Goal and amount are read before the tap: collecting moves the goal on by one, and the
        // lookup would then give the next day's amount.
        int const goal = RewardsManager::manager()->dailyReward_getGoalCompletedIndex();
        int64_t const paid = ModelBuilder::DailyRewardForDay(goal).getAmount();
        putStageOnScreen();
        SceneManager::manager()->runSceneRewardDailyBonus();
        driver->step();
        auto* daily = topLayerAs<RewardDailyBonusScene>();
        ASSERT_NE(daily, nullptr);
        tapNode(daily->objRewardTile());
        if (moment.secondsAfterTap >= 0) {
            runFor(moment.secondsAfterTap);
        } else {
            closeShownNotification();
        }

        // The test asks for no save before the copy is taken, so a record the game had not stored
        // itself would be lost here.
        save.restartFrom(save.snapshot());
        // The total is the same for all four moments: a kill before the amount appears must not
        // lose it, and one after the credit must not pay it again.
        EXPECT_EQ(balance(), 100000 + paid);
        EXPECT_FALSE(RewardsManager::manager()->dailyReward_isRewardAllowToday()) << "collected today";
        EXPECT_EQ(RewardsManager::manager()->dailyReward_getGoalCompletedIndex(), goal + 1);
        // The bonus has to be the newest entry and carry the final balance, so a second payment
        // booked after it would show here.
        EXPECT_EQ(CoinLedger::newest()->kind, CoinLedgerEntry::Kind::DailyBonus);
        EXPECT_EQ(CoinLedger::newest()->balance, 100000 + paid);
    }
}

TEST_F(BonusSaveTest, ATwoHourBonusKilledAtAnyMomentPaysOnceAndStartsItsWaitOnce) {
    for (Moment const& moment : kMoments) {
        SCOPED_TRACE(moment.name);
        freshPlayer();
        // A remaining time of 0 makes the slot due at once, before the menu with its bar is built.
        RewardsManager::manager()->shortTimeReward_setTimeUntilReward(kSlot, 0);
        runFirstScene(MainMenuScene::createScene());
        auto* menu = topLayerAs<MainMenuScene>();
        ASSERT_NE(menu, nullptr);
        auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar());
        ASSERT_NE(bar, nullptr);
        tapNode(bar->objCoinsItem());
        if (moment.secondsAfterTap >= 0) {
            runFor(moment.secondsAfterTap);
        } else {
            closeShownNotification();
        }

        save.restartFrom(save.snapshot());
        EXPECT_EQ(balance(), 100000 + ModelBuilder::ShortTimeRewardCoins().getAmount());
        // A wait still at 0 would let the same bonus be collected again after the restart; its
        // exact length is not checked.
        EXPECT_GT(RewardsManager::manager()->shortTimeReward_getTimeUntilReward(kSlot), 0) << "the wait started";
        EXPECT_EQ(CoinLedger::newest()->kind, CoinLedgerEntry::Kind::TwoHourBonus);
    }
}

TEST_F(BonusSaveTest, TheMenuTellsOnceWhatStartUpCompleted) {
    freshPlayer();
    // What start-up completed, told as what it was.
    struct Case {
        int64_t coins;
        int64_t doubleUpReturned;
        bool roundCompleted;
        int freeSpinsLeft;
        int bonusWheels;
        char const* message;
    };
    // The flag picks the wording: 2,500 coins with it are a completed round, 6,000 without it are
    // a debt paid. A completed round is told even at 0 coins, while zero amounts are otherwise
    // left out. Spins and wheels add a line each, in singular or plural.
    Case const cases[] = {
        {2500, 0, true, 0, 0, "Your last round was completed: 2,500 coins"},
        {2500, 0, true, 15, 1,
         "Your last round was completed: 2,500 coins\n15 free spins are kept for your next game\n"
         "Your bonus wheel waits in the game"},
        {0, 0, true, 1, 2, "Your last round was completed: 0 coins\n1 free spin is kept for your next game\n"
                           "Your 2 bonus wheels wait in the game"},
        {0, 1000, false, 0, 0, "A double-up cut short gave back 1,000 coins"},
        {6000, 0, false, 0, 0, "Paid what your last game owed: 6,000 coins"},
        {0, 0, false, 0, 1, "Your bonus wheel waits in the game"},
    };
    for (Case const& c : cases) {
        CoinKeeper::Settlement settled;
        settled.coins = UserMoney(c.coins);
        settled.doubleUpReturned = UserMoney(c.doubleUpReturned);
        settled.roundCompleted = c.roundCompleted;
        settled.freeSpinsLeft = c.freeSpinsLeft;
        settled.bonusWheels = c.bonusWheels;
        EXPECT_EQ(CompletedRoundNotice::message(settled), c.message);
    }

    // A round left owing 2,500 coins: start-up pays them, the menu tells it, once.
    CoinKeeper::owe(CoinLedgerEntry::Kind::Other, UserMoney(2500));
    // Set before the copy is taken, so the restart finds both the debt and the unfinished round;
    // the notice expected below has the completed-round wording.
    UserVarsManager::manager()->setInt("Owed:lastRound", 1); // its presentation had not finished
    save.restartFrom(save.snapshot());
    // The 2,500 are there before any menu exists, so the restart pays them and the notice only
    // reports it.
    EXPECT_EQ(balance(), 102500);
    runFirstScene(MainMenuScene::createScene());
    runFor(3.0f, 0.05f);
    RewardNotificationNode* notice = shownNotification();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->params().message, "Your last round was completed: 2,500 coins");
    EXPECT_EQ(notice->params().autoAddCoins, UserMoney::ZERO) << "paid already";
    closeShownNotification();
    runFor(1.0f);
    // Closing the notice must leave the balance alone; a second credit would make it 105,000.
    EXPECT_EQ(balance(), 102500);
    EXPECT_EQ(shownNotification(), nullptr);

    // A second menu without a restart in between: the first one has used the message up.
    runFirstScene(MainMenuScene::createScene());
    runFor(3.0f, 0.05f);
    EXPECT_EQ(shownNotification(), nullptr) << "told once";
}

} // namespace
