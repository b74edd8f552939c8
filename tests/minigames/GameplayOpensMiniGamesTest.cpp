// The game screen opens both mini-games on its own model: the double button
// after a credited win, and the wheel when the machine hands over a bonus.
#include <cstdlib>

#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "engine/sdl/Menu.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "minigames/doubleup/PokerCardNode.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineHooks.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"

namespace {

// Goes from the real game screen into each mini-game and, for the double-up, back again. Both
// tests open the screen, start the mini-game, let the transition end and then check the type of
// the top layer, which is the first child of the running scene. The main point is that a mini-game
// works on the same model object as the screen below it, so a stake or a loss shows up in that
// model and in the coins.
class GameplayOpensMiniGamesTest : public GameplayTest {
protected:
    eng::Node* topLayer() const { return eng::Director::instance().runningScene()->children().front(); }
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        eng::Size const size = node->contentSize();
        // Half the size in each direction is the node's middle in its own space; the tap needs it
        // as a world point.
        driver->tap(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
        driver->step();
    }
};

TEST_F(GameplayOpensMiniGamesTest, TheDoubleButtonStakesTheCreditedWinAndALossComesBackWithNothing) {
    addFrame("riskgame/button-red.png", 300, 96);
    addFrame("riskgame/button-black.png", 300, 96);
    openGameplay();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    int64_t const win = model->logic_lastWin.amount;
    // With a win of 0 the coin checks below would pass without a stake ever being taken.
    ASSERT_GT(win, 0);
    // Read after the credit, so this amount already includes the win that is about to be staked.
    int64_t const before = coins();

    tapNode(bar->objDoubleWinButton());
    runUntil([] { return !eng::Director::instance().isInTransition(); }, 1.0f);
    auto* doubleUp = dynamic_cast<DoubleGameScene*>(topLayer());
    ASSERT_NE(doubleUp, nullptr);
    EXPECT_EQ(doubleUp->objModel(), model);
    EXPECT_EQ(coins(), before - win);

    auto* game = dynamic_cast<DoubleGameCardGuessNode*>(doubleUp->objGameNode());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(runUntil([game] { return game->isInputEnabled(); }, 2.0f));
    // Picks the wrong colour on purpose: black for a red card, red for a black one.
    bool const red = game->activeCard()->getCardAttrs().isRed();
    tapNode(game->guessButton(red ? DoubleGameCardGuessNode::kGuessBlack : DoubleGameCardGuessNode::kGuessRed));
    ASSERT_TRUE(runUntil([this] { return topLayer() == scene; }, 3.0f));
    EXPECT_EQ(model->logic_lastWin, UserMoney::ZERO);
    // The loss costs no more than the stake, which had already gone on entry.
    EXPECT_EQ(coins(), before - win);
}

TEST_F(GameplayOpensMiniGamesTest, ABonusHandedOverByTheMachineOpensItsWheelsOnTheGameModel) {
    openGameplay();
    // The 2 is the number of rounds; roundsLeft() still gives all of them because no wheel has
    // been spun.
    ASSERT_TRUE(SlotMachineHooks::runSceneBonusGamePlay(model, 2));
    runUntil([] { return !eng::Director::instance().isInTransition(); }, 1.0f);
    auto* bonus = dynamic_cast<BonusGamePlayScene*>(topLayer());
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->objMachineModel(), model);
    EXPECT_EQ(bonus->objModel(), nullptr);
    EXPECT_EQ(bonus->roundsLeft(), 2);
}

} // namespace
