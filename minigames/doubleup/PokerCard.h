// A card of the double-up deck.
#pragma once

struct PokerCard {
    int suit = 0;  // 1 hearts, 2 diamonds (red); 3 clubs, 4 spades (black); 0 no card
    int value = 0; // 2 to 14: 11 to 14 are the jack, queen, king and ace

    static constexpr int kHearts = 1;
    static constexpr int kDiamonds = 2;
    static constexpr int kClubs = 3;
    static constexpr int kSpades = 4;
    static constexpr int kLowestValue = 2;
    static constexpr int kHighestValue = 14;

    bool isRed() const { return suit == kHearts || suit == kDiamonds; }
    bool isBlack() const { return suit == kClubs || suit == kSpades; }

    friend bool operator==(PokerCard const& a, PokerCard const& b) { return a.suit == b.suit && a.value == b.value; }
};
