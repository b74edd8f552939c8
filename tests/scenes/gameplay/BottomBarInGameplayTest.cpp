// The gameplay bar on the real scene: layout, texts, stake buttons and their rules.
#include <string>
#include <vector>

#include "core/ModelLevel.h"
#include "engine/sdl/Label.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"

namespace {

// Tests the bottom bar inside a real gameplay scene: where its items sit, what its labels show and
// what its stake buttons change. The gameplay fixture supplies the bar, the model and the machine,
// and the tests compare the labels with the model's own figures. Stakes are changed through the
// bar's handlers or a button's click, while spins are given a known grid and run until the win is
// credited. Clicks are counted from the sound files played, which tells a real change from a tap
// that did nothing.
PlayerManager* player() { return PlayerManager::manager(); }

class BottomBarInGameplayTest : public GameplayTest {
protected:
    // The list of played sounds only grows during a test, so later checks compare with a count
    // taken earlier.
    int clicks() const {
        int count = 0;
        for (std::string const& path : audio.played) {
            count += path.find("slot-button-click") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // The double-win button is left out; these five are the ones checked together for their
    // disabled look.
    std::vector<NodedSprite*> stakeButtons() const {
        return {bar->objBetDecButton(), bar->objBetIncButton(), bar->objMaxBetButton(), bar->objLinesDecButton(),
                bar->objLinesIncButton()};
    }
};

TEST(BottomBarInGameplayLevelText, ShowsTheLevelAndTheTruncatedPercent) {
    struct Case {
        int level, experience, limit;
        char const* text;
    };
    // Percentages are cut, not rounded: 50 of 120 is 41.67 and shows 41, and 999 of 1000 shows 99.
    // A limit of 0 gives 0% instead of a division by zero.
    Case const cases[] = {
        {3, 50, 120, "Level 3:  (41%)"},
        {1, 0, 100, "Level 1:  (0%)"},
        {7, 999, 1000, "Level 7:  (99%)"},
        {2, 10, 0, "Level 2:  (0%)"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(BottomBarInGameplayNode::levelText(c.level, c.experience, c.limit), c.text);
    }
}

TEST_F(BottomBarInGameplayTest, SitsOnTheBottomEdgeWithItsItemsAroundTheBasePoint) {
    openGameplay();
    EXPECT_EQ(bar->contentSize(), eng::Size(1280, 88));
    // The bar is 1280 wide on a screen of 1136, so its middle, 640, lands on 568 and 72 units hang
    // over on either side.
    EXPECT_EQ(bar->convertToWorldSpace(eng::Vec2(640, 0)), eng::Vec2(568, 0));
    eng::Vec2 const base = bar->getBasePoint();
    // Half of 1280 by 88; the positions below are offsets from this point.
    EXPECT_EQ(base, eng::Vec2(640, 44));
    EXPECT_EQ(bar->objBalanceLabel()->position(), base + eng::Vec2(-385, 14));
    EXPECT_EQ(bar->objWinLabel()->position(), base + eng::Vec2(270, 14));
    // The level label starts a fixed gap right of the bar art's star, however long its text.
    EXPECT_EQ(bar->objLevelLabel()->position(), base + eng::Vec2(BottomBarInGameplayNode::kLevelLabelLeft, -22));
    EXPECT_EQ(bar->objLevelLabel()->anchorPoint(), eng::Vec2(0, 0.5f));
    SpinButtonNode* spin = bar->objSpinButton();
    // The spin button's position lies (64, 50) below and left of the point being checked, so it
    // works out as (992, -6).
    EXPECT_EQ(spin->position() + eng::Vec2(64, 50), base + eng::Vec2(416, 0));
    // The six buttons in one row centred 30 units right of the base point.
    EXPECT_FLOAT_EQ(bar->objBetDecButton()->position().x, base.x + 30 - 320);
    // The row is 640 wide, from 640 + 30 - 320 = 350 to 990, so the last button, 160 wide, starts
    // at 830.
    EXPECT_FLOAT_EQ(bar->objDoubleWinButton()->position().x + 160, base.x + 30 + 320);
    EXPECT_EQ(bar->getBarItemTotalBetRect(), eng::Rect(0, -50, 160, 100));
    // Starts at x = 160, exactly where the total bet's area ends, so the two touch without
    // overlapping.
    EXPECT_EQ(bar->getBarItemWinRect(), eng::Rect(160, -50, 160, 100));
}

TEST_F(BottomBarInGameplayTest, ShowsTheStakeAndTheBalanceFromTheModel) {
    openGameplay();
    EXPECT_EQ(bar->objBalanceLabel()->getString(), player()->getCoinsAmount().toString(true));
    EXPECT_EQ(bar->objLinesLabel()->getString(), std::to_string(model->logic_linesCount));
    EXPECT_EQ(bar->objBetLabel()->getString(), model->logic_betValue.toString(true));
    EXPECT_EQ(bar->objTotalBetLabel()->getString(), model->getTotalBet().toString(true));
    EXPECT_EQ(bar->objWinLabel()->getString(), "0");
    player()->setCoinsAmount(UserMoney(123456));
    // Setting the balance does not call the bar, so the wait has to cover one refresh.
    runFor(1.1f);
    EXPECT_EQ(bar->objBalanceLabel()->getString(), UserMoney(123456).toString(true)) << "refreshed once a second";
}

TEST_F(BottomBarInGameplayTest, StakeButtonsStepTheBetAndLinesAndStopAtTheEnds) {
    openGameplay();
    // The scene opens at the level's maximum: up changes nothing and stays silent.
    UserMoney const maxBet = model->logic_betValue;
    int const maxLines = model->logic_linesCount;
    bar->clickOnBetInc();
    bar->clickOnLinesInc();
    EXPECT_EQ(model->logic_betValue, maxBet);
    EXPECT_EQ(model->logic_linesCount, maxLines);
    // The click sound belongs to a change of stake, so two taps that changed nothing leave the
    // count at zero.
    EXPECT_EQ(clicks(), 0);

    bar->clickOnBetDec();
    EXPECT_LT(model->logic_betValue, maxBet);
    EXPECT_EQ(bar->objBetLabel()->getString(), model->logic_betValue.toString(true));
    bar->clickOnLinesDec();
    EXPECT_LT(model->logic_linesCount, maxLines);
    EXPECT_EQ(bar->objLinesLabel()->getString(), std::to_string(model->logic_linesCount));

    // Goes to the lower end directly in the model, which saves stepping down and plays no click.
    model->logic_betValue = model->betValue_getMin();
    int const before = clicks();
    bar->clickOnBetDec();
    EXPECT_EQ(model->logic_betValue, model->betValue_getMin());
    EXPECT_EQ(clicks(), before);

    bar->clickOnMaxBet();
    EXPECT_EQ(model->logic_betValue, maxBet);
    EXPECT_EQ(model->logic_linesCount, maxLines);
    // One tap restores both the bet and the lines, with a single click sound.
    EXPECT_EQ(clicks(), before + 1);
}

TEST_F(BottomBarInGameplayTest, ButtonsEndAutoSpinAndActOnlyWhileTheMachineTakesInput) {
    openGameplay();
    int const maxLines = model->logic_linesCount;
    // The grid has to be set before the tap, because the tap starts the spin that uses it.
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    ASSERT_EQ(machine->getState(), SlotMachineNode::Spinning);
    // Called by hand so that the check does not depend on when the bar next refreshes its buttons.
    bar->updateVisualStates();
    for (NodedSprite* button : stakeButtons()) {
        EXPECT_FALSE(button->isVisualEnabled());
    }
    // Switched on in mid-spin to separate two effects of one tap: auto-spin ends even though the
    // line count is refused.
    player()->setAutoSpinState(true);
    bar->clickOnLinesDec();
    EXPECT_FALSE(player()->isAutoSpinEnabled()) << "any bar button ends auto-spin";
    EXPECT_EQ(model->logic_linesCount, maxLines) << "but changes nothing while the reels run";

    ASSERT_TRUE(runUntilCredited());
    bar->updateVisualStates();
    // The stake is at the level's limit: the two that cannot go up look disabled (see GameplayFeedbackTest).
    for (NodedSprite* button : {bar->objBetDecButton(), bar->objMaxBetButton(), bar->objLinesDecButton()}) {
        EXPECT_TRUE(button->isVisualEnabled());
    }
    EXPECT_FALSE(bar->objBetIncButton()->isVisualEnabled());
    EXPECT_FALSE(bar->objLinesIncButton()->isVisualEnabled());
    // During free spins they look disabled, yet a tap still reaches the handler.
    player()->incFreeSpinsCount(3);
    bar->updateVisualStates();
    for (NodedSprite* button : stakeButtons()) {
        EXPECT_FALSE(button->isVisualEnabled());
    }
    // Goes through the sprite, not the bar's handler, to show that the disabled look does not
    // block the tap. The machine is no longer spinning, so the line count does go down.
    bar->objLinesDecButton()->onSpriteClick();
    EXPECT_LT(model->logic_linesCount, maxLines);
}

TEST_F(BottomBarInGameplayTest, TheWinLabelFollowsTheLastWin) {
    openGameplay();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    // Without a real win the label check below could pass on a plain zero.
    ASSERT_GT(model->logic_lastWin, UserMoney::ZERO);
    // The credited win counts up into the label (see GameplayFeedbackTest) and ends on it.
    runFor(BottomBarInGameplayNode::winCountUpSeconds(model->logic_lastWin, model->getTotalBet()) + 0.1f);
    EXPECT_EQ(bar->objWinLabel()->getString(), model->logic_lastWin.toString(true));
}

} // namespace
