// Game recall: the last rounds the save remembers, as a gaming machine shows them.
//
// Pushed over the main menu (its "HISTORY" entry). Ten cards, newest first in
// two rows of five: each draws the round's grid in the machine's own symbol
// art with every paying line marked as the machine marks it (the line across
// the reels in its colour, a frame on each paying symbol), and names the
// round's number, time, stake, win and the balance after it; a free spin, free
// spins won and a bonus wheel won are tagged. The rounds come from the coin
// ledger in the save; nothing here writes to it. The top bar's close button
// and Escape go back to the menu.
#pragma once

#include <memory>
#include <vector>

#include "scenes/PageScene.h"
#include "state/CoinLedger.h"

class ModelLevel;

class HistoryScene : public PageScene {
public:
    static eng::Scene* createScene();
    // Gives the main menu its "HISTORY" entry (once is enough; again replaces it).
    static void installMainMenuEntry();

    ~HistoryScene() override;
    void onCreate() override;

    // The rounds shown, newest first, and their cards (tests, tour).
    std::vector<CoinLedgerEntry> const& shownRounds() const { return rounds_; }
    std::vector<eng::Node*> const& objCards() const { return cards_; }
    // The symbol cells and the paying-symbol frames of card `index`.
    std::vector<eng::Node*> const& objCells(size_t index) const { return cells_[index]; }
    std::vector<eng::Node*> const& objPayFrames(size_t index) const { return payFrames_[index]; }
    eng::Node* objEmptyNote() const { return emptyNote_; }

    // The columns whose symbols paid a line (bit c for column c): those the round's entry keeps
    // from the rule that paid it; for an entry written before it kept them, the first payingCount().
    static int payingColumns(CoinLedgerEntry const& round, CoinLedgerEntry::Line const& line, std::string const& wild);
    // How many paying symbols a line has from the leftmost reel (wilds stand in).
    static int payingCount(CoinLedgerEntry const& round, CoinLedgerEntry::Line const& line, std::string const& wild);

    static constexpr int kRoundsShown = 10;
    static constexpr int kCardsPerRow = 5;

private:
    eng::Node* makeCard(CoinLedgerEntry const& round, eng::Size size, size_t index);
    eng::Node* makeGrid(CoinLedgerEntry const& round, float width, size_t index);

    std::unique_ptr<ModelLevel> machine_; // the symbols' art and the lines' colours
    std::vector<CoinLedgerEntry> rounds_;
    std::vector<eng::Node*> cards_;
    std::vector<std::vector<eng::Node*>> cells_;
    std::vector<std::vector<eng::Node*>> payFrames_;
    eng::Node* emptyNote_ = nullptr;
};
