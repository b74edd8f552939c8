// The double-up deck and its shuffle.
#include "minigames/doubleup/CardsDeckManager.h"

#include <utility>

#include "core/Helper.h"

CardsDeckManager* CardsDeckManager::manager() {
    // Created with new and never deleted, so the returned pointer stays valid until the process
    // ends.
    static CardsDeckManager* const instance = new CardsDeckManager();
    return instance;
}

CardsDeckManager::CardsDeckManager() {
    resetDeck();
}

int CardsDeckManager::CardsDeckManager_ownRandomFunction(int n) {
    int const raw = trevok::Helper::getRandInt();
    // The result lies between 0 and n - 1 as long as n is above 0 and the raw value is not
    // negative; n = 0 would divide by zero.
    return raw % n;
}

void CardsDeckManager::resetDeck() {
    deck_.clear();
    deck_.reserve(kDeckSize);
    for (int suit = PokerCard::kHearts; suit <= PokerCard::kSpades; ++suit) {
        for (int value = PokerCard::kLowestValue; value <= PokerCard::kHighestValue; ++value) {
            deck_.push_back(PokerCard{suit, value});
        }
    }
    // Fisher-Yates: each position takes a random card from itself to the end.
    int n = static_cast<int>(deck_.size());
    // n is the number of cards from p to the end: the first draw is from 52, the last, at p = 50,
    // from 2. A draw of 0 leaves the card where it is.
    for (size_t p = 0; p + 1 < deck_.size(); ++p) {
        int const i = CardsDeckManager_ownRandomFunction(n);
        std::swap(deck_[p], deck_[p + static_cast<size_t>(i)]);
        --n;
    }
    index_ = 0;
}

PokerCard CardsDeckManager::getNextCard() {
    if (deck_.empty()) {
        return PokerCard{};
    }
    index_ += 1;
    // After index 51 the deal goes on at 0 in the same order, without a new shuffle.
    if (index_ >= static_cast<int>(deck_.size())) {
        index_ = 0;
    }
    return deck_[static_cast<size_t>(index_)];
}
