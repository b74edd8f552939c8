// The double-up deck: 52 cards, shuffled on every new game, dealt in a circle.
//
// A reset shuffles the deck and points at its first card; each deal moves one
// card on first, so the first card dealt after a reset is the deck's second
// and the first card only comes round after the other 51. Process-wide; the
// first use builds and shuffles a deck.
#pragma once

#include <vector>

#include "minigames/doubleup/PokerCard.h"

class CardsDeckManager {
public:
    static constexpr int kDeckSize = 52;

    static CardsDeckManager* manager();

    // The 52 cards suit by suit (hearts to spades, 2 to ace), shuffled; the index back at 0.
    void resetDeck();
    // The card after the last one dealt, wrapping round the deck.
    PokerCard getNextCard();

    std::vector<PokerCard> const& deck() const { return deck_; }
    int currentIndex() const { return index_; }

    // The shuffle's draw: the generator's next raw value mod n.
    static int CardsDeckManager_ownRandomFunction(int n);

private:
    CardsDeckManager();

    std::vector<PokerCard> deck_;
    int index_ = 0;
};
