// The double-up game played with taps: the deal, guesses and multipliers, the stake, loss and collect.
#include "minigames/doubleup/DoubleGameScene.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "minigames/doubleup/CardsDeckManager.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/PokerCardNode.h"
#include "scenes/SceneManager.h"
#include "tests/minigames/support/MiniGamesTestSupport.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

using Game = DoubleGameCardGuessNode;

// A guess of this kind for a card of `suit`: right or wrong on purpose.
// A wrong suit guess keeps the card's colour, so only the suit can make it wrong.
int guessFor(int suit, bool bySuit, bool right) {
    // red == right picks the colour. For a heart, a right guess is kGuessRed and a wrong one
    // kGuessBlack; for a club, red is false, so the two swap.
    bool const red = suit == PokerCard::kHearts || suit == PokerCard::kDiamonds;
    if (!bySuit) {
        return red == right ? Game::kGuessRed : Game::kGuessBlack;
    }
    // Both tables are indexed by suit, 1 to 4, with a filler at 0. For suit 1 the right guess is
    // kGuessHearts and the wrong one kGuessDiamonds, which is also red.
    int const suitGuess[] = {0, Game::kGuessHearts, Game::kGuessDiamonds, Game::kGuessClubs, Game::kGuessSpades};
    int const sameColourOther[] = {0, Game::kGuessDiamonds, Game::kGuessHearts, Game::kGuessSpades, Game::kGuessClubs};
    return right ? suitGuess[suit] : sameColourOther[suit];
}

// Plays the card game through its real buttons. The seed is fixed before each test so that a run
// can be repeated, but the helpers read the waiting card's suit and choose the guess from it, so a
// test can win or lose on purpose whatever card comes up.
class DoubleGameTest : public MiniGamesTest {
protected:
    void SetUp() override {
        MiniGamesTest::SetUp();
        addTableFrames();
        srand48(20261223);
    }
    Game* open(long long stake) {
        // Has to be read before the game opens, because opening it takes the stake out of the
        // balance.
        start = balance();
        openDoubleGame(UserMoney(stake));
        Game* game = cardGame();
        EXPECT_NE(game, nullptr);
        return game;
    }
    // Looked up for every guess, since a right guess brings another card to the deck.
    int activeSuit() { return cardGame()->activeCard()->getCardAttrs().suit; }
    // Taps a guess on the waiting card and lets the flip (and the slide, when right) finish.
    void guess(bool bySuit, bool right) {
        tapNode(cardGame()->guessButton(guessFor(activeSuit(), bySuit, right)));
        runFor(0.3f);
        // Only a right guess leads on to a next card, so only then is there a return of input to
        // wait for. After a wrong one the game is on its way to closing.
        if (right) {
            EXPECT_TRUE(runUntil([this] { return cardGame()->isInputEnabled(); }, 2.0f));
        }
    }
    // Matches the whole file name in the record of played sounds: "risk-good" counts the entries
    // equal to "snd/risk-good.ogg".
    int played(char const* sound) const {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), std::string("snd/") + sound + ".ogg"));
    }
    long long start = 0;
};

TEST_F(DoubleGameTest, TheDealShowsTheDecorationFiveOpenCardsAndThenTheCardToGuess) {
    Game* game = open(1000);
    std::vector<PokerCard> const deck = CardsDeckManager::manager()->deck();
    ASSERT_NE(game->decorationCard(), nullptr);
    // deck[0] is not on the table, because dealing starts at the second card. The decoration takes
    // index 1, the open cards 2 to 6 and the card to guess 7.
    EXPECT_EQ(game->decorationCard()->getCardAttrs(), deck[1]);
    EXPECT_FALSE(game->decorationCard()->isFrontSideNow());

    ASSERT_EQ(game->playedCards().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(game->playedCards()[i]->getCardAttrs(), deck[2 + i]) << "open card " << i;
        EXPECT_TRUE(game->playedCards()[i]->isFrontSideNow());
    }
    // The newest open card sits at the row's start, each older one a step further right.
    EXPECT_EQ(game->playedCards()[4]->position(), game->rowStartPosition());
    // Five cards make four steps of 60, so the oldest stands 240 to the right of the row's start.
    EXPECT_NEAR(game->playedCards()[0]->position().x, game->rowStartPosition().x + 4 * 60, 0.01);

    ASSERT_NE(game->activeCard(), nullptr);
    EXPECT_EQ(game->activeCard()->getCardAttrs(), deck[7]);
    EXPECT_FALSE(game->activeCard()->isFrontSideNow());
    EXPECT_EQ(game->activeCard()->position(), game->deckPosition());
    EXPECT_TRUE(game->isInputEnabled());
    EXPECT_FALSE(game->takeRewardItem()->isVisible());
}

TEST_F(DoubleGameTest, EnteringTakesTheWinAsTheStake) {
    long long const before = balance();
    Game* game = open(1000);
    // The win of 1000 was already credited, so staking it takes it out of the balance again.
    EXPECT_EQ(balance(), before - 1000);
    EXPECT_EQ(game->currentReward(), UserMoney(1000));
    EXPECT_EQ(game->rewardTile()->rewardAmount(), UserMoney(1000));
}

// One kind of guess and the reward that a stake of 1000 must show after it: doubled for a colour,
// four times for a suit, nothing for a miss.
struct GuessCase {
    char const* name;
    bool bySuit;
    bool right;
    long long reward;
};

TEST_F(DoubleGameTest, EachGuessPaysItsMultiplierOrLosesTheStake) {
    GuessCase const cases[] = {
        {"right colour", false, true, 2000},
        {"right suit", true, true, 4000},
        {"wrong colour", false, false, 0},
        {"suit of the right colour, wrong suit", true, false, 0},
    };
    for (GuessCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Game* game = open(1000);
        // All cases share one fixture and its record of sounds, so each compares with the counts
        // taken just before its own guess.
        int const good = played("risk-good");
        int const bad = played("risk-bad");
        guess(c.bySuit, c.right);
        EXPECT_EQ(game->currentReward(), UserMoney(c.reward));
        EXPECT_EQ(game->rewardTile()->rewardAmount(), UserMoney(c.reward));
        EXPECT_EQ(game->takeRewardItem()->isVisible(), c.right);
        EXPECT_EQ(played("risk-good"), good + (c.right ? 1 : 0));
        EXPECT_EQ(played("risk-bad"), bad + (c.right ? 0 : 1));
        if (c.right) {
            // The guessed card joins the five that were dealt open.
            EXPECT_EQ(game->playedCards().size(), 6u);
            SceneManager::manager()->popOneScene(); // leave with the reward uncollected
        }
        // Together with the 0.3 s inside guess() this makes 1.3 s, enough for a lost game to close
        // by itself. The gameplay scene must be on top again before the next case opens a new
        // game, so the check below ends the test if it is not.
        runFor(1.0f);
        ASSERT_EQ(topLayer(), gameplay);
    }
}

TEST_F(DoubleGameTest, ThreeRightColourGuessesMakeEightTimesTheStake) {
    Game* game = open(1000);
    // Each right colour doubles the current reward and not the first stake: 1000 becomes 2000,
    // then 4000, then 8000.
    for (long long expected : {2000LL, 4000LL, 8000LL}) {
        guess(false, true);
        EXPECT_EQ(game->currentReward(), UserMoney(expected));
    }
    // Five cards from the deal and three guessed ones.
    EXPECT_EQ(game->playedCards().size(), 8u);
}

TEST_F(DoubleGameTest, TapsDuringAFlipOrTheOpeningDealDoNothing) {
    // openDoubleGame() would wait until input opens, so this test sets up the win and pushes the
    // scene itself to arrive while the cards are still being dealt.
    machine.logic_lastWin = UserMoney(1000);
    machine.logic_lastWinCredited = true;
    SceneManager::manager()->runSceneDoubleGame(&machine);
    driver->step();
    runFor(0.4f); // the fade is over, the open cards are still being dealt
    Game* game = cardGame();
    ASSERT_NE(game, nullptr);
    // Guards the timing of the test: had the deal already ended, the taps below would be real
    // guesses.
    ASSERT_FALSE(game->isInputEnabled());
    for (int g = Game::kGuessRed; g <= Game::kGuessSpades; ++g) {
        tapNode(game->guessButton(g));
    }
    ASSERT_TRUE(runUntil([game] { return game->isInputEnabled(); }, 2.0f));
    // A refused tap must not click either. The count is still 0 here and 1 at the end, for the one
    // guess that was accepted.
    EXPECT_EQ(played("button-click"), 0);
    EXPECT_FALSE(game->activeCard()->isFrontSideNow());
    EXPECT_EQ(game->playedCards().size(), 5u);

    // A right guess; while its card turns and slides, a wrong guess, a suit guess and the tile are tapped.
    int const suit = activeSuit();
    tapNode(game->guessButton(guessFor(suit, false, true)));
    tapNode(game->guessButton(guessFor(suit, false, false)));
    runFor(0.15f);
    tapNode(game->guessButton(guessFor(suit, true, true)));
    runFor(0.2f);
    // 0.35 s have run since the guess, longer than the flip takes, so these two taps fall into the
    // slide.
    tapNode(game->rewardTileItem());
    tapNode(game->takeRewardItem());
    ASSERT_TRUE(runUntil([game] { return game->isInputEnabled(); }, 2.0f));
    // Exactly one doubling shows that the first guess alone counted: the wrong colour would have
    // left 0, and the suit guess would have multiplied the reward further.
    EXPECT_EQ(game->currentReward(), UserMoney(2000));
    EXPECT_EQ(shownNotification(), nullptr);
    EXPECT_EQ(played("button-click"), 1);
}

TEST_F(DoubleGameTest, TheRewardTileDoesNothingBeforeARightGuess) {
    Game* game = open(1000);
    tapNode(game->rewardTileItem());
    runFor(0.5f);
    EXPECT_EQ(shownNotification(), nullptr);
    EXPECT_TRUE(game->isInputEnabled());
    // The card game's parent is the double-up scene, so the tap neither left it nor opened another
    // scene over it.
    EXPECT_EQ(topLayer(), cardGame()->parent());
}

TEST_F(DoubleGameTest, CollectingAnnouncesAndCreditsTheRewardAndReturnsToTheGame) {
    Game* game = open(1000);
    guess(false, true);
    tapNode(game->rewardTileItem());
    RewardNotificationNode* notification = shownNotification();
    ASSERT_NE(notification, nullptr);
    RewardParamsStruct const& params = notification->params();
    EXPECT_EQ(params.rewardType, kRewardTypeCoins);
    EXPECT_EQ(params.coins, UserMoney(2000));
    EXPECT_EQ(params.closeButtonTitle, "Collect");
    EXPECT_TRUE(params.showInterstitial);
    EXPECT_TRUE(params.animateBackground);
    EXPECT_EQ(machine.logic_lastWin, UserMoney(2000));
    // The reward is now the last win but is not in the balance yet; closing the notification is
    // what pays it.
    EXPECT_FALSE(machine.logic_lastWinCredited);
    EXPECT_FALSE(game->isInputEnabled());

    closeShownNotification();
    // The stake left the balance on entry, so a doubled stake of 1000 is a net gain of 1000.
    EXPECT_EQ(balance(), start - 1000 + 2000);
    runFor(0.5f);
    EXPECT_EQ(topLayer(), gameplay);
    // One scene on the stack means the double-up was popped, and not covered by a second gameplay
    // scene.
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
}

TEST_F(DoubleGameTest, ALostGameShowsNothingToCollectThenClosesAfterASecond) {
    Game* game = open(1000);
    guess(false, false); // 0.3 s: the card is face up
    EXPECT_EQ(game->rewardTile()->rewardAmount(), UserMoney::ZERO);
    // 0.3 s in guess() and 0.6 s here make 0.9 s, just short of the closing second. The next 0.5 s
    // brings it to 1.4 s, well past it.
    runFor(0.6f);
    EXPECT_EQ(topLayer(), game->parent());
    runFor(0.5f);
    EXPECT_EQ(topLayer(), gameplay);
    EXPECT_EQ(balance(), start - 1000);
    EXPECT_EQ(machine.logic_lastWin, UserMoney::ZERO);
    EXPECT_FALSE(machine.logic_lastWinCredited);
}

TEST_F(DoubleGameTest, ALostGuessLeavesTheCardUpFrontAndSaysYouLose) {
    Game* game = open(1000);
    EXPECT_EQ(game->lossMessage(), nullptr);
    // The card and its scale are kept from before the guess, so that the checks can tell the same
    // card grown larger from a new one.
    PokerCardNode* card = game->activeCard();
    ASSERT_NE(card, nullptr);
    float const scale = card->scale();
    guess(false, false);
    ASSERT_NE(game->lossMessage(), nullptr);
    EXPECT_TRUE(game->lossMessage()->isVisible());
    EXPECT_EQ(game->activeCard(), card) << "the card that lost stays where it was turned";
    EXPECT_TRUE(card->isFrontSideNow());
    EXPECT_GT(card->scale(), scale) << "and comes forward";
    EXPECT_LT(game->rewardTile()->opacity(), 255) << "the emptied tile steps back";
    // The message stands over the card's lower edge, above the guess buttons.
    eng::Vec2 const message = game->lossMessage()->position();
    EXPECT_NEAR(message.x, card->position().x, 1.0f);
    EXPECT_LT(message.y, card->position().y);
    // Subtracting the game node's world position gives the height of the button's corner above the
    // game's own origin, which can be compared with the positions of the message and the card.
    EXPECT_GT(message.y, game->guessButton(Game::kGuessRed)->convertToWorldSpace(eng::Vec2(0, 0)).y -
                             game->convertToWorldSpace(eng::Vec2(0, 0)).y);
}

TEST_F(DoubleGameTest, AnotherDoubleGameTypeClosesAfterASecondWithTheStakeUntouched) {
    // The scene builds no game node for this type. The wait in openDoubleGame() ends at once when
    // there is no card game, so the closing second has hardly begun when it returns.
    machine.logic_doubleGameType = 7;
    long long const before = balance();
    DoubleGameScene* scene = openDoubleGame(UserMoney(1000));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->objGameNode(), nullptr);
    runFor(0.6f);
    EXPECT_EQ(topLayer(), scene);
    runFor(0.6f);
    EXPECT_EQ(topLayer(), gameplay);
    // Without a card game no stake is taken: the win stays in the balance and stays marked as
    // credited.
    EXPECT_EQ(balance(), before);
    EXPECT_EQ(machine.logic_lastWin, UserMoney(1000));
    EXPECT_TRUE(machine.logic_lastWinCredited);
}

} // namespace
