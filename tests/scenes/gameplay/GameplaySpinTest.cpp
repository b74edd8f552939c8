// The gameplay scene played headless: spin button, hold, keys, swipe, reels, credit, free spins, level-up.
#include <algorithm>
#include <vector>

#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/reward/RewardLevelUpScene.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/dialog/GameDialogNode.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Drives the gameplay scene with simulated taps, keys and swipes, and checks the balance, the spin
// counter, auto-spin and the popups that follow. A typical test opens the scene, notes balance and
// bet, queues a grid with forceNextGrid, starts a spin, then lets time pass until the state it
// wants appears. Balance and bet have to be read before the start, because the debit comes with
// it. playToCredit carries a spin to its credit and records what happened on the way, for the win
// tests to compare. The parameterised fixture at the end reuses this for two gameplay types that
// continue a winning spin.
PlayerManager* player() { return PlayerManager::manager(); }

// GoogleTest builds a new fixture for each test, so the three records start empty. playToCredit
// only appends to them, so a test that calls it several times gets the entries of all its spins in
// one sequence.
class GameplaySpinTest : public GameplayTest {
protected:
    // Plays the spin to its credit, closing every announcement on the way and
    // recording each change of the balance.
    void playToCredit(float maxSeconds = 40.0f) {
        // The baseline is taken here, so a debit made before the call is not recorded. Call this
        // after the spin has started, or the bet shows up as a negative step.
        int64_t last = coins();
        bool const done = runUntil(
            [&] {
                // The condition also does work at each poll: it closes what is open, since the
                // credit waits behind an announcement. Type and credit state are noted before the
                // close, because closing lets the spin move on.
                for (RewardNotificationNode* notification : notifications()) {
                    announcedTypes.push_back(notification->params().rewardType);
                    announcedBeforeCredit.push_back(!machine->isWinCredited());
                    notification->clickOnClose();
                }
                // The balance is compared once per poll, so a move from 1000 to 1250 adds the step
                // 250, and changes between two polls add up to one step.
                if (coins() != last) {
                    balanceSteps.push_back(coins() - last);
                    last = coins();
                }
                // Leaving Spinning is not enough, as the winning lines may still be showing. The
                // last condition makes sure the machine accepts input again, so a caller can start
                // the next spin at once. A spin without a win has to meet all three as well.
                return machine->getState() != SlotMachineNode::Spinning && machine->isWinCredited() &&
                       scene->isAllowUserInteractWithSlotMachineUI();
            },
            maxSeconds);
        // A fatal assertion returns from this helper only; the calling test runs on with its own
        // checks.
        ASSERT_TRUE(done) << "the spin never reached its credit";
    }

    // Signed differences in the order they were seen; a plain win should leave exactly one, equal
    // to the win.
    std::vector<int64_t> balanceSteps;
    // Runs parallel to announcedBeforeCredit: the same index in both means the same announcement.
    std::vector<int> announcedTypes;
    std::vector<bool> announcedBeforeCredit;
};

TEST_F(GameplaySpinTest, ATapSpinsOnceAndDebitsTheTotalBetOnce) {
    openGameplay();
    int64_t const before = coins();
    int64_t const bet = totalBet();
    int const spinsBefore = model->logic_spinsCount;
    // The grid has to be queued before the tap. A chance win would move the balance and break the
    // equality after the spin.
    forceNextGrid(TestGrids::kNoWin);

    tapSpinButton();
    // Checked before the reels land: the bet is taken at the start of the spin, not with its
    // result.
    EXPECT_EQ(coins(), before - bet);
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    EXPECT_EQ(machine->getState(), SlotMachineNode::Spinning);
    EXPECT_FALSE(scene->isAllowUserInteractWithSlotMachineUI());

    playToCredit();
    // Extra time after the spin is over, so that a late second debit or an unwanted further spin
    // would show in the checks below.
    runFor(5.0f);
    EXPECT_EQ(coins(), before - bet);
    EXPECT_EQ(model->logic_spinsCount, spinsBefore + 1);
    EXPECT_EQ(machine->getState(), SlotMachineNode::Idle);
}

TEST_F(GameplaySpinTest, TheSpaceKeyWorksLikeTheButton) {
    openGameplay();
    int64_t const before = coins();
    int64_t const bet = totalBet();
    forceNextGrid(TestGrids::kNoWin);
    driver->pressKey(eng::KeyCode::Space);
    EXPECT_EQ(coins(), before - bet);
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    playToCredit();

    // Press and release are sent separately so that time can pass between them; 0.6 seconds with
    // the key down counts as a hold, which turns auto-spin on.
    eng::Director::instance().handleKeyPressed(eng::KeyCode::Space);
    runFor(0.6f);
    EXPECT_TRUE(player()->isAutoSpinEnabled());
    // One bet for the earlier short press and one for the hold: with 1000 coins and a bet of 10,
    // the balance goes to 990 and then 980.
    EXPECT_EQ(coins(), before - 2 * bet);
    eng::Director::instance().handleKeyReleased(eng::KeyCode::Space);
    EXPECT_EQ(coins(), before - 2 * bet) << "releasing after the hold does nothing more";
}

TEST_F(GameplaySpinTest, TheSpaceKeyWaitsWhileAnAnnouncementCoversTheScreen) {
    openGameplay();
    forceNextGrid(TestGrids::kThreeScatters);
    tapSpinButton();
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 30.0f));
    // Auto-spin has to be off at this point, otherwise the check after the hold would prove
    // nothing.
    ASSERT_FALSE(player()->isAutoSpinEnabled());
    eng::Director::instance().handleKeyPressed(eng::KeyCode::Space);
    // The same 0.6 seconds that switch auto-spin on when nothing covers the button.
    runFor(0.6f);
    eng::Director::instance().handleKeyReleased(eng::KeyCode::Space);
    EXPECT_FALSE(player()->isAutoSpinEnabled()) << "a hold of Space reached the covered button";
    // The button must not be left in its pressed state by a key it should not have received.
    EXPECT_FALSE(bar->objSpinButton()->isPressed());
}

TEST_F(GameplaySpinTest, HoldingSpinsWithAutoSpinOnUntilATapSwitchesItOff) {
    openGameplay();
    int64_t const before = coins();
    int64_t const bet = totalBet();
    int const spinsBefore = model->logic_spinsCount;

    // Spins that win nothing, so no announcement ends auto-spin.
    forceNextGrid(TestGrids::kNoWin);
    holdSpinButton(0.6f);
    EXPECT_TRUE(player()->isAutoSpinEnabled());
    EXPECT_EQ(coins(), before - bet);
    // The auto state is read from the picture: the normal image is hidden while auto-spin is on
    // and visible again at the end of the test.
    EXPECT_FALSE(bar->objSpinButton()->objImage()->isVisualEnabled()) << "the button shows the auto image";

    // Auto-spin starts the following spins by itself.
    ASSERT_TRUE(runUntil(
        [&] {
            // A forced grid serves the next spin, so it is queued again while the reels run.
            // Without this a later auto-spin could win, and its announcement or credit would spoil
            // the count.
            if (machine->getState() == SlotMachineNode::Spinning) {
                forceNextGrid(TestGrids::kNoWin);
            }
            return model->logic_spinsCount >= spinsBefore + 3;
        },
        60.0f));
    // Three starts, three debits: with a bet of 10 the balance is down by 30. Polling stops as
    // soon as the third start is counted, before a fourth can be debited.
    EXPECT_EQ(coins(), before - 3 * bet);

    // A tap while the reels run ends auto-spin (and lands them); the running spin finishes, no other starts.
    ASSERT_TRUE(runUntil([&] { return machine->getState() == SlotMachineNode::Spinning; }, 20.0f));
    // Noted while a spin is running, so this number already includes it and must not grow after
    // the tap.
    int const spinsNow = model->logic_spinsCount;
    tapSpinButton();
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    EXPECT_EQ(model->logic_spinsCount, spinsNow);
    playToCredit();
    // Leaves auto-spin time to start another spin if the tap had not really ended it.
    runFor(6.0f);
    EXPECT_EQ(model->logic_spinsCount, spinsNow);
    EXPECT_TRUE(bar->objSpinButton()->objImage()->isVisualEnabled());
}

TEST_F(GameplaySpinTest, ReelsStopLeftToRightAndShowTheModelGrid) {
    openGameplay();
    for (int spin = 0; spin < 4; ++spin) {
        // No grid is forced here: the checks compare the reels with the model, so they hold for
        // whatever result comes up.
        tapSpinButton();
        int const columns = model->logic_slotColsCount;
        // One entry per reel, holding the poll at which it was first seen at rest; -1 means it has
        // not been seen stopped yet.
        std::vector<int> stoppedAtFrame(static_cast<size_t>(columns), -1);
        int frame = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                ++frame;
                for (int c = 0; c < columns; ++c) {
                    // The test for a negative value keeps the first stop; without it each later
                    // poll would overwrite the entry and the order would be lost.
                    if (stoppedAtFrame[c] < 0 && !machine->objReel(c)->getIsSpiningInProcess()) {
                        stoppedAtFrame[c] = frame;
                    }
                }
                return machine->getState() != SlotMachineNode::Spinning;
            },
            30.0f, 1.0f / 60.0f));
        for (int c = 1; c < columns; ++c) {
            // Equal frames are allowed, so stops at 40, 52, 52 pass, while 52, 40 fails at the
            // second reel.
            EXPECT_GE(stoppedAtFrame[c], stoppedAtFrame[c - 1]) << "spin " << spin << ": reel " << c << " stopped first";
        }
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < model->logic_slotRowsCount; ++r) {
                // Every visible cell is compared by column and row, so a reel that lands on the
                // wrong offset fails even if it stopped in the right order.
                SlotMachineIconNode* cell = machine->objReel(c)->getSlotIconAtRowIndex(r);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->getSymbolId(), model->getSymbolIdAtPosition(c, r, false)) << "spin " << spin << " at " << c << "," << r;
            }
        }
        // Closes any announcement and waits until the machine takes input, so that the tap of the
        // next round really starts a spin.
        playToCredit();
    }
}

TEST_F(GameplaySpinTest, AWinIsCreditedOnceAndOpensTheDoubleUp) {
    openGameplay();
    ModelLevel* doubled = nullptr;
    int doubleRuns = 0;
    // Takes the place of the double-up game, so the test can count the calls and see which model
    // was handed over.
    BottomBarInGameplayNode::setDoubleGameRunner([&](ModelLevel* m) {
        doubled = m;
        ++doubleRuns;
    });
    int64_t const before = coins();
    int64_t const bet = totalBet();
    forceNextGrid(TestGrids::kBottomRowOfA);
    tapSpinButton();
    EXPECT_FALSE(bar->objDoubleWinButton()->isVisualEnabled());
    playToCredit();

    // Read only after the credit, when the total of the spin is settled.
    int64_t const win = model->logic_lastSpin.totalWin.getAmount();
    ASSERT_GT(win, 0);
    // A win this size is a mega win: its announcement comes first.
    EXPECT_EQ(announcedTypes, std::vector<int>{kRewardTypeBigWin});
    // True means the announcement was already up while the win was still uncredited.
    EXPECT_EQ(announcedBeforeCredit, std::vector<bool>{true});
    ASSERT_EQ(balanceSteps.size(), 1u) << "one credit, nothing else moved the balance";
    EXPECT_EQ(balanceSteps[0], win);
    // With 1000 coins, a bet of 10 and a win of 250 the result is 1240: the bet stays spent and
    // the win is added once.
    EXPECT_EQ(coins(), before - bet + win);
    EXPECT_EQ(model->logic_lastWin.getAmount(), win);
    EXPECT_TRUE(model->logic_lastWinCredited);
    EXPECT_TRUE(bar->objDoubleWinButton()->isVisualEnabled());

    bar->clickOnDoubleWin();
    EXPECT_EQ(doubleRuns, 1);
    EXPECT_EQ(doubled, model);
    // Risking the win takes back its credited mark, and the second click below has nothing left to
    // risk.
    EXPECT_FALSE(model->logic_lastWinCredited);
    EXPECT_EQ(machine->getState(), SlotMachineNode::Idle);
    bar->clickOnDoubleWin();
    EXPECT_EQ(doubleRuns, 1) << "a win is risked once";
}

TEST_F(GameplaySpinTest, SpecialWinsAreAnnouncedBeforeTheCredit) {
    openGameplay();
    int64_t const before = coins();
    int64_t const bet = totalBet();
    // This grid has both a line win and scatters, so the credit has something to wait for.
    forceNextGrid(TestGrids::kSmallWinAndScatters);
    tapSpinButton();
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 30.0f));
    EXPECT_EQ(coins(), before - bet) << "nothing is credited while the free spins are announced";
    EXPECT_FALSE(bar->objDoubleWinButton()->isVisualEnabled());
    notificationOfType(kRewardTypeFreeSpins)->clickOnClose();

    ASSERT_TRUE(runUntil([&] { return machine->isWinCredited(); }, 10.0f));
    int64_t const win = model->logic_lastSpin.totalWin.getAmount();
    ASSERT_GT(win, 0);
    EXPECT_EQ(coins(), before - bet + win);
    // Still the full 10: the first free spin has not been counted down when the triggering win is
    // credited.
    EXPECT_EQ(player()->getFreeSpinsCount(), 10);
    EXPECT_TRUE(player()->isAutoSpinEnabled()) << "free spins run as auto-spins";
}

TEST_F(GameplaySpinTest, FreeSpinsDebitNothingCountDownAndEndWithTheirTotal) {
    openGameplay();
    forceNextGrid(TestGrids::kThreeScatters);
    tapSpinButton();
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 30.0f));
    RewardNotificationNode* won = notificationOfType(kRewardTypeFreeSpins);
    EXPECT_EQ(won->params().closeButtonTitle, "Free Spins Go!");
    // Two free spins are enough to see the series through.
    won->updateRewardAmountWithAnimation(UserMoney::ZERO, 2, 0);
    // The triggering spin is already debited here, so all later changes come from wins alone.
    int64_t const afterBet = coins();
    // Queued before the close, because the close sets the free spins going and the first one must
    // win.
    forceNextGrid(TestGrids::kSmallWin);
    won->clickOnClose();
    EXPECT_EQ(player()->getFreeSpinsCount(), 2);

    ASSERT_TRUE(runUntil([&] { return player()->getFreeSpinsCount() == 1; }, 30.0f));
    int64_t const firstWin = model->logic_lastWin.getAmount();
    EXPECT_GT(firstWin, 0);
    ASSERT_TRUE(runUntil([&] { return machine->isWinCredited(); }, 10.0f));
    EXPECT_EQ(coins(), afterBet + firstWin) << "a free spin is not debited, its win is credited";
    EXPECT_FALSE(bar->objBetIncButton()->isVisualEnabled()) << "the stake is fixed during free spins";
    // The second and last free spin needs its own grid, since a forced grid is used for one spin.
    forceNextGrid(TestGrids::kSmallWin);

    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpinsTotalWin) != nullptr; }, 40.0f));
    RewardNotificationNode* total = notificationOfType(kRewardTypeFreeSpinsTotalWin);
    EXPECT_EQ(player()->getFreeSpinsCount(), 0);
    EXPECT_EQ(total->params().closeButtonTitle, "Continue");
    EXPECT_EQ(total->params().coins, player()->getFreeSpinsTotalWin());
    // The total is the sum of both spins: wins of 30 and 30 must be announced as 60.
    EXPECT_EQ(total->params().coins.getAmount(), firstWin + model->logic_lastWin.getAmount());
    EXPECT_FALSE(player()->isAutoSpinEnabled()) << "the series' auto-spin ends with it";
    total->clickOnClose();
    ASSERT_TRUE(runUntil([&] { return machine->isWinCredited(); }, 10.0f));
    // Each free spin credits its own win, so the announced total is not paid on top: 30 and 30
    // raise the balance by 60, not by 120.
    EXPECT_EQ(coins(), afterBet + player()->getFreeSpinsTotalWin().getAmount());
}

TEST_F(GameplaySpinTest, ALevelUpDuringAutoSpinStopsItAndShowsTheLevelUpScene) {
    openGameplay();
    // One point below the limit, so the experience of a single spin is enough to reach the next
    // level.
    player()->setLevelExperience(player()->getLimitExperienceForLevel(player()->getLevel()) - 1);
    int const level = player()->getLevel();
    holdSpinButton(0.6f);
    EXPECT_EQ(player()->getLevel(), level + 1);
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    // Gives the director time to change scenes before the running one is read.
    runFor(0.1f);
    eng::Scene* running = eng::Director::instance().runningScene();
    ASSERT_FALSE(running->children().empty());
    // The level-up screen is the first child of the running scene, not the running scene itself,
    // hence the cast on the child.
    auto* levelUp = dynamic_cast<RewardLevelUpScene*>(running->children().front());
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(levelUp->newLevel(), level + 1);
    EXPECT_EQ(levelUp->objModel(), model);
}

TEST_F(GameplaySpinTest, OnlyASwipeOfEightyUnitsStraightDownSpins) {
    struct Case {
        eng::Vec2 delta;
        bool spins;
    };
    // Down is negative y. The cases fix the edge at 80 units, with 79 too short, and allow some
    // sideways drift: 30 across by 80 down spins, 80 across by 80 down does not, and neither does
    // an upward swipe.
    Case const cases[] = {
        {{0, -80}, true},   {{0, -79}, false},  {{0, -200}, true}, {{30, -80}, true},
        {{80, -80}, false}, {{-90, -80}, false}, {{0, 120}, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(GameplayScene::isSpinSwipe(eng::Vec2(500, 400), eng::Vec2(500, 400) + c.delta), c.spins)
            << c.delta.x << "," << c.delta.y;
    }

    openGameplay();
    int64_t const before = coins();
    int64_t const bet = totalBet();
    eng::Vec2 const start(568, 420);
    // The same edge through real input: 79 units leave balance and machine untouched, and one unit
    // more starts the spin below.
    driver->swipe(start, start + eng::Vec2(0, -79));
    driver->step();
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(machine->getState(), SlotMachineNode::Idle);

    driver->swipe(start, start + eng::Vec2(0, -80));
    EXPECT_EQ(coins(), before - bet);
    EXPECT_EQ(machine->getState(), SlotMachineNode::Spinning);
    // No swipe starts a spin while the reels run.
    driver->swipe(start, start + eng::Vec2(0, -150));
    EXPECT_EQ(coins(), before - bet);
}

TEST_F(GameplaySpinTest, StartingDuringTheOpeningZoomLeavesTheMachineAtItsFinalScale) {
    // With false the scene is handed over while its opening zoom is still running, which the scale
    // check after 0.2 seconds confirms.
    openGameplay(false);
    float const finalScale = scene->getIntroScale();
    ASSERT_GT(finalScale, 0.0f);
    runFor(0.2f);
    EXPECT_LT(machine->scale(), finalScale);
    tapSpinButton();
    EXPECT_FLOAT_EQ(machine->scale(), finalScale);
    // Zero means that no zoom is pending any more; until then the value holds the scale the zoom
    // is heading for.
    EXPECT_EQ(scene->getIntroScale(), 0.0f);
    // A zoom action left running would move the scale during this second.
    runFor(1.0f);
    EXPECT_FLOAT_EQ(machine->scale(), finalScale);
}

TEST_F(GameplaySpinTest, ABalanceBelowTheBetLowersTheStakeOrLeaves) {
    openGameplay();
    int leaves = 0;
    GameplayScene::setLeaveRunner([&] { ++leaves; });
    int64_t const bet = totalBet();
    // One coin short of the bet: with a bet of 100 the balance is 99, so the current stake cannot
    // be paid but a lower one can.
    player()->setCoinsAmount(UserMoney(static_cast<long long>(bet - 1)));
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    EXPECT_LT(totalBet(), bet) << "a manual spin lowers the stake to what the balance covers";
    EXPECT_EQ(machine->getState(), SlotMachineNode::Spinning);
    // The machine has to be free again, or the next start would be refused for the wrong reason.
    playToCredit();

    // With auto-spin on and a balance below the bet, nothing spins and auto-spin goes off.
    player()->setCoinsAmount(UserMoney::ZERO);
    int const spins = model->logic_spinsCount;
    player()->setAutoSpinState(true);
    // Started directly, because a tap on the button would itself switch auto-spin off and hide
    // what is tested here.
    scene->spinActionStart(false);
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    EXPECT_EQ(model->logic_spinsCount, spins);
    EXPECT_EQ(leaves, 0);

    // Not even the smallest stake: the game screen is left.
    tapSpinButton();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(model->logic_spinsCount, spins);
}

// Picks the child button that is not the sound button; if several match, the last one wins, and
// without a match the result is null. A further button of this type directly in the top bar would
// make the choice ambiguous.
NodedSprite* closeButtonOf(TopBarNode* top) {
    NodedSprite* close = nullptr;
    for (eng::Node* child : top->children()) {
        if (auto* button = dynamic_cast<NodedSprite*>(child); button != nullptr && button != top->soundButton()) {
            close = button;
        }
    }
    return close;
}

// Converts the centre of the node to world space and then into the scene's space, in which the
// driver's taps are given. This works for nodes at any depth, such as dialog buttons.
eng::Vec2 scenePointOf(GameplayScene* scene, eng::Node* node) {
    return scene->convertToNodeSpace(node->convertToWorldSpace(Dim::getSpriteCenter(node)));
}

TEST_F(GameplaySpinTest, TheCloseButtonLeavesAndTheBackKeyAsksFirst) {
    openGameplay();
    int leaves = 0;
    GameplayScene::setLeaveRunner([&] { ++leaves; });
    NodedSprite* close = closeButtonOf(scene->objTopBar());
    ASSERT_NE(close, nullptr);
    driver->tap(scenePointOf(scene, close));
    EXPECT_EQ(leaves, 1);

    // Escape asks; Escape again stays.
    driver->pressKey(eng::KeyCode::Back);
    GameDialogNode* dialog = scene->objLeaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->getString(), "Leave the game?");
    // The order of the buttons matters below: index 0 is the one that stays, index 1 the one that
    // leaves.
    ASSERT_EQ(dialog->buttonItems().size(), 2u);
    EXPECT_EQ(leaves, 1);
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_EQ(scene->objLeaveDialog(), nullptr);
    EXPECT_EQ(leaves, 1);

    // "Stay" stays; while the question is up Space spins nothing and the close button waits.
    driver->pressKey(eng::KeyCode::Back);
    ASSERT_NE(scene->objLeaveDialog(), nullptr);
    driver->pressKey(eng::KeyCode::Space);
    // Time for a spin to start if Space had got past the question.
    runFor(0.5f);
    EXPECT_EQ(model->logic_spinsCount, 0);
    driver->tap(scenePointOf(scene, scene->objLeaveDialog()->buttonItems()[0]));
    EXPECT_EQ(scene->objLeaveDialog(), nullptr);
    EXPECT_EQ(leaves, 1);

    // "Leave" leaves.
    driver->pressKey(eng::KeyCode::Back);
    ASSERT_NE(scene->objLeaveDialog(), nullptr);
    driver->tap(scenePointOf(scene, scene->objLeaveDialog()->buttonItems()[1]));
    // The second leave of this test; the first came from the close button.
    EXPECT_EQ(leaves, 2);
    EXPECT_EQ(scene->objLeaveDialog(), nullptr);
    EXPECT_EQ(model->logic_spinsCount, 0) << "leaving spins nothing";
}

TEST_F(GameplaySpinTest, WhileANotificationIsUpOnlyItTakesTheCloseButtonAndTheBackKey) {
    openGameplay();
    int leaves = 0;
    GameplayScene::setLeaveRunner([&] { ++leaves; });
    RewardParamsStruct params;
    params.rewardType = kRewardTypeCoins;
    params.coins = UserMoney(500);
    params.closeButtonTitle = "Collect";
    params.showInterstitial = false;
    scene->presentRewardNotification(params);
    ASSERT_EQ(notifications().size(), 1u);

    // The top bar lies above the notification, yet its close button waits.
    NodedSprite* close = closeButtonOf(scene->objTopBar());
    ASSERT_NE(close, nullptr);
    driver->tap(scenePointOf(scene, close));
    EXPECT_EQ(leaves, 0);
    // Escape before the buttons came in does nothing at all; afterwards it closes the notification.
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_EQ(notifications().size(), 1u);
    EXPECT_EQ(scene->objLeaveDialog(), nullptr);
    runFor(1.0f);
    // Confirms that the buttons are in, so the next Escape tests closing and not the waiting
    // period again.
    ASSERT_TRUE(notifications().front()->areButtonsLive());
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_TRUE(notifications().empty());
    EXPECT_EQ(scene->objLeaveDialog(), nullptr) << "one Escape closes one popup";
    EXPECT_EQ(leaves, 0);

    // The same tap that did nothing before now leaves, which shows that the notification was what
    // held it back.
    driver->tap(scenePointOf(scene, close));
    EXPECT_EQ(leaves, 1);
}

// Enter or Space press a notification's one button once it is live, as a tap on it would, and
// start no spin; they choose nothing for a notification with two buttons or for a dialog.
TEST_F(GameplaySpinTest, EnterOrSpacePressANotificationsOneButtonAndNothingElse) {
    openGameplay();
    int closes = 0;
    auto present = [&](bool twoButtons) {
        RewardParamsStruct params;
        params.rewardType = kRewardTypeCoins;
        params.coins = UserMoney(500);
        params.closeButtonTitle = "Collect";
        params.showInterstitial = false;
        params.hasActionButton = twoButtons;
        params.actionButtonTitle = twoButtons ? "Double" : "";
        // Counts closes through the callback, so a notification that vanished without reporting
        // would be noticed.
        params.closeCallback = [&](RewardNotificationNode*, RewardResultStruct const&) {
            ++closes;
            return true;
        };
        scene->presentRewardNotification(params);
    };
    for (eng::KeyCode const key : {eng::KeyCode::Space, eng::KeyCode::Enter}) {
        SCOPED_TRACE(key == eng::KeyCode::Space ? "Space" : "Enter");
        // The counter runs on over both keys, so each round expects exactly one close more than at
        // its own start.
        int const before = closes;
        present(false);
        ASSERT_EQ(notifications().size(), 1u);
        driver->pressKey(key);
        EXPECT_EQ(notifications().size(), 1u) << "not before its button has come in";
        runFor(1.0f);
        ASSERT_TRUE(notifications().front()->areButtonsLive());
        driver->pressKey(key);
        EXPECT_TRUE(notifications().empty());
        EXPECT_EQ(closes, before + 1);
        runFor(0.5f);
        EXPECT_EQ(model->logic_spinsCount, 0) << "the key that closed it spins nothing";
    }

    present(true);
    runFor(1.0f);
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(notifications().size(), 1u) << "two answers: the key does not choose";
    // Escape still closes a notification with two buttons, unlike Enter, and clears the screen for
    // the dialog.
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_TRUE(notifications().empty());

    driver->pressKey(eng::KeyCode::Back);
    ASSERT_NE(scene->objLeaveDialog(), nullptr);
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_NE(scene->objLeaveDialog(), nullptr) << "a question waits for its answer";
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_EQ(scene->objLeaveDialog(), nullptr);
    EXPECT_EQ(model->logic_spinsCount, 0);
}

// The push-right (2) and cascade (3) machines: one credit, at the end of the continued spin.
class GameplayContinuationTest : public GameplaySpinTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameplayContinuationTest, CreditsTheWholeSpinOnceAtTheEnd) {
    openGameplay();
    // The type is switched on the opened model, before the spin that has to follow it.
    model->logic_gameplayType = GetParam();
    if (GetParam() == 3) {
        GameplayUI::I().spinStartStyle = 3;
        GameplayUI::I().reelLengthMode = 3;
    }
    int64_t const before = coins();
    int64_t const bet = totalBet();
    forceNextGrid(TestGrids::kBottomRowOfA);
    tapSpinButton();
    // A continued spin plays several steps, each with its own presentation, so it gets three times
    // the usual limit.
    playToCredit(120.0f);

    EXPECT_GT(model->logic_spinStepsCount, 1) << "the winning step was continued";
    // A step without a line win ends the continuation, while totalWin still holds what the earlier
    // steps won.
    EXPECT_TRUE(model->logic_lastSpin.winLines.empty()) << "the last step has no line win";
    int64_t const win = model->logic_lastSpin.totalWin.getAmount();
    ASSERT_GT(win, 0);
    // A credit per step would leave several entries here, even if their sum were right.
    ASSERT_EQ(balanceSteps.size(), 1u);
    EXPECT_EQ(balanceSteps[0], win);
    EXPECT_EQ(coins(), before - bet + win);
}

TEST_P(GameplayContinuationTest, ATapWhileALineIsShownEndsThePresentationAfterIt) {
    openGameplay();
    model->logic_gameplayType = GetParam();
    forceNextGrid(TestGrids::kBottomRowOfA);
    tapSpinButton();
    ASSERT_TRUE(runUntil([&] { return machine->getState() == SlotMachineNode::ShowWinRule; }, 30.0f));
    ASSERT_FALSE(scene->isAllowUserInteractWithSlotMachineUI()) << "a continued spin keeps the machine blocked";
    // With a single line there would be nothing to cut, and the check after the tap would pass
    // without proving anything.
    ASSERT_GT(model->logic_lastSpin.winLinesToShow.size(), 1u);
    size_t const sounds = audio.played.size();
    int const spins = model->logic_spinsCount;

    tapSpinButton();
    // The list is cut to one line: of three lines to show, the two still to come are dropped.
    EXPECT_EQ(model->logic_lastSpin.winLinesToShow.size(), 1u);
    // Fatal on purpose: it proves that the tap played a sound and that back() below has an element
    // to return.
    ASSERT_GT(audio.played.size(), sounds);
    EXPECT_NE(audio.played.back().find("slot-button-click"), std::string::npos);
    EXPECT_EQ(model->logic_spinsCount, spins) << "no new spin starts";
}

// Runs both parameterised tests with 2 and with 3, four runs in all. The plain tests of the base
// fixture are not repeated.
INSTANTIATE_TEST_SUITE_P(PushRightAndCascade, GameplayContinuationTest, ::testing::Values(2, 3));

} // namespace
