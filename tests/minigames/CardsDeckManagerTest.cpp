// The double-up deck: a full shuffled deck after every reset, dealt in a circle from its second card.
#include "minigames/doubleup/CardsDeckManager.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include <gtest/gtest.h>

// Checks the shared deck in three ways: which cards a reset leaves, the exact order the shuffle
// gives for a seed, and the order of dealing. The tests work on the same object from
// CardsDeckManager::manager(), so each one calls resetDeck() before its checks and relies on
// nothing an earlier test left behind. Where the order matters, srand48 comes just before the
// reset to make it repeatable. PrintTo lets GoogleTest show a card as suit/value when a comparison
// fails.
void PrintTo(PokerCard const& card, std::ostream* out) {
    *out << card.suit << "/" << card.value;
}

namespace {

// Order and duplicates are lost in the set, so 52 entries from 52 cards mean that no card appears
// twice.
std::set<std::pair<int, int>> asSet(std::vector<PokerCard> const& cards) {
    std::set<std::pair<int, int>> set;
    for (PokerCard const& card : cards) {
        set.emplace(card.suit, card.value);
    }
    return set;
}

TEST(CardsDeckManager, AResetDeckHoldsEveryCardOnceAndPointsAtItsFirstCard) {
    CardsDeckManager* deck = CardsDeckManager::manager();
    // Deals a card first, so that the index of 0 checked at the end has to come from the reset.
    deck->getNextCard();
    srand48(11);
    deck->resetDeck();
    ASSERT_EQ(deck->deck().size(), 52u);
    std::set<std::pair<int, int>> const cards = asSet(deck->deck());
    EXPECT_EQ(cards.size(), 52u);
    for (int suit = 1; suit <= 4; ++suit) {
        for (int value = 2; value <= 14; ++value) {
            EXPECT_EQ(cards.count({suit, value}), 1u) << suit << "/" << value;
        }
    }
    EXPECT_EQ(deck->currentIndex(), 0);
}

// The shuffle takes, for each position from the first, a card from itself to the end,
// drawn as the generator's raw value mod the cards left.
TEST(CardsDeckManager, TheShuffleIsFisherYatesOnTheGeneratorsRawDraws) {
    CardsDeckManager* deck = CardsDeckManager::manager(); // created (and shuffled once) before seeding
    for (long seed : {1L, 42L, 20261223L}) {
        srand48(seed);
        deck->resetDeck();
        std::vector<PokerCard> const shuffled = deck->deck();

        srand48(seed);
        std::vector<PokerCard> expected;
        for (int suit = 1; suit <= 4; ++suit) {
            for (int value = 2; value <= 14; ++value) {
                expected.push_back(PokerCard{suit, value});
            }
        }
        // left is the number of cards from position p to the end, 52 - p. At p = 50 the draw is
        // mod 2, and the last position needs no draw, which makes 51 draws in all.
        int left = 52;
        for (size_t p = 0; p + 1 < expected.size(); ++p, --left) {
            std::swap(expected[p], expected[p + static_cast<size_t>(lrand48() % left)]);
        }
        EXPECT_EQ(shuffled, expected) << "seed " << seed;
    }
}

TEST(CardsDeckManager, DealingStartsAtTheSecondCardAndReachesTheFirstAfterTheOther51) {
    CardsDeckManager* deck = CardsDeckManager::manager();
    srand48(5);
    deck->resetDeck();
    std::vector<PokerCard> const cards = deck->deck();
    for (size_t i = 1; i < cards.size(); ++i) {
        EXPECT_EQ(deck->getNextCard(), cards[i]) << "deal " << i;
    }
    EXPECT_EQ(deck->getNextCard(), cards[0]);
    // The circle goes on without a new shuffle, in the same order as before.
    EXPECT_EQ(deck->getNextCard(), cards[1]);
}

TEST(CardsDeckManager, EachResetShufflesAfresh) {
    CardsDeckManager* deck = CardsDeckManager::manager();
    srand48(3);
    deck->resetDeck();
    std::vector<PokerCard> const first = deck->deck();
    // There is no new seed here: this reset goes on with the generator's sequence, which is why
    // the order differs.
    deck->resetDeck();
    EXPECT_NE(deck->deck(), first);
    EXPECT_EQ(asSet(deck->deck()), asSet(first));
}

} // namespace
