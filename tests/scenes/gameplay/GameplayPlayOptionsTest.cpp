// The game screen's play options played headless: the keyboard, turbo and auto-spin with options.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup/Dim.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Renderer.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlaySettings.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/dialog/GameDialogNode.h"
#include "core/ModelRecords.h"
#include "core/SpinSequenceManager.h"
#include "engine/sdl/Label.h"
#include "state/AutoSpinPlan.h"
#include "engine/sdl/Menu.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/gameplaybar/AutoSpinPanelNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

PlayerManager* player() { return PlayerManager::manager(); }

// Sends both halves of a key stroke straight to the Director with no frame between them, so it can
// never count as a hold. Tests that need a hold call the two halves themselves and let time run in
// between.
void press(eng::KeyCode key) {
    eng::Director::instance().handleKeyPressed(key);
    eng::Director::instance().handleKeyReleased(key);
}

// A seed whose session plays 25 paid spins (with a few wins) and whose first feature comes at its third spin.
constexpr long kSessionSeed = 3;

// Fixture for keys, turbo and auto-spin plans. Its session helpers play a seeded auto-spin from a
// fresh screen and record each spin, so that two runs can be compared spin by spin and not just by
// their final balance.
class GameplayPlayOptionsTest : public GameplayTest {
protected:
    // The history runner is set on the class, not on a scene, and a test's runner refers to that
    // test's local counter. It is cleared here so that a later H cannot call into a test that has
    // ended.
    void TearDown() override {
        GameplayScene::setHistoryRunner(nullptr);
        GameplayTest::TearDown();
    }

    // Where a seeded session stands when its auto-spin ends.
    struct Session {
        std::vector<std::string> gridOfEachSpin; // symbols and balance when each spin has started
        int spins = 0;
        int64_t balance = 0;
        uint64_t frames = 0;
    };

    // Writes the symbols row by row, though the model takes the column first, then a space and the
    // balance. Three rows of five columns would give fifteen ids and then, say, " 950". The text
    // is meant for comparing, as nothing separates the ids.
    std::string gridAndBalance() {
        std::string text;
        for (int r = 0; r < model->logic_slotRowsCount; ++r) {
            for (int c = 0; c < model->logic_slotColsCount; ++c) {
                text += model->getSymbolIdAtPosition(c, r, false);
            }
        }
        return text + " " + std::to_string(coins());
    }

    // Auto-spin with options from a fresh screen: up to 25 paid spins, stopped by the first feature (its
    // games wait for the player); announcements close by themselves. No level is reached on the way
    // (its scene would wait for a tap); nothing is drawn, for speed.
    Session playAutoSpinSession(bool turbo) {
        // Turbo and the seed are set before the screen opens, so anything drawn at random while it
        // opens already comes from the seed, and turbo is the one difference between two sessions.
        playLikeALaterSession();
        PlaySettings::setTurbo(turbo);
        srand48(kSessionSeed);
        openGameplay();
        eng::Renderer* renderer = eng::Director::instance().renderer();
        // The renderer belongs to the shared Director and is put back before the method returns.
        // Nothing between here and there may return early, or the tests that follow would have no
        // renderer.
        eng::Director::instance().setRenderer(nullptr);
        Session session;
        // Taken after the screen has opened, so the difference at the end holds only the frames of
        // the auto-spin itself.
        uint64_t const start = eng::Director::instance().frameCount();
        scene->startAutoSpin({.spins = 25, .stopOnFeature = true});
        int seen = 0;
        bool const ended = runUntil(
            [&] {
                // The condition also does the recording. The spin count changes once for each
                // spin, so the many frames in between add nothing, and the entry shows the grid
                // and balance as the spin starts.
                if (model->logic_spinsCount != seen) {
                    seen = model->logic_spinsCount;
                    session.gridOfEachSpin.push_back(gridAndBalance());
                }
                return !AutoSpinPlan::current().active();
            },
            300.0f, 1.0f / 60.0f);
        // This must not be an ASSERT: that would return early, which a method with a result does
        // not allow, and it would leave the renderer switched off.
        EXPECT_TRUE(ended) << "auto-spin never ended";
        session.spins = model->logic_spinsCount;
        session.balance = coins();
        session.frames = eng::Director::instance().frameCount() - start;
        eng::Director::instance().setRenderer(renderer);
        return session;
    }

    // The machine's welcome (free spins soon in a process's first game) already given, and no level
    // reached on the way (its scene would wait for a tap).
    static void playLikeALaterSession() {
        SpinSequenceManager::manager().fixUserDiWinFreeSpins();
        // Every level then asks for 1 << 30 = 1'073'741'824 experience points, a mark the session
        // does not get to.
        player()->setExperienceForLevelCallback([](int) { return 1 << 30; });
    }

    // Closes the announcements the test does not want to wait for.
    void closeAnnouncements() {
        for (RewardNotificationNode* notification : notifications()) {
            notification->clickOnClose();
        }
    }

    std::string spinButtonText() { return bar->objSpinButton()->objCountLabel()->getString(); }
};

// --- Keyboard ---

TEST_F(GameplayPlayOptionsTest, TheArrowKeysAndMWorkTheBetAndLinesButtons) {
    openGameplay();
    // The cases are steps of one sequence, not separate checks. Each starts from the stake and
    // lines the one before has left, so they cannot be reordered or run alone.
    struct Case {
        eng::KeyCode key;
        char const* what;
        std::function<void()> expect;
    };
    // The screen opens on the highest stake and all lines. These values are both the start and
    // what Up, Right and M must bring back.
    UserMoney const maxBet = model->logic_betValue;
    int const maxLines = model->logic_linesCount;
    // The expected lower step comes from the model before any key is sent, so the test does not
    // depend on the level's list of stakes.
    UserMoney const lowerBet = model->betValue_getPrev(maxBet);
    int const fewerLines = model->linesCount_getPrev(0);
    ASSERT_NE(lowerBet, UserMoney::ZERO) << "the stake must be able to go down for this test";
    ASSERT_NE(fewerLines, 0);
    std::vector<Case> const cases{
        {eng::KeyCode::Down, "Down lowers the bet", [&] { EXPECT_EQ(model->logic_betValue, lowerBet); }},
        {eng::KeyCode::Up, "Up raises it again", [&] { EXPECT_EQ(model->logic_betValue, maxBet); }},
        {eng::KeyCode::Left, "Left takes a line off", [&] { EXPECT_EQ(model->logic_linesCount, fewerLines); }},
        {eng::KeyCode::Right, "Right adds it back", [&] { EXPECT_EQ(model->logic_linesCount, maxLines); }},
        {eng::KeyCode::Down, "Down again", [&] { EXPECT_EQ(model->logic_betValue, lowerBet); }},
        {eng::KeyCode::Left, "Left again", [&] { EXPECT_EQ(model->logic_linesCount, fewerLines); }},
        {eng::KeyCode::M, "M is the maximum bet", [&] {
             // Both the bet and the lines were lowered just before, so M has to restore the two
             // together; restoring one would fail.
             EXPECT_EQ(model->logic_betValue, maxBet);
             EXPECT_EQ(model->logic_linesCount, maxLines);
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        press(c.key);
        c.expect();
    }
}

TEST_F(GameplayPlayOptionsTest, EnterSpinsLikeSpaceAndAHoldOfItStartsAutoSpin) {
    openGameplay();
    // Balance and stake are read before the key, since the spin is paid for as soon as Enter is
    // pressed.
    int64_t const before = coins();
    int64_t const bet = totalBet();
    forceNextGrid(TestGrids::kNoWin);
    press(eng::KeyCode::Enter);
    EXPECT_EQ(coins(), before - bet);
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    // The first spin has to be settled before the hold begins, so that the hold meets a machine at
    // rest and not the spin the short press started.
    ASSERT_TRUE(runUntilCredited());
    runFor(0.5f);
    // The press and the release are sent apart, with 0.6 s between them, just over the half second
    // that makes a hold.
    eng::Director::instance().handleKeyPressed(eng::KeyCode::Enter);
    runFor(0.6f);
    eng::Director::instance().handleKeyReleased(eng::KeyCode::Enter);
    EXPECT_TRUE(player()->isAutoSpinEnabled());
    press(eng::KeyCode::Space);
    EXPECT_FALSE(player()->isAutoSpinEnabled()) << "Space stops auto-spin";
}

TEST_F(GameplayPlayOptionsTest, DOpensTheDoubleUpOfACreditedWinAndHOpensTheHistory) {
    int doubleUps = 0;
    int histories = 0;
    openGameplay(); // installs the game's own runners first
    BottomBarInGameplayNode::setDoubleGameRunner([&](ModelLevel*) { ++doubleUps; });
    GameplayScene::setHistoryRunner([&] { ++histories; });
    // With no win there is nothing to double. The counter staying at 0 also makes the later 1
    // certain to come from the second D.
    press(eng::KeyCode::D);
    EXPECT_EQ(doubleUps, 0) << "nothing won yet";
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    // Two things must be true before D is sent: the win is on the balance, and the screen takes
    // input again. Waiting for the credit alone could send the key too soon.
    ASSERT_TRUE(runUntil([&] { return machine->isWinCredited() && scene->isAllowUserInteractWithSlotMachineUI(); },
                         30.0f));
    ASSERT_TRUE(model->logic_lastWinCredited);
    press(eng::KeyCode::D);
    EXPECT_EQ(doubleUps, 1);
    press(eng::KeyCode::H);
    EXPECT_EQ(histories, 1);
}

TEST_F(GameplayPlayOptionsTest, TTogglesTurboInTheSave) {
    openGameplay();
    ASSERT_FALSE(PlaySettings::turbo()) << "turbo is off by default";
    press(eng::KeyCode::T);
    EXPECT_TRUE(PlaySettings::turbo());
    // Reads the saved value past PlaySettings. The default of -1 differs from both on and off, so
    // a key that was never written cannot pass for a stored 1.
    EXPECT_EQ(UserVarsManager::manager()->getInt(PlaySettings::kTurboKey, -1), 1);
    press(eng::KeyCode::T);
    EXPECT_FALSE(PlaySettings::turbo());
}

// The game's keys never reach the screen under a dialog. The arrows move the keyboard focus among the
// dialog's own buttons instead, and once its ring shows Space presses the dialog's focused button (its safe
// answer first), never the spin.
TEST_F(GameplayPlayOptionsTest, TheKeysWaitWhileADialogCoversTheScreen) {
    openGameplay();
    scene->askToLeave();
    GameDialogNode* dialog = scene->objLeaveDialog();
    ASSERT_NE(dialog, nullptr);
    UserMoney const bet = model->logic_betValue;
    int64_t const before = coins();
    // The order matters: Space and Enter come while no ring shows and so press nothing. After Down
    // or Left the ring is up, and either of them would answer the question and close the dialog.
    for (eng::KeyCode key : {eng::KeyCode::Space, eng::KeyCode::Enter, eng::KeyCode::T, eng::KeyCode::A,
                             eng::KeyCode::Down, eng::KeyCode::Left}) {
        press(key);
    }
    EXPECT_EQ(model->logic_betValue, bet);
    EXPECT_EQ(coins(), before);
    EXPECT_FALSE(PlaySettings::turbo());
    ASSERT_EQ(scene->objLeaveDialog(), dialog) << "the question still waits";
    // The dialog's own back button index says which answer is the safe one, so the check holds
    // even if the buttons change places.
    EXPECT_EQ(eng::Director::instance().keyboardFocus().focusedIn(eng::Director::instance().runningScene()),
              dialog->buttonItems()[dialog->backButton()]);
    press(eng::KeyCode::Space);
    EXPECT_EQ(scene->objLeaveDialog(), nullptr) << "Space pressed the focused Stay";
    EXPECT_EQ(coins(), before) << "and spun nothing";
}

// --- Turbo ---

// The process-wide rules keep state between screens, so the normal session is played by a copy of this
// process made right here: both sessions start from exactly the same state.
TEST_F(GameplayPlayOptionsTest, TurboPlaysTheSameSeededSessionToTheSameBalanceInLessTime) {
    std::string const text = playInACopyOfThisProcess([this] {
        Session const normal = playAutoSpinSession(false);
        // The copy has its own memory, so the result comes back as text: spins, balance and frames
        // on a line each, then one line for every spin.
        std::string played = std::to_string(normal.spins) + "\n" + std::to_string(normal.balance) + "\n" +
                             std::to_string(normal.frames) + "\n";
        for (std::string const& line : normal.gridOfEachSpin) {
            played += line + "\n";
        }
        return played;
    });
    ASSERT_FALSE(text.empty()) << "the normal session's process failed";
    std::istringstream lines(text);
    Session normal;
    lines >> normal.spins >> normal.balance >> normal.frames;
    // Reading the frames leaves the end of that line unread. Without this the first getline would
    // return an empty string, and the list would have one entry too many at its front.
    lines.ignore();
    for (std::string line; std::getline(lines, line);) {
        normal.gridOfEachSpin.push_back(line);
    }

    // The turbo session runs in this process, which the copy has left untouched. Playing both here
    // would start the second from whatever the first had changed.
    Session const turbo = playAutoSpinSession(true);
    // Guards the comparison below: two sessions that ended at once would be equal and prove
    // nothing.
    ASSERT_GE(normal.spins, 3) << "a session of a few spins at least";
    EXPECT_EQ(turbo.gridOfEachSpin, normal.gridOfEachSpin) << "turbo drew other random numbers";
    EXPECT_EQ(turbo.spins, normal.spins);
    EXPECT_EQ(turbo.balance, normal.balance);
    // Turbo must need less than six tenths of the frames: for 1'000 normal frames, fewer than 600.
    // The multiplication comes first so that whole-number division does not turn 6 / 10 into 0.
    EXPECT_LT(turbo.frames, normal.frames * 6 / 10) << "turbo took " << turbo.frames << " frames, normal "
                                                     << normal.frames;
}

// --- Auto-spin with options ---

TEST_F(GameplayPlayOptionsTest, TheLongPressTheRightClickAndTheAKeyOpenThePanel) {
    openGameplay();
    // The half-second hold still starts plain auto-spin...
    forceNextGrid(TestGrids::kNoWin);
    eng::Vec2 const point = spinButtonPoint();
    driver->touchDown(point);
    // Stops between the two limits, past half a second but short of a full one, where auto-spin is
    // on and no panel is open. The next 0.5 s brings the hold to 1.1 s.
    runFor(0.6f);
    EXPECT_TRUE(player()->isAutoSpinEnabled());
    EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr);
    // ...and held on to a second it gives way to the panel.
    runFor(0.5f);
    // The finger comes up only once the panel is there, and that release must leave the panel
    // open.
    driver->touchUp(point);
    ASSERT_NE(AutoSpinPanelNode::find(scene), nullptr);
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    press(eng::KeyCode::Back);
    EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr) << "Escape closes the panel";
    // Closing the panel does not settle the spin that the first half second of the hold began. The
    // test waits for it so that the right click meets a screen at rest.
    ASSERT_TRUE(runUntilCredited());
    runFor(0.5f);

    driver->secondaryClick(spinButtonPoint());
    ASSERT_NE(AutoSpinPanelNode::find(scene), nullptr);
    AutoSpinPanelNode::find(scene)->pressCancel();
    driver->secondaryClick(eng::Vec2(100, 400));
    EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr) << "a right click off the button opens nothing";
    press(eng::KeyCode::A);
    ASSERT_NE(AutoSpinPanelNode::find(scene), nullptr);
    // Read with the panel open. A spin started by Cancel would be paid for at once and so show up
    // in the balance.
    int64_t const before = coins();
    driver->tap(scene->convertToNodeSpace(AutoSpinPanelNode::find(scene)->cancelCentre()));
    EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr);
    EXPECT_EQ(coins(), before) << "Cancel starts nothing";
}

TEST_F(GameplayPlayOptionsTest, ThePanelsChoicesStartTheirPlanAndAreKept) {
    openGameplay();
    press(eng::KeyCode::A);
    AutoSpinPanelNode* panel = AutoSpinPanelNode::find(scene);
    ASSERT_NE(panel, nullptr);
    // Taps a choice at its centre, converted from world to scene space, and checks at once that
    // the row took it. A missed tap is then reported at its own row and not later in the options.
    auto tapChoice = [&](AutoSpinPanelNode::Row row, int index) {
        driver->tap(scene->convertToNodeSpace(panel->choiceCentre(row, index)));
        EXPECT_EQ(panel->chosen(row), index);
    };
    tapChoice(AutoSpinPanelNode::kRowSpins, 1);   // 25
    tapChoice(AutoSpinPanelNode::kRowFeature, 1); // on
    tapChoice(AutoSpinPanelNode::kRowWin, 2);     // 50x
    tapChoice(AutoSpinPanelNode::kRowLoss, 1);    // 10x bet
    tapChoice(AutoSpinPanelNode::kRowGain, 3);    // 100x bet
    // Taken before Start is tapped, since the panel is gone after that.
    AutoSpinOptions const options = panel->options();
    EXPECT_EQ(options.spins, 25);
    EXPECT_TRUE(options.stopOnFeature);
    EXPECT_EQ(options.stopOnWinTimes, 50);
    // The limits on loss and gain are amounts of coins, while the win limit stays a multiple. At a
    // total bet of 100 these would be 1'000 and 10'000, next to a plain 50.
    EXPECT_EQ(options.stopOnLoss, 10 * totalBet());
    EXPECT_EQ(options.stopOnGain, 100 * totalBet());
    forceNextGrid(TestGrids::kNoWin);
    int64_t const before = coins();
    driver->tap(scene->convertToNodeSpace(panel->startCentre()));
    EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr);
    EXPECT_TRUE(player()->isAutoSpinEnabled());
    EXPECT_EQ(coins(), before - totalBet()) << "Start spins at once";
    // Start pays for the first of the 25 spins immediately, so 24 are left, and the button shows
    // the same number.
    EXPECT_EQ(AutoSpinPlan::current().remaining(), 24);
    EXPECT_EQ(spinButtonText(), "24");

    // A tap on the bet button stops it; the choices come back next time.
    bar->clickOnBetDec();
    EXPECT_FALSE(player()->isAutoSpinEnabled());
    EXPECT_FALSE(bar->objSpinButton()->objCountLabel()->isVisible());
    // The plan has stopped, but its spin is still running. It has to be credited before the panel
    // is asked for again.
    ASSERT_TRUE(runUntilCredited());
    runFor(0.5f);
    press(eng::KeyCode::A);
    // The panel is looked up anew, because the earlier pointer belongs to the one that Start
    // closed.
    panel = AutoSpinPanelNode::find(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->chosen(AutoSpinPanelNode::kRowSpins), 1);
    EXPECT_EQ(panel->chosen(AutoSpinPanelNode::kRowGain), 3);
}

TEST_F(GameplayPlayOptionsTest, APlanOfTenPlaysTenPaidSpinsCountingDownOnTheButton) {
    openGameplay();
    int64_t const before = coins();
    int64_t const bet = totalBet();
    forceNextGrid(TestGrids::kNoWin);
    scene->startAutoSpin({.spins = 10});
    std::vector<std::string> shown;
    ASSERT_TRUE(runUntil(
        [&] {
            if (machine->getState() == SlotMachineNode::Spinning) {
                // Asked for again during every spin so that the one after it loses too. A single
                // win would spoil the exact sum of ten bets checked at the end.
                forceNextGrid(TestGrids::kNoWin);
                // A spin lasts many frames, so a text is kept only when it differs from the last.
                // That leaves one entry for each spin.
                if (shown.empty() || shown.back() != spinButtonText()) {
                    shown.push_back(spinButtonText());
                }
            }
            return !player()->isAutoSpinEnabled();
        },
        120.0f));
    EXPECT_EQ(coins(), before - 10 * bet);
    EXPECT_EQ(AutoSpinPlan::current().end(), AutoSpinPlan::End::Count);
    // The list starts at 9 and not 10 because the count drops as a spin begins, and the tenth spin
    // runs with 0 on the button.
    EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
}

TEST_F(GameplayPlayOptionsTest, ATapOrSpaceStopsThePlan) {
    // Unknown is not sent as a key here; it marks the round that stops the plan by tapping the
    // spin button.
    for (eng::KeyCode key : {eng::KeyCode::Unknown, eng::KeyCode::Space}) {
        SCOPED_TRACE(key == eng::KeyCode::Space ? "Space" : "a tap");
        openGameplay();
        forceNextGrid(TestGrids::kNoWin);
        // Empty options set no number of spins, so the button has nothing to count down and shows
        // AUTO.
        scene->startAutoSpin({});
        EXPECT_EQ(spinButtonText(), "AUTO");
        ASSERT_TRUE(runUntil([&] { return model->logic_spinsCount >= 3; }, 30.0f));
        if (key == eng::KeyCode::Space) {
            press(key);
        } else {
            tapSpinButton();
        }
        EXPECT_FALSE(player()->isAutoSpinEnabled());
        // The recorded end tells a stop by the player from a plan that ran out or met one of its
        // own limits.
        EXPECT_EQ(AutoSpinPlan::current().end(), AutoSpinPlan::End::Stopped);
        ASSERT_TRUE(runUntilCredited());
    }
}

TEST_F(GameplayPlayOptionsTest, AWinOfTheChosenSizeStopsThePlanAndItsAnnouncementWaits) {
    openGameplay();
    forceNextGrid(TestGrids::kNoWin);
    scene->startAutoSpin({.spins = 50, .stopOnWinTimes = 10});
    // Lets losing play go by first, which shows that the plan does not stop without a reason. The
    // winning grid is set only then and falls to a later spin.
    ASSERT_TRUE(runUntil([&] { return model->logic_spinsCount >= 2; }, 30.0f));
    forceNextGrid(TestGrids::kBottomRowOfA);
    ASSERT_TRUE(runUntil([&] { return !player()->isAutoSpinEnabled(); }, 30.0f));
    EXPECT_EQ(AutoSpinPlan::current().end(), AutoSpinPlan::End::Win);
    // Confirms that the forced grid reaches the limit: at a total bet of 50 the win has to be 500
    // or more.
    EXPECT_GE(model->logic_lastSpin.totalWin.getAmount(), 10 * totalBet());
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeBigWin) != nullptr; }, 10.0f));
    // Four seconds is longer than the time after which an announcement closes by itself under a
    // plan, so one still open here is really waiting.
    runFor(4.0f);
    EXPECT_NE(notificationOfType(kRewardTypeBigWin), nullptr) << "without the plan it waits for the player";
}

TEST_F(GameplayPlayOptionsTest, WithOptionsFreeSpinsPlayOnAndAnnouncementsCloseThemselves) {
    openGameplay();
    forceNextGrid(TestGrids::kThreeScatters);
    scene->startAutoSpin({.spins = 10});
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpins) != nullptr; }, 30.0f));
    EXPECT_TRUE(player()->isAutoSpinEnabled()) << "the announcement leaves auto-spin on";
    // The two waits close in on the limit from both sides: at 1.8 s the announcement must still be
    // open, and at 2.2 s it must be gone.
    runFor(GameplayScene::kAnnouncementAutoCloseSeconds - 0.2f);
    EXPECT_NE(notificationOfType(kRewardTypeFreeSpins), nullptr);
    runFor(0.4f);
    EXPECT_EQ(notificationOfType(kRewardTypeFreeSpins), nullptr) << "closed by itself after 2 s";
    ASSERT_TRUE(runUntil([&] { return player()->getFreeSpinsCount() > 0 && model->logic_spinsCount >= 3; }, 30.0f))
        << "the free spins play on";
    EXPECT_TRUE(player()->isAutoSpinEnabled());
    // One paid spin has taken the plan from 10 to 9. At least two more have started since, and the
    // number has not moved.
    EXPECT_EQ(AutoSpinPlan::current().remaining(), 9) << "free spins are not counted";
}

TEST_F(GameplayPlayOptionsTest, AHundredSpinsWithStopOnFeatureStopExactlyAtTheFirstFeature) {
    playLikeALaterSession();
    srand48(kSessionSeed);
    openGameplay();
    scene->startAutoSpin({.spins = 100, .stopOnFeature = true});
    std::vector<int> announced;
    bool const ended = runUntil(
        [&] {
            for (RewardNotificationNode* notification : notifications()) {
                // Looks at the last entry only, so an announcement that stays open for many frames
                // is listed once, while the same type may come again later.
                if (announced.empty() || announced.back() != notification->params().rewardType) {
                    announced.push_back(notification->params().rewardType);
                }
            }
            return !player()->isAutoSpinEnabled();
        },
        600.0f, 1.0f / 30.0f);
    ASSERT_TRUE(ended);
    EXPECT_EQ(AutoSpinPlan::current().end(), AutoSpinPlan::End::Feature);
    int const spins = model->logic_spinsCount;
    EXPECT_GE(spins, 2) << "the seed's first feature comes after a few spins";
    // Holds only if every spin up to the stop was a paid one: after 7 spins, 93 would be left. A
    // free spin on the way would break the sum.
    EXPECT_EQ(AutoSpinPlan::current().remaining(), 100 - spins);
    bool feature = false;
    for (SlotWinSpecialStruct const& special : model->logic_lastSpin.specialWins) {
        // A spin can have several special wins, so one feature among them is enough and a later
        // one of another kind must not undo it.
        feature = feature || special.action == kSpecialWinActionFreeSpins || special.action == kSpecialWinActionBonusGame;
    }
    EXPECT_TRUE(feature) << "the spin it stopped at started a feature";
    // The list ends at the moment auto-spin goes off. The announcement of the feature that stopped
    // it comes after that and so is not expected here.
    for (int type : announced) {
        EXPECT_NE(type, kRewardTypeFreeSpins) << "a feature before the stop";
        EXPECT_NE(type, kRewardTypeBonusGame) << "a feature before the stop";
    }
    ASSERT_TRUE(runUntil([&] { return notificationOfType(kRewardTypeFreeSpins) != nullptr ||
                                      notificationOfType(kRewardTypeBonusGame) != nullptr; },
                         10.0f));
    // Longer than the 2 s after which a plan's announcements close, so with the plan over this one
    // must still be there.
    runFor(3.0f);
    EXPECT_TRUE(notificationOfType(kRewardTypeFreeSpins) != nullptr ||
                notificationOfType(kRewardTypeBonusGame) != nullptr)
        << "the feature's announcement waits for the player";
}

class GameplayPlayOptionsArtTest : public GameplayPlayOptionsTest {
protected:
    bool usesBuiltArt() const override { return true; }
};

// The spins left and the turbo mark on the spin button, in the game's art (build/screenshots/auto-spin-count.png).
TEST_F(GameplayPlayOptionsArtTest, TheCountAndTheTurboMarkSitOnTheSpinButton) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    // Set before the screen opens so that the button shows the mark along with the count.
    PlaySettings::setTurbo(true);
    openGameplay();
    forceNextGrid(TestGrids::kNoWin);
    scene->startAutoSpin({.spins = 25});
    runFor(0.2f);
    SpinButtonNode* button = bar->objSpinButton();
    ASSERT_TRUE(button->objCountLabel()->isVisible());
    EXPECT_EQ(spinButtonText(), "24");
    ASSERT_TRUE(button->objTurboLabel()->isVisible());
    // The button's area in world space, from its origin and its fixed width and height. The label
    // centres are converted to the same space, so the test does not depend on how the labels are
    // nested.
    eng::Rect const box(button->convertToWorldSpace(eng::Vec2(0, 0)),
                        eng::Size(SpinButtonNode::kWidth, SpinButtonNode::kHeight));
    for (eng::Label* label : {button->objCountLabel(), button->objTurboLabel()}) {
        EXPECT_TRUE(box.containsPoint(label->convertToWorldSpace(Dim::getSpriteCenter(label)))) << label->getString();
    }
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR);
    EXPECT_TRUE(driver->saveScreenshot(std::string(SLOTGAME_SCREENSHOT_DIR) + "/auto-spin-count.png"));
    PlaySettings::setTurbo(false);
    // The setting changes while the screen is open, so the button gets time to notice it and hide
    // the mark without a new screen.
    runFor(1.2f);
    EXPECT_FALSE(button->objTurboLabel()->isVisible()) << "the mark goes with turbo";
}

// At the highest stake (100'000 on 50 lines) the balance choices read "$ 500'000'000": every
// choice's title stays inside its chip (build/screenshots/auto-spin-panel-top-stake.png).
TEST_F(GameplayPlayOptionsArtTest, TheAutoSpinChoicesFitTheirChipsAtTheHighestStake) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    openGameplay();
    // The panel is opened directly with a total bet of 100'000 x 50 = 5'000'000, so no level with
    // that stake is needed. The callback is empty because nothing is started.
    AutoSpinPanelNode* panel = AutoSpinPanelNode::present(scene, 5000000, [](AutoSpinOptions const&) {});
    ASSERT_NE(panel, nullptr);
    runFor(0.5f);
    for (int r = 0; r < AutoSpinPanelNode::kRowCount; ++r) {
        auto const row = static_cast<AutoSpinPanelNode::Row>(r);
        // Goes through every choice of every row, so a row or a choice added later is measured
        // too.
        for (int i = 0; i < static_cast<int>(panel->choicesCount(row)); ++i) {
            eng::MenuItemSprite* item = panel->choiceItem(row, i);
            ASSERT_NE(item, nullptr);
            auto* chip = dynamic_cast<GameButtonNode*>(item->normalImage());
            ASSERT_NE(chip, nullptr);
            eng::Label* title = chip->titleLabel();
            // The edges of the title and of the chip are both taken to world space, since
            // positions inside different parents cannot be compared directly.
            float const titleLeft = title->convertToWorldSpace({0, 0}).x;
            float const titleRight = title->convertToWorldSpace({title->contentSize().width, 0}).x;
            float const chipLeft = item->convertToWorldSpace({0, 0}).x;
            float const chipRight = item->convertToWorldSpace({item->contentSize().width, 0}).x;
            EXPECT_GT(titleLeft, chipLeft) << title->getString();
            EXPECT_LT(titleRight, chipRight) << title->getString();
        }
    }
    // The last gain choice is 100 times the bet: 100 x 5'000'000 = 500'000'000. Checking its text
    // makes sure the loop above really measured the longest amount.
    auto* top = dynamic_cast<GameButtonNode*>(panel->choiceItem(AutoSpinPanelNode::kRowGain, 3)->normalImage());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->titleLabel()->getString(), UserMoney(500000000).toString(true)) << "the widest title of all";
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR);
    EXPECT_TRUE(driver->saveScreenshot(std::string(SLOTGAME_SCREENSHOT_DIR) + "/auto-spin-panel-top-stake.png"));
}

} // namespace
