// The card-guess double-up: guess the colour (x2) or the suit (x4) of the next card.
//
// The table: a face-down decoration card on the deck, a row of played cards
// growing to the right (the game opens by laying five open cards into it), the
// reward tile with its "Take Reward" button on the left, and the colour and
// suit buttons below. Input is closed while a card is dealt, turned or slides
// into the row; the player may collect only after at least one right guess.
// A wrong guess leaves the card face up, brings it forward and says "YOU
// LOSE" over the table for the second before the game ends.
#pragma once

#include <array>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "minigames/doubleup/DoubleGameDummyNode.h"

class BigButtonNode;
class GameButtonNode;
class PokerCardNode;

namespace eng {
class Menu;
class MenuItem;
class Sprite;
} // namespace eng

class DoubleGameCardGuessNode : public DoubleGameDummyNode {
public:
    enum Guess : int { kGuessRed = 0, kGuessBlack, kGuessHearts, kGuessDiamonds, kGuessClubs, kGuessSpades };
    static constexpr int kOpenCardsCount = 5;
    static constexpr int kTableZOrder = 200;

    static DoubleGameCardGuessNode* create();

    void initialize(GameEventsProtocol* protocol) override;
    void updateRewardValue(UserMoney const& reward) override;

    void clickOnRed() { clickOnGuess(kGuessRed); }
    void clickOnBlack() { clickOnGuess(kGuessBlack); }
    void clickOnHearts() { clickOnGuess(kGuessHearts); }
    void clickOnDiamonds() { clickOnGuess(kGuessDiamonds); }
    void clickOnClubs() { clickOnGuess(kGuessClubs); }
    void clickOnSpades() { clickOnGuess(kGuessSpades); }
    void clickOnExit();

    void takeNextCardFromDeck();
    void pushActiveCardToSequence();
    void pushActiveCardToSequenceComplete();
    void onCardFrontSideAppear();
    void doLogicOnCardMatch(int multiplier);
    void doLogicOnCardMismatch();

    // The multiplier a guess pays on a card of this suit; 0 when the guess is wrong.
    static int multiplierForGuess(int guess, int suit);

    // --- The table, for the screen's owner and tests ---
    PokerCardNode* activeCard() const { return activeCard_; }
    PokerCardNode* decorationCard() const { return decorationCard_; }
    std::vector<eng::RefPtr<PokerCardNode>> const& playedCards() const { return playedCards_; }
    eng::MenuItem* guessButton(int guess) const { return guessItems_[static_cast<size_t>(guess)]; }
    BigButtonNode* rewardTile() const { return rewardTile_; }
    eng::MenuItem* rewardTileItem() const { return rewardTileItem_; }
    eng::MenuItem* takeRewardItem() const { return takeRewardItem_; }
    eng::Vec2 deckPosition() const { return deckPosition_; }
    eng::Vec2 rowStartPosition() const { return rowStartPosition_; }
    // The "YOU LOSE" message once a guess has lost, or null.
    eng::Sprite* lossMessage() const { return lossMessage_; }

private:
    void clickOnGuess(int guess);
    void showLoss();
    void buildGuessRows();
    void buildRewardMenu();
    // A face-down card at the deck position.
    PokerCardNode* placeCardOnDeck();

    GameButtonNode* takeRewardButton_ = nullptr;
    eng::MenuItem* takeRewardItem_ = nullptr;
    BigButtonNode* rewardTile_ = nullptr;
    eng::MenuItem* rewardTileItem_ = nullptr;
    eng::Menu* rewardMenu_ = nullptr;
    eng::Vec2 deckPosition_;
    eng::Vec2 rewardMenuPosition_;
    eng::Vec2 rowStartPosition_;
    eng::Vec2 rowStep_{60.0f, 0.0f};
    PokerCardNode* activeCard_ = nullptr; // a child of this node while it is on the deck or moving
    std::vector<eng::RefPtr<PokerCardNode>> playedCards_;

    PokerCardNode* decorationCard_ = nullptr;
    std::array<eng::MenuItem*, 6> guessItems_{};
    int guess_ = kGuessRed;
    eng::Sprite* lossMessage_ = nullptr;
};
