// The reel: drawing the column, the strip animation and its stop.
#include "slotmachine/SlotMachineLineNode.h"

#include <algorithm>

#include "app/sounds/SoundsManager.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/ReelStripNode.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineNode.h"

namespace {

// Held cells sit on the higher layer, so strip cells passing through the same spot are drawn
// behind them.
constexpr int kIconsLayerZ = 20;
constexpr int kFixedIconsLayerZ = 30;

// The distance between the centres of two neighbouring rows. It has to agree with the row term in
// getIconPosition, because the strip travels whole multiples of it and otherwise would not stop
// with its cells on their resting places.
float rowStep() {
    GameplayUI const& ui = GameplayUI::I();
    return ui.symbolCellSize.height + ui.rowSpacing;
}

} // namespace

SlotMachineLineNode* SlotMachineLineNode::create() { return eng::make<SlotMachineLineNode>(); }

eng::Node* SlotMachineLineNode::objIconsLayer() const { return iconsLayer; }

ModelLevel* SlotMachineLineNode::model() const { return protocol != nullptr ? protocol->objModel() : nullptr; }

// Must run before any redraw or spin, since redrawCurrentIconsStates uses both layers without a
// null check once a model is there. Without a model the layers are still built, for zero rows, and
// stay empty.
void SlotMachineLineNode::initialize(GameEventsProtocol* protocol_, int column_) {
    protocol = protocol_;
    column = column_;
    ModelLevel* machine = model();
    int const rows = machine != nullptr ? machine->logic_slotRowsCount : 0;
    float const cell = GameplayUI::I().symbolCellSize.height;
    // Cells whose centre is more than a cell outside the window cannot show through it.
    iconsLayer = ReelStripNode::create(-cell, static_cast<float>(rows) * rowStep() + cell);
    iconsLayer->setAnchorPoint(eng::Vec2(0, 0));
    iconsLayer->setPosition(0, 0);
    addChild(iconsLayer, kIconsLayerZ);
    fixedIconsLayer = eng::make<eng::Node>();
    fixedIconsLayer->setAnchorPoint(eng::Vec2(0, 0));
    fixedIconsLayer->setPosition(0, 0);
    addChild(fixedIconsLayer, kFixedIconsLayerZ);
    redrawCurrentIconsStates(true, true);
}

// A row has the same tag in both holders, so the order of the two lookups decides which cell wins.
// Strip cells are added without a tag, which means that during a spin this finds the cells from
// before it, not the ones travelling in.
SlotMachineIconNode* SlotMachineLineNode::getSlotIconAtRowIndex(int row) const {
    int const tag = getIconTagAtRowIndex(row);
    if (fixedIconsLayer != nullptr) {
        if (auto* cell = static_cast<SlotMachineIconNode*>(fixedIconsLayer->getChildByTag(tag))) {
            return cell;
        }
    }
    if (iconsLayer != nullptr) {
        return static_cast<SlotMachineIconNode*>(iconsLayer->getChildByTag(tag));
    }
    return nullptr;
}

// With a cell height of 100 and a row spacing of 10, row 2 is centred at 50 + 110 * 2 = 270, or at
// 220 when its column is in zero state and the adjustment is asked for.
eng::Vec2 SlotMachineLineNode::getIconPosition(ModelLevel* model, int column, int row, bool adjustForZeroState) {
    GameplayUI const& ui = GameplayUI::I();
    float const w = ui.symbolCellSize.width;
    float const h = ui.symbolCellSize.height;
    float y = h * 0.5f + (h + ui.rowSpacing) * static_cast<float>(row);
    if (adjustForZeroState && model != nullptr && model->isSlotMachineColumnInZeroState(column)) {
        y -= h * 0.5f;
    }
    return eng::Vec2(w * 0.5f, y);
}

SlotMachineIconNode* SlotMachineLineNode::makeCell(std::string const& symbolId, int row, bool blurred,
                                                   bool allowVideo) const {
    SlotMachineIconNode* cell = SlotMachineIconNode::create();
    cell->initialize(protocol, symbolId, column, row, blurred, allowVideo);
    return cell;
}

void SlotMachineLineNode::redrawCurrentIconsStates(bool redrawNormal, bool redrawFixed) {
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return;
    }
    if (redrawNormal) {
        iconsLayer->removeAllChildren();
    }
    if (redrawFixed) {
        fixedIconsLayer->removeAllChildren();
    }
    int const rows = machine->logic_slotRowsCount;
    // The loop includes the hidden row, so a cell is ready just above the window. Empty ids and
    // the "any" symbol leave their position without a cell.
    for (int r = 0; r <= rows; ++r) {
        std::string const id = machine->getSymbolIdAtPosition(column, r, false);
        if (id.empty() || id == machine->logic_symbolAny) {
            continue;
        }
        bool const fixed = machine->isFixedSymbolState(column, r);
        // A position whose holder is not being redrawn gets null here and is skipped: its old cell
        // was not removed above, and adding another would duplicate it.
        eng::Node* holder = fixed ? (redrawFixed ? fixedIconsLayer : nullptr) : (redrawNormal ? iconsLayer : nullptr);
        if (holder == nullptr) {
            continue;
        }
        SlotMachineIconNode* cell = makeCell(id, r, false, true);
        cell->setPosition(getIconPosition(machine, column, r, true));
        // The rewarded-video cell is placed above its neighbours in the holder, so what it shows
        // on top is not covered by the next cell.
        holder->addChild(cell, id == machine->logic_symbolRewardedVideo ? 1 : 0, getIconTagAtRowIndex(r));
    }
}

// Lays the new cells out beyond the window and moves the whole ordinary layer by `length` rows.
// The model must already hold the result, because the landing cells are read from it here. The
// length must be at least the row count: the loop starts at j = rows, so a smaller value would
// skip the lowest landing rows.
void SlotMachineLineNode::doSpinWithLength(int length, bool upward, float timePerCell, float delay) {
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return;
    }
    int const rows = machine->logic_slotRowsCount;
    bool allFixed = true;
    for (int r = 0; r < rows; ++r) {
        allFixed = allFixed && machine->isFixedSymbolState(column, r);
    }
    // With every visible row held there is nothing to move. The reel counts as stopped at once,
    // and neither the completion callback nor its stop sounds run.
    if (allFixed) {
        redrawCurrentIconsStates(true, true);
        spiningInProcess = false;
        return;
    }
    // Only the held cells are rebuilt. The ordinary ones stay, as they are the old symbols that
    // the strip carries out of the window.
    redrawCurrentIconsStates(false, true);

    int const mode = GameplayUI::I().reelLengthMode;
    int const L = length;
    // Indexes below L are blurred filler, and L to L + rows are landing rows 0 to R. With 3 rows
    // and L = 12, a downward strip has filler at 3 to 11 and landing cells at 12 to 15, which end
    // 12 rows lower at 0 to 3. Upward, filler starts at -1 and goes down, while landing row 0
    // starts at 12 - 24 = -12 and climbs to 0.
    for (int j = rows; j <= rows + L; ++j) {
        std::string id;
        bool blurred = false;
        int p = j;
        if (j < L) {
            if (mode == 3) {
                // Mode 3 has no filler, so the old symbols leave and the landing cells follow
                // after an empty stretch when L is larger than the row count.
                continue;
            }
            id = SpinSequenceManager::manager().getNextRandomSymbolId(machine);
            blurred = true;
            p = upward ? rows - 1 - j : j;
        } else {
            // A held landing position is already drawn in the layer that stays still, so the strip
            // leaves a gap for it.
            if (machine->isFixedSymbolState(column, j - L)) {
                continue;
            }
            id = machine->getSymbolIdAtPosition(column, j - L, false);
            p = upward ? j - 2 * L : j;
        }
        if (id.empty()) {
            continue;
        }
        SlotMachineIconNode* cell = makeCell(id, j, blurred, false);
        cell->setPosition(getIconPosition(machine, column, p, true));
        iconsLayer->addChild(cell);
    }

    float const d = upward ? 1.0f : -1.0f;
    float const travel = d * rowStep() * static_cast<float>(L);
    float const duration = timePerCell * static_cast<float>(L);
    std::vector<eng::IntervalAction*> steps;
    if (delay > 0) {
        steps.push_back(eng::DelayTime::create(delay));
    }
    // Modes other than 3 run past the target by 50 or 80 units and come back by the same amount,
    // so the net movement is exactly `travel`. The way back adds to the spin time: 12 cells at 0.1
    // s take 1.2 s, plus 0.25 s in the default mode.
    switch (mode) {
    case 1:
        steps.push_back(eng::EaseInOut::create(eng::MoveBy::create(duration, eng::Vec2(0, travel + d * 50.0f)), 2.5f));
        steps.push_back(eng::EaseOut::create(eng::MoveBy::create(0.1f, eng::Vec2(0, -d * 50.0f)), 1.5f));
        break;
    case 3:
        steps.push_back(eng::MoveBy::create(duration, eng::Vec2(0, travel)));
        break;
    default:
        steps.push_back(eng::EaseOut::create(eng::MoveBy::create(duration, eng::Vec2(0, travel + d * 80.0f)), 1.25f));
        steps.push_back(eng::EaseOut::create(eng::MoveBy::create(0.25f, eng::Vec2(0, -d * 80.0f)), 1.5f));
        break;
    }
    steps.push_back(eng::Callback::create([this]() { onSpinAnimationComplete(); }));
    eng::Action* spin = eng::Sequence::create(steps);
    // secondsToStop finds the running strip by this tag, and a new spin uses it to stop an earlier
    // one before its callback can fire.
    spin->setTag(kSpinActionTag);
    iconsLayer->stopActionByTag(kSpinActionTag);
    iconsLayer->runAction(spin);
    spiningInProcess = true;
}

double SlotMachineLineNode::secondsToStop() const {
    if (!spiningInProcess || iconsLayer == nullptr) {
        return 0;
    }
    auto const* spin = dynamic_cast<eng::IntervalAction const*>(iconsLayer->getActionByTag(kSpinActionTag));
    if (spin == nullptr) {
        return 0;
    }
    // The sequence's duration covers the start delay and the settling move as well as the travel.
    return std::max(0.0, spin->duration() - spin->elapsed());
}

// Replaces the strip with cells at their resting places and puts the layer back to zero in the
// same call, so the picture does not jump. The sounds come last because playStopSounds looks up
// the freshly tagged cells to bounce one.
void SlotMachineLineNode::onSpinAnimationComplete() {
    redrawCurrentIconsStates(true, true);
    iconsLayer->setPosition(0, 0);
    spiningInProcess = false;
    playStopSounds();
}

void SlotMachineLineNode::playStopSounds() {
    ModelLevel* machine = model();
    // Reels that land in one drawn frame sound once: the machine node keeps count.
    SlotMachineNode* node = protocol != nullptr ? protocol->objSlotMachine() : nullptr;
    auto const stopSound = [node](bool bonus) {
        if (node != nullptr) {
            return node->playReelStopSound(bonus);
        }
        return bonus ? SoundsManager::fxPlaySlotSpinStopReelBonus() : SoundsManager::fxPlaySlotSpinStopReel();
    };
    bool bonusSoundPlayed = false;
    if (machine != nullptr && !machine->logic_symbolBonus.empty()) {
        for (int r = 0; r < machine->logic_slotRowsCount && !bonusSoundPlayed; ++r) {
            if (machine->getSymbolIdAtPosition(column, r, false) != machine->logic_symbolBonus) {
                continue;
            }
            enableHighlight("bonus");
            // An id of 0 counts as not played: the next bonus row is tried, and if none succeeds
            // the ordinary stop sound is used. After a success the loop ends, so at most one cell
            // per reel bounces.
            if (stopSound(true) == 0) {
                continue;
            }
            bonusSoundPlayed = true;
            if (SlotMachineIconNode* cell = getSlotIconAtRowIndex(r)) {
                float const s = cell->scale();
                cell->runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, s * 0.75f),
                                                      eng::ScaleTo::create(0.3f, s)));
            }
        }
    }
    if (!bonusSoundPlayed) {
        stopSound(false);
    }
    if (machine != nullptr && column == machine->logic_slotColsCount - 1) {
        SoundsManager::fxPlaySlotSpinStopAll();
    }
}

// The cell keeps its tag while it moves, so it is still found under its old row until the next
// redraw.
void SlotMachineLineNode::playActionMoveForIcon(int row, eng::Vec2 offset, float duration, float delay) {
    if (SlotMachineIconNode* cell = getSlotIconAtRowIndex(row)) {
        cell->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveBy::create(duration, offset)));
    }
}

void SlotMachineLineNode::playActionMoveForAllIcons(eng::Vec2 offset, float duration, float delay) {
    ModelLevel* machine = model();
    int const rows = machine != nullptr ? machine->logic_slotRowsCount : 0;
    for (int r = 0; r <= rows; ++r) {
        playActionMoveForIcon(r, offset, duration, delay);
    }
}

// The cell shrinks and then removes itself, so the row has no cell to look up until the column is
// redrawn.
void SlotMachineLineNode::playActionDropForIcon(int row, float duration, float delay) {
    if (SlotMachineIconNode* cell = getSlotIconAtRowIndex(row)) {
        cell->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::ScaleTo::create(duration, 0.0001f),
                                              eng::RemoveSelf::create()));
    }
}

void SlotMachineLineNode::playActionDropForAllIcons(float duration, float delay) {
    ModelLevel* machine = model();
    int const rows = machine != nullptr ? machine->logic_slotRowsCount : 0;
    for (int r = 0; r <= rows; ++r) {
        playActionDropForIcon(r, duration, delay);
    }
}
