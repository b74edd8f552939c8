// The game screen without a mouse: Tab and the ring, the game's own keys kept, the leave question's safe
// answer first, a two-button notification, and a game controller (hold A or Start for auto-spin).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup/Dim.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

// Fixture for driving the screen by keys, pad and tap. The tests send input through the driver,
// then compare the node that holds the focus by pointer with a button of the bar or of a dialog,
// so a wrong target fails even when it looks alike.
class GameplayFocusTest : public GameplayTest {
protected:
    eng::KeyboardFocus& focus() { return eng::Director::instance().keyboardFocus(); }
    // Asks for the focus within the running scene. The result can be null, for example while a
    // notification's buttons are still coming in, so tests that use the node further check it
    // first.
    eng::Node* focused() { return focus().focusedIn(eng::Director::instance().runningScene()); }

    // Tab until the focus is on `node`; false when a whole round of Tabs never reached it.
    bool tabTo(eng::Node* node) {
        // The focus is looked at after each press, so at least one Tab is sent even if the node
        // already has it. The limit of 30 ends the search when the node cannot be reached.
        for (int i = 0; i < 30; ++i) {
            driver->pressKey(eng::KeyCode::Tab);
            if (focused() == node) return true;
        }
        return false;
    }

    // A tap where no button is: on the balance in the bottom bar.
    void tapAside() {
        eng::Node* label = bar->objBalanceLabel();
        // The label's centre goes to world space and then into the scene's own space, the one in
        // which the driver's tap takes its point.
        eng::Vec2 const world = label->convertToWorldSpace(Dim::getSpriteCenter(label));
        driver->tap(scene->convertToNodeSpace(world));
    }

    int64_t bet() const { return model->logic_betValue.amount; }
};

TEST_F(GameplayFocusTest, TabStartsOnTheSpinButtonAndTheGamesKeysStayTheirs) {
    openGameplay();
    driver->pressKey(eng::KeyCode::Tab);
    ASSERT_TRUE(focus().isRingShown());
    EXPECT_EQ(focused(), bar->objSpinButton()) << "the game screen's focus starts on the spin button";

    // With the ring on the bet -, the arrows still change the bet and the lines and move no focus.
    ASSERT_TRUE(tabTo(bar->objBetDecButton()));
    // Down has to come before Up: from the highest stake only a step down can show, and the step
    // up must then land on exactly this value.
    int64_t const before = bet(); // the highest stake of the level
    int const lines = model->logic_linesCount;
    driver->pressKey(eng::KeyCode::Down);
    EXPECT_LT(bet(), before);
    driver->pressKey(eng::KeyCode::Up);
    EXPECT_EQ(bet(), before);
    driver->pressKey(eng::KeyCode::Left);
    EXPECT_LT(model->logic_linesCount, lines);
    driver->pressKey(eng::KeyCode::Right);
    EXPECT_EQ(model->logic_linesCount, lines);
    EXPECT_EQ(focused(), bar->objBetDecButton());

    // Space stays the spin key wherever the ring is.
    int64_t const coinsBefore = coins();
    // The grid is set before the key because Space starts the spin at once. With no win to come,
    // the balance is one total bet lower: 1'000 coins at a bet of 50 would leave 950.
    forceNextGrid(TestGrids::kNoWin);
    driver->pressKey(eng::KeyCode::Space);
    EXPECT_EQ(coins(), coinsBefore - totalBet());
    EXPECT_EQ(bet(), before) << "Space did not press the focused bet -";
    EXPECT_EQ(machine->getState(), SlotMachineNode::Spinning);
    // A second into the spin the bet button no longer accepts the focus, so the ring has to move
    // off it while the reels are still the reason for the dimming.
    runFor(1.0f);
    EXPECT_FALSE(bar->objBetDecButton()->acceptsFocus()) << "the spin dims the bar";
    EXPECT_EQ(focused(), bar->objSpinButton()) << "the ring goes to the spin button, not to a stranger";
}

TEST_F(GameplayFocusTest, EnterPressesTheFocusedButtonOnlyWhileTheRingShows) {
    openGameplay();
    ASSERT_TRUE(tabTo(bar->objBetDecButton()));
    int64_t const before = bet();
    // Kept so that Enter can be told apart in its two roles: with the ring up this count stays the
    // same, and without it the count grows by one.
    int const spins = model->logic_spinsCount;
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_LT(bet(), before) << "Enter pressed the bet -";
    EXPECT_EQ(model->logic_spinsCount, spins) << "and spun nothing";

    // The tap puts the ring away, and that alone changes what the next Enter does.
    tapAside();
    EXPECT_FALSE(focus().isRingShown());
    forceNextGrid(TestGrids::kNoWin);
    // Read after the first Enter, so this is the stake already lowered. If the second Enter
    // pressed the bet button again, the stake would fall below it.
    int64_t const raised = bet();
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(model->logic_spinsCount, spins + 1) << "no ring: Enter is the spin key again";
    EXPECT_EQ(bet(), raised);
}

TEST_F(GameplayFocusTest, HoldingEnterOnTheFocusedSpinButtonStartsAutoSpin) {
    openGameplay();
    driver->pressKey(eng::KeyCode::Tab);
    ASSERT_EQ(focused(), bar->objSpinButton());
    // The key goes down and up in separate calls so that time can pass between them. Auto-spin is
    // checked before the release, which shows that the hold itself starts it and not the key
    // coming up.
    driver->keyDown(eng::KeyCode::Enter);
    runFor(0.6f);
    EXPECT_TRUE(PlayerManager::manager()->isAutoSpinEnabled());
    driver->keyUp(eng::KeyCode::Enter);
    EXPECT_FALSE(bar->objSpinButton()->isPressed());
}

TEST_F(GameplayFocusTest, TheLeaveQuestionStartsOnStayAndKeepsTheFocusInside) {
    int leaves = 0;
    // Counts the times the player really leaves: it must still be 0 after Stay and become 1 after
    // the second question is answered with the other button.
    GameplayScene::setLeaveRunner([&] { ++leaves; });
    openGameplay();
    driver->pressKey(eng::KeyCode::Back);
    GameDialogNode* dialog = scene->objLeaveDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->buttonItems().size(), 2u);
    // The test relies on the order of the dialog's buttons: index 0 is the answer that stays,
    // index 1 the one that leaves.
    eng::Node* stay = dialog->buttonItems()[0];
    eng::Node* leave = dialog->buttonItems()[1];
    runFor(0.5f);

    driver->pressKey(eng::KeyCode::Right); // the first key shows the ring: on the safe answer
    EXPECT_EQ(focused(), stay);
    driver->pressKey(eng::KeyCode::Right);
    EXPECT_EQ(focused(), leave);
    // Three Tabs are more than the dialog has buttons, so the focus must come round again; a way
    // out to the bar beneath would show within the loop.
    for (int i = 0; i < 3; ++i) {
        driver->pressKey(eng::KeyCode::Tab);
        EXPECT_TRUE(focused() == stay || focused() == leave) << "nothing under the dialog takes the focus";
    }
    driver->pressKey(eng::KeyCode::Left);
    EXPECT_EQ(focused(), stay);
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(scene->objLeaveDialog(), nullptr);
    EXPECT_EQ(leaves, 0) << "Stay";
    EXPECT_EQ(focused(), bar->objSpinButton()) << "the focus is back on the game screen";

    driver->pressKey(eng::KeyCode::Back);
    ASSERT_NE(scene->objLeaveDialog(), nullptr);
    runFor(0.5f);
    // No arrow was pressed in this second dialog, yet its first button already has the focus. One
    // Right is therefore enough to reach the leaving answer.
    EXPECT_EQ(focused(), scene->objLeaveDialog()->buttonItems()[0]) << "a new question starts on Stay again";
    driver->pressKey(eng::KeyCode::Right);
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(leaves, 1);
}

TEST_F(GameplayFocusTest, ANotificationWithTwoButtonsStartsOnItsCloseButton) {
    openGameplay();
    int closes = 0;
    int actions = 0;
    RewardParamsStruct params;
    params.rewardType = kRewardTypeCoins;
    params.coins = UserMoney(500);
    params.closeButtonTitle = "Collect";
    params.showInterstitial = false;
    params.hasActionButton = true;
    params.actionButtonTitle = "Double";
    // The two callbacks count separately, so the end of the test can tell which button Enter
    // pressed and that it pressed it once.
    params.closeCallback = [&](RewardNotificationNode*, RewardResultStruct const&) {
        ++closes;
        return true;
    };
    params.actionCallback = [&](RewardNotificationNode*, RewardResultStruct const&) {
        ++actions;
        return true;
    };
    scene->presentRewardNotification(params);
    driver->pressKey(eng::KeyCode::Tab);
    EXPECT_EQ(focused(), nullptr) << "no focus before the buttons have come in";
    driver->pressKey(eng::KeyCode::Enter);
    // The sum catches either callback: an Enter sent too early must neither close the notification
    // nor take its action.
    EXPECT_EQ(closes + actions, 0);
    runFor(1.5f);
    ASSERT_TRUE(notifications().front()->areButtonsLive());
    eng::Node* const first = focused();
    ASSERT_NE(first, nullptr);
    // The focus is held by the menu item, while closeButton() gives the node used as its picture.
    // The item's normal image is what can be compared with it.
    auto* item = dynamic_cast<eng::MenuItemSprite*>(first);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->normalImage(), notifications().front()->closeButton());
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(closes, 1) << "Enter took the close button, the answer Escape takes";
    EXPECT_EQ(actions, 0);
}

// A pad: X the auto-spin panel, the shoulders the bet, holding A or Start for half a second auto-spin.
TEST_F(GameplayFocusTest, AGameControllerPlaysTheGameScreen) {
    openGameplay();
    int64_t const before = bet(); // the highest stake of the level
    driver->padButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_LT(bet(), before);
    driver->padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(bet(), before);

    for (SDL_GameControllerButton const button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        SCOPED_TRACE(int(button));
        // The first round leaves auto-spin on. It has to be off and the machine idle before the
        // next button is held, or spins left over from the first round would be counted in the
        // second.
        scene->disableAutoSpinIfRequired();
        ASSERT_TRUE(runUntil([&] { return machine->getState() == SlotMachineNode::Idle &&
                                          scene->isAllowUserInteractWithSlotMachineUI(); },
                             30.0f));
        forceNextGrid(TestGrids::kNoWin);
        int const spins = model->logic_spinsCount;
        driver->padButtonDown(button);
        // Just over the half second a hold needs. The count may grow by one only: the press and
        // the start of auto-spin together make a single spin, not two.
        runFor(0.6f);
        EXPECT_TRUE(PlayerManager::manager()->isAutoSpinEnabled()) << "held for half a second";
        EXPECT_EQ(model->logic_spinsCount, spins + 1);
        driver->padButtonUp(button);
    }
}

class GameplayFocusArtTest : public GameplayFocusTest {
protected:
    bool usesBuiltArt() const override { return true; }
};

// The ring in the game's art, on the spin button and on the leave question's Stay
// (build/screenshots/focus/game-screen.png, leave-dialog.png).
TEST_F(GameplayFocusArtTest, TheRingInTheGamesArt) {
    // Without the built art there is nothing to picture, so the test is skipped and not failed.
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    openGameplay();
    // The folder must be there before the first picture is saved. The call creates missing parents
    // too and accepts a folder that already exists.
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR "/focus");
    driver->pressKey(eng::KeyCode::Tab);
    runFor(0.2f);
    EXPECT_TRUE(driver->saveScreenshot(SLOTGAME_SCREENSHOT_DIR "/focus/game-screen.png"));
    ASSERT_TRUE(tabTo(bar->objBetDecButton()));
    runFor(0.2f);
    EXPECT_TRUE(driver->saveScreenshot(SLOTGAME_SCREENSHOT_DIR "/focus/game-screen-bet.png"));
    driver->pressKey(eng::KeyCode::Back);
    runFor(0.6f);
    ASSERT_NE(scene->objLeaveDialog(), nullptr);
    // The ring was up on the bet button when Back opened the question, so the first answer has it
    // without another key.
    EXPECT_EQ(focused(), scene->objLeaveDialog()->buttonItems()[0]);
    EXPECT_TRUE(driver->saveScreenshot(SLOTGAME_SCREENSHOT_DIR "/focus/leave-dialog.png"));
}

} // namespace
