// The auto-spin panel: how many spins and what stops them, then Start.
//
// A gold-rimmed panel over a dark backdrop, in the look of the game's
// dialogs, with one row of choice buttons per option: the number of paid
// spins (10 to 500, or until stopped), stop when a feature starts, stop on a
// single win of 10/50/100 x the total bet, stop when the balance has fallen
// or risen by 10/50/100 x the total bet (shown in coins). The last choices
// are kept in the save. Start closes the panel and hands the options over;
// Cancel and Escape close it without starting; the backdrop takes every other tap.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Node.h"
#include "scenes/framework/BackKey.h"
#include "state/AutoSpinPlan.h"

namespace eng {
class MenuItemSprite;
class Sprite;
} // namespace eng

class AutoSpinPanelNode : public eng::Node, public BackKeyTarget {
public:
    enum Row { kRowSpins, kRowFeature, kRowWin, kRowLoss, kRowGain, kRowCount };
    using StartAction = std::function<void(AutoSpinOptions const&)>;

    // Adds the panel over `scene` (a full-screen layer) for a stake of `totalBet` coins.
    static AutoSpinPanelNode* present(eng::Node* scene, int64_t totalBet, StartAction start, int zOrder = kZOrder);
    // The panel over `scene`, or null.
    static AutoSpinPanelNode* find(eng::Node const* scene);

    void choose(Row row, int index);
    int chosen(Row row) const { return chosen_[row]; }
    size_t choicesCount(Row row) const;
    AutoSpinOptions options() const;
    void pressStart();
    void pressCancel();
    bool onBackKey() override;

    // World-space centres, for taps.
    eng::Vec2 choiceCentre(Row row, int index) const;
    eng::Vec2 startCentre() const;
    eng::Vec2 cancelCentre() const;
    // A choice's button (its image is a GameButtonNode), or null.
    eng::MenuItemSprite* choiceItem(Row row, int index) const;

    static constexpr int kZOrder = 9000;

private:
    void build();
    void refreshChoices();
    void close();
    void saveChoices() const;
    void loadChoices();

    int64_t totalBet_ = 0;
    StartAction start_;
    std::array<int, kRowCount> chosen_{};
    std::array<std::vector<eng::MenuItemSprite*>, kRowCount> items_;
    eng::MenuItemSprite* startItem_ = nullptr;
    eng::MenuItemSprite* cancelItem_ = nullptr;
    bool closed_ = false;
};
