// A round cut short at every step loses nothing: the game killed (what the save
// holds that moment, started again), Escape and the close button, on the real
// scenes with the real SQLite save.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/startup/Dim.h"
#include "core/ModelBuilder.h"
#include "core/LevelManager.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "minigames/doubleup/PokerCardNode.h"
#include "scenes/SceneManager.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "state/RewardsManager.h"
#include "scenes/reward/RewardLevelUpScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "tests/support/SaveOnDisk.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Three bonus symbols on the bottom row and no line win: one wheel.
constexpr char kThreeBonus[] = "B3B8B1469225713";

// What the round owes once it is played out, taken from the round itself.
struct Owed {
    // Coins after the stake, the win and any level-up reward; free spins and wheels are counted
    // apart, since they are kept as owed and not turned into coins.
    int64_t balance = 0;
    int freeSpins = 0;
    int wheels = 0;
};

// Kill restarts from the save as it stands at that moment; the other two go through the screen's
// own controls.
enum class Way { Kill, Escape, Close };
const char* nameOf(Way way) { return way == Way::Kill ? "kill" : way == Way::Escape ? "Escape" : "close button"; }

class InterruptedRoundTest : public GameplayTest {
protected:
    // The managers are set up again after save.install(), as the base SetUp ran before this save
    // was in place. The leave runner only counts, so a test can tell one leave from none or two.
    void SetUp() override {
        GameplayTest::SetUp();
        save.install();
        SpinCycle::initCoreManagers();
        GameplayScene::setLeaveRunner([this] { ++leaves; });
        // The stacked screens the round opens, as the game has them.
        SceneManager::manager();
    }
    // The settings store is detached last, after the base teardown and before the save member is
    // destroyed.
    void TearDown() override {
        CoinKeeper::setEnabled(false);
        GameplayTest::TearDown();
        eng::setSettingsStore(nullptr);
    }

    // Taps spin on `grid` and answers what the round owes when played out.
    Owed spin(std::string const& grid) {
        // The grid is forced and the old values are read before the tap, because the tap takes the
        // stake, settles the outcome in logic_lastSpin and may raise the level.
        forceNextGrid(grid);
        int64_t const before = coins();
        int const level = PlayerManager::manager()->getLevel();
        // With free spins left the spin has no stake, so the bet is not taken off below.
        bool const paid = PlayerManager::manager()->getFreeSpinsCount() == 0;
        int64_t const bet = totalBet();
        tapSpinButton();
        Owed owed;
        // With 1000000 coins, a bet of 100 and a win of 250 this is 1000150; on a free spin it
        // would be 1000250.
        owed.balance = before - (paid ? bet : 0) + model->logic_lastSpin.totalWin.getAmount();
        // Adds the reward of the level reached, once, when the spin's experience lifted the
        // player.
        if (PlayerManager::manager()->getLevel() > level) {
            owed.balance += ModelBuilder::RewardOnReachLevel(PlayerManager::manager()->getLevel()).getAmount();
        }
        // actionValue is the number of spins or wheels: three scatters add 10 to freeSpins, three
        // bonus symbols add 1 to wheels.
        for (auto const& special : model->logic_lastSpin.specialWins) {
            owed.freeSpins += special.action == kSpecialWinActionFreeSpins ? special.actionValue : 0;
            owed.wheels += special.action == kSpecialWinActionBonusGame ? special.actionValue : 0;
        }
        return owed;
    }

    // Takes the last NodedSprite directly in the top bar that is not the sound button, or null.
    // Another NodedSprite added to the bar later could be picked instead.
    NodedSprite* closeButton() {
        TopBarNode* top = scene->objTopBar();
        NodedSprite* close = nullptr;
        for (eng::Node* child : top->children()) {
            if (auto* button = dynamic_cast<NodedSprite*>(child); button != nullptr && button != top->soundButton()) {
                close = button;
            }
        }
        return close;
    }
    // The driver taps in the scene's coordinates, so the node's centre is converted by way of
    // world space.
    eng::Vec2 scenePointOf(eng::Node* node) {
        return scene->convertToNodeSpace(node->convertToWorldSpace(Dim::getSpriteCenter(node)));
    }

    // The player leaves `way`; a way the screen does not take at this step (a popup
    // takes Escape, the close button waits) is followed by the close of the screen.
    void leave(Way way) {
        // Escape may bring up the leave dialog, whose button at index 1 is then tapped. A failed
        // ASSERT here ends leave() alone, and cutAndCheck() goes on with its own checks.
        if (way == Way::Escape) {
            driver->pressKey(eng::KeyCode::Back);
            if (GameDialogNode* dialog = scene->objLeaveDialog()) {
                ASSERT_EQ(dialog->buttonItems().size(), 2u);
                driver->tap(scenePointOf(dialog->buttonItems()[1]));
            }
        } else if (way == Way::Close) {
            NodedSprite* close = closeButton();
            ASSERT_NE(close, nullptr);
            driver->tap(scenePointOf(close));
        }
        // Closes the screen directly only if the chosen way has not done so, so exactly one leave
        // is counted in either case. This needs leaves to be 0 when the round starts.
        if (leaves == 0) {
            scene->leaveGameplay();
        }
        EXPECT_EQ(leaves, 1);
    }

    // The round is cut short `way`; then the save must hold exactly what it owed.
    void cutAndCheck(Way way, Owed const& owed) {
        // Both branches end in the same checks, so being killed and leaving must come to the same
        // balance and the same debts.
        SCOPED_TRACE(nameOf(way));
        if (way == Way::Kill) {
            // The snapshot is taken with no leave before it, so only what the game had already
            // saved during the round can survive.
            std::string const killed = save.snapshot();
            save.restartFrom(killed);
        } else {
            leave(way);
        }
        EXPECT_EQ(coins(), owed.balance);
        // No coins may stay pending: the win is in the balance itself, while free spins and wheels
        // remain on record for the next entry.
        EXPECT_EQ(CoinKeeper::owedCoins(), UserMoney::ZERO);
        EXPECT_EQ(CoinKeeper::savedSeries().left, owed.freeSpins);
        EXPECT_EQ(CoinKeeper::bonusWheelsOwed(), owed.wheels);
        // newest() is an optional; the ASSERT keeps the next line from reading an empty one.
        ASSERT_TRUE(CoinLedger::newest().has_value());
        EXPECT_EQ(CoinLedger::newest()->balance, owed.balance);
        // Settled once only: the next start finds nothing left to pay.
        EXPECT_FALSE(save.restartFrom(save.snapshot()).anything());
        EXPECT_EQ(coins(), owed.balance);
    }

    SaveOnDisk save;
    int leaves = 0;
};

// Points of a round at which it is cut, from turning reels to the level-up scene; reach() drives
// the game to each.
enum class Reach { Spinning, FreeSpinsAnnounced, FreeSpinsAccepted, BigWinAnnounced, BonusAnnounced, Credited, LevelUpScene };

struct Step {
    const char* name;
    std::string grid;
    Reach reach;
};

// The parameter is the way out, so each of the three ways runs through the whole list of steps.
class EveryStep : public InterruptedRoundTest, public ::testing::WithParamInterface<Way> {
protected:
    bool announced(int type) {
        return runUntil([this, type] { return notificationOfType(type) != nullptr; }, 10.0f);
    }
    // Brings the round to the step; false when it never got there.
    bool reach(Reach step) {
        switch (step) {
        case Reach::Spinning:
            // The state is checked after the 0.2 seconds, so a round that had already stopped
            // would not pass as a spinning one.
            runFor(0.2f);
            return machine->getState() == SlotMachineNode::Spinning;
        case Reach::FreeSpinsAnnounced:
            return announced(kRewardTypeFreeSpins);
        case Reach::FreeSpinsAccepted:
            // The free spins go to the player when the announcement is closed, so this waits for
            // it, closes it and checks that they arrived.
            if (!announced(kRewardTypeFreeSpins)) {
                return false;
            }
            closeShownNotification();
            return PlayerManager::manager()->getFreeSpinsCount() > 0;
        case Reach::BigWinAnnounced:
            return announced(kRewardTypeBigWin);
        case Reach::BonusAnnounced:
            return announced(kRewardTypeBonusGame);
        case Reach::Credited:
            return runUntilCredited();
        case Reach::LevelUpScene:
            // The level-up scene is stacked over the game, so it is looked for in the running
            // scene and not among the children of `scene`.
            return runUntil([] { return dynamic_cast<RewardLevelUpScene*>(
                                            eng::Director::instance().runningScene()->children().front()) != nullptr; },
                            2.0f);
        }
        // Reached only by a value outside the enum, since each case returns.
        return false;
    }
};

TEST_P(EveryStep, OfAGameRoundLosesNothing) {
    const std::vector<Step> steps = {
        {"reels spinning", TestGrids::kSmallWin, Reach::Spinning},
        {"free spins announced", TestGrids::kThreeScatters, Reach::FreeSpinsAnnounced},
        {"free spins and a win announced", TestGrids::kSmallWinAndScatters, Reach::FreeSpinsAnnounced},
        {"free spins accepted", TestGrids::kThreeScatters, Reach::FreeSpinsAccepted},
        {"big win announced", TestGrids::kBottomRowOfA, Reach::BigWinAnnounced},
        {"bonus game announced", kThreeBonus, Reach::BonusAnnounced},
        {"win credited, lines showing", TestGrids::kSmallWin, Reach::Credited},
        {"level-up scene up", TestGrids::kSmallWin, Reach::LevelUpScene},
    };
    // Each step is a round of its own on a fresh save. leaves goes back to 0 because leave()
    // expects exactly one per round.
    for (Step const& step : steps) {
        SCOPED_TRACE(step.name);
        leaves = 0;
        save.fresh();
        SpinCycle::initCoreManagers();
        // The player is set up after the fresh save and the managers, so these values belong to
        // the new save, and before the scene opens.
        PlayerManager* player = PlayerManager::manager();
        player->setCoinsAmount(UserMoney(1000000));
        player->setLevel(1);
        player->setLevelExperience(0);
        // One point short of the limit, so the experience of a single spin is enough to raise the
        // level; the ASSERT after reach() confirms that it did.
        if (step.reach == Reach::LevelUpScene) {
            player->setLevelExperience(player->getLimitExperienceForLevel(1) - 1);
        }
        openGameplay();
        // What is owed is fixed at the tap, before reach() plays on, so the check compares the
        // save with the outcome and not with what has been paid so far.
        Owed const owed = spin(step.grid);
        ASSERT_TRUE(reach(step.reach));
        if (step.reach == Reach::LevelUpScene) {
            ASSERT_GT(player->getLevel(), 1);
        }
        cutAndCheck(GetParam(), owed);
    }
}

// Test names may hold only letters, digits and underscores, so "close button" with its space
// becomes "Close"; the other two names are used as they are.
INSTANTIATE_TEST_SUITE_P(Ways, EveryStep, ::testing::Values(Way::Kill, Way::Escape, Way::Close),
                         [](auto const& info) { return std::string(nameOf(info.param)) == "close button" ? "Close"
                                                                                                          : nameOf(info.param); });

TEST_F(InterruptedRoundTest, AKeptSeriesGoesOnAtTheNextEntryWithoutAStake) {
    PlayerManager::manager()->setCoinsAmount(UserMoney(1000000));
    openGameplay();
    Owed const owed = spin(TestGrids::kThreeScatters);
    ASSERT_TRUE(runUntil([this] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 10.0f));
    // The restart comes while the free spins are announced but not yet accepted; all ten must be
    // on record all the same.
    save.restartFrom(save.snapshot());
    SpinCycle::initCoreManagers();
    ASSERT_EQ(CoinKeeper::savedSeries().left, 10);

    // Opened without the extra second, so the count is read while all ten spins are still there.
    openGameplay(false);
    EXPECT_EQ(PlayerManager::manager()->getFreeSpinsCount(), 10);
    // No tap follows: the spin counter has to rise by itself, which shows that the series goes on
    // without the player.
    int const spinsBefore = model->logic_spinsCount;
    ASSERT_TRUE(runUntil([this, spinsBefore] { return model->logic_spinsCount > spinsBefore; }, 5.0f));
    // The balance is compared at the frame in which the counter rises, so a stake taken for this
    // spin would show at once.
    EXPECT_EQ(coins(), owed.balance) << "a free spin of the kept series costs nothing";
    EXPECT_TRUE(PlayerManager::manager()->isAutoSpinEnabled());
    EXPECT_TRUE(CoinLedger::newest()->freeSpin);
}

// ---- The mini-games ---------------------------------------------------------------

class InterruptedMiniGameTest : public InterruptedRoundTest {
protected:
    // The mini-games are stacked over the game, so the front child of the running scene tells
    // which screen is up.
    eng::Node* top() const { return eng::Director::instance().runningScene()->children().front(); }
    // Answers null when the double-up did not open. The waits are not checked here, so the caller
    // asserts isInputEnabled() itself.
    DoubleGameCardGuessNode* openDoubleUp() {
        tapNode(bar->objDoubleWinButton());
        runUntil([] { return !eng::Director::instance().isInTransition(); }, 1.0f);
        auto* doubleUp = dynamic_cast<DoubleGameScene*>(top());
        auto* game = doubleUp != nullptr ? dynamic_cast<DoubleGameCardGuessNode*>(doubleUp->objGameNode()) : nullptr;
        if (game != nullptr) {
            runUntil([game] { return game->isInputEnabled(); }, 2.0f);
        }
        return game;
    }
};

TEST_F(InterruptedMiniGameTest, ADoubleUpKilledGivesBackWhatIsInPlay) {
    // The two colour buttons are tapped in this test, and the fixture's SetUp adds frames for the
    // bars alone.
    addFrame("riskgame/button-red.png", 300, 96);
    addFrame("riskgame/button-black.png", 300, 96);
    struct Case {
        const char* name;
        int rightGuesses;
    };
    for (Case const c : {Case{"before the first guess", 0}, Case{"after a right guess", 1}}) {
        SCOPED_TRACE(c.name);
        save.fresh();
        SpinCycle::initCoreManagers();
        PlayerManager::manager()->setCoinsAmount(UserMoney(1000000));
        openGameplay();
        // Not const: a right guess raises what has to come back.
        Owed owed = spin(TestGrids::kSmallWin);
        ASSERT_TRUE(runUntilCredited());
        int64_t const win = model->logic_lastWin.getAmount();
        DoubleGameCardGuessNode* game = openDoubleUp();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->isInputEnabled());
        // Opening the double-up takes the win out of the balance: with 1000150 owed and a win of
        // 250, the player shows 999900 until the game ends or is settled.
        EXPECT_EQ(coins(), owed.balance - win) << "the win is in play";
        for (int i = 0; i < c.rightGuesses; ++i) {
            // The active card is read before the guess, so the guess is right whatever was drawn.
            bool const red = game->activeCard()->getCardAttrs().isRed();
            tapNode(game->guessButton(red ? DoubleGameCardGuessNode::kGuessRed : DoubleGameCardGuessNode::kGuessBlack));
            // With a win of 250 one right guess puts 500 in play, 250 more than was counted.
            // Adding the win once fits the cases here, none and one; a second right guess would
            // add 500.
            owed.balance += win; // a colour pays double
        }
        cutAndCheck(Way::Kill, owed);
        // The entry is read after the restarts in cutAndCheck(), so it also shows that the
        // returned stake is recorded in the save as the end of a double-up.
        EXPECT_EQ(CoinLedger::newest()->kind, CoinLedgerEntry::Kind::DoubleUpOut);
    }
}

TEST_F(InterruptedMiniGameTest, AWheelStoppedMidTurnStaysOwedAndIsPlayedAtTheNextEntry) {
    PlayerManager::manager()->setCoinsAmount(UserMoney(1000000));
    openGameplay();
    Owed const owed = spin(kThreeBonus);
    ASSERT_EQ(owed.wheels, 1);
    ASSERT_TRUE(runUntil([this] { return notificationOfType(kRewardTypeBonusGame) != nullptr; }, 10.0f));
    closeShownNotification();
    // Both conditions are needed, as the wheel's scene can be in front while the transition to it
    // is still running.
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<BonusGamePlayScene*>(top()) != nullptr &&
                                         !eng::Director::instance().isInTransition(); },
                         3.0f));
    auto* bonus = dynamic_cast<BonusGamePlayScene*>(top());
    runFor(1.0f);
    bonus->objWheelNode()->clickOnSpin();
    runFor(1.5f);
    // Makes sure the cut falls in mid-turn; a wheel already at rest would test something else.
    ASSERT_TRUE(bonus->objWheelNode()->rules().isTurning());

    // owed.wheels is 1, so the check demands that the restart leaves the wheel owed and does not
    // pay or drop it.
    cutAndCheck(Way::Kill, owed);

    // The next entry to the game plays the wheel, and its win is paid.
    SpinCycle::initCoreManagers();
    // Nothing is tapped here: the owed wheel has to open by itself within the three seconds below.
    openGameplay(false);
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<BonusGamePlayScene*>(top()) != nullptr; }, 3.0f));
    auto* again = dynamic_cast<BonusGamePlayScene*>(top());
    EXPECT_EQ(again->roundsLeft(), 1);
    runFor(1.0f);
    again->objWheelNode()->clickOnSpin();
    // A ledger entry of the wheel's kind marks the payment; 60 seconds of stepped time leave the
    // wheel room to come to rest.
    ASSERT_TRUE(runUntil([] { return CoinLedger::newest()->kind == CoinLedgerEntry::Kind::BonusWheel; }, 60.0f));
    int64_t const wheelWin = CoinLedger::newest()->win;
    EXPECT_EQ(CoinLedger::newest()->kind, CoinLedgerEntry::Kind::BonusWheel);
    EXPECT_GT(wheelWin, 0);
    // The wheel is struck off once paid, so it can't be played again at a later entry.
    EXPECT_EQ(CoinKeeper::bonusWheelsOwed(), 0);
    // Read in the frame where the ledger entry appears, and from the keeper's settled balance
    // instead of coins().
    EXPECT_EQ(CoinKeeper::settledBalance().getAmount(), owed.balance + wheelWin);
}

} // namespace

namespace {

// How the menu tells what start-up completed, in the game's art (a picture in the build folder).
class CompletedRoundShot : public InterruptedRoundTest {
protected:
    // Makes SetUp load the built sheets in place of the plain frames; the test skips itself when
    // they are missing.
    bool usesBuiltArt() const override { return true; }
};

TEST_F(CompletedRoundShot, TheMenuTellsWhatStartUpCompleted) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "no asset build";
    }
    PlayerManager::manager()->setCoinsAmount(UserMoney(1000000));
    openGameplay();
    spin(TestGrids::kSmallWinAndScatters);
    ASSERT_TRUE(runUntil([this] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 10.0f));
    // The settlement is what start-up completed. Here it must hold something, unlike the second
    // restart in cutAndCheck(), which must find nothing.
    CoinKeeper::Settlement settled = save.restartFrom(save.snapshot());
    ASSERT_TRUE(settled.anything());
    // What the loader does before the menu: the level curve, which the restart's new store forgot.
    SpinCycle::initCoreManagers();
    RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
    runFirstScene(MainMenuScene::createScene());
    // Waits until the notification's buttons are live; the further second lets the picture settle
    // before the screenshot.
    ASSERT_TRUE(runUntil([this] {
        RewardNotificationNode* shown = shownNotification();
        return shown != nullptr && shown->areButtonsLive();
    }, 5.0f));
    runFor(1.0f);
    EXPECT_NE(shownNotification()->params().message.find("10 free spins are kept"), std::string::npos);
    // The bar under it shows the level on the game's curve: the one spin's experience is a small share of level 1.
    auto* menu = dynamic_cast<MainMenuScene*>(eng::Director::instance().runningScene()->children().front());
    ASSERT_NE(menu, nullptr);
    // This is the menu's bar and hides the fixture's member of the same name, which belongs to the
    // gameplay scene.
    auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar());
    ASSERT_NE(bar, nullptr);
    PlayerManager* player = PlayerManager::manager();
    // The expected text is built by the bar's own levelText(), so the check is about the numbers,
    // experience and limit of level 1, and not about the wording.
    EXPECT_EQ(bar->objLevelLabel()->getString(),
              BottomBarInMainmenuNode::levelText(1, player->getLevelExperience(),
                                                 LevelManager::manager().getExperienceForLevel(1)));
    // Does nothing when the folder is already there.
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR);
    EXPECT_TRUE(driver->saveScreenshot(std::string(SLOTGAME_SCREENSHOT_DIR) + "/completed-round.png"));
}

} // namespace
