// One reel: the column of symbol cells at one column of the machine.
//
// It draws the column from the model, runs the strip animation that carries
// the old symbols out of the window and the new ones in (with an overshoot
// and a settle), reports whether it is still moving, plays the reel-stop
// sounds and offers the per-cell moves and drops of the push-right and
// cascade presentations. Reel coordinates start at the bottom-left corner of
// the bottom cell; row 0 is at the bottom and row R (the model's hidden row)
// lies just above the window.
//
// Cells of the ordinary holder travel during a spin; cells at held (fixed)
// positions live in their own holder, which never moves.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Node.h"

class GameEventsProtocol;
class ModelLevel;
class ReelStripNode;
class SlotMachineIconNode;

class SlotMachineLineNode : public eng::Node {
public:
    static SlotMachineLineNode* create();

    void initialize(GameEventsProtocol* protocol, int column);

    int getIconTagAtRowIndex(int row) const { return column * 100 + row + kIconTagBase; }
    // The cell of that row: the held holder first, then the ordinary one; null when none.
    SlotMachineIconNode* getSlotIconAtRowIndex(int row) const;
    // The reel-local centre of a cell; a column in zero state sits half a cell lower when adjusted.
    static eng::Vec2 getIconPosition(ModelLevel* model, int column, int row, bool adjustForZeroState);

    // Rebuilds the cells of rows 0 to R from the model, in the holders asked for.
    void redrawCurrentIconsStates(bool redrawNormal, bool redrawFixed);
    // Starts the strip: `length` cells of travel, `timePerCell` seconds each, after `delay`.
    void doSpinWithLength(int length, bool upward, float timePerCell, float delay);
    void onSpinAnimationComplete();
    virtual bool getIsSpiningInProcess() const { return spiningInProcess; }
    // Game time until the running strip stops (0 at rest).
    double secondsToStop() const;

    void playActionMoveForIcon(int row, eng::Vec2 offset, float duration, float delay);
    void playActionMoveForAllIcons(eng::Vec2 offset, float duration, float delay);
    void playActionDropForIcon(int row, float duration, float delay);
    void playActionDropForAllIcons(float duration, float delay);

    void enableHighlight(std::string const&) {}
    void disableHighlight() {}

    int getColumn() const { return column; }
    eng::Node* objIconsLayer() const;
    eng::Node* objFixedIconsLayer() const { return fixedIconsLayer; }

    static constexpr int kIconTagBase = 5000000;
    static constexpr int kSpinActionTag = 4242;

private:
    ModelLevel* model() const;
    SlotMachineIconNode* makeCell(std::string const& symbolId, int row, bool blurred, bool allowVideo) const;
    void playStopSounds();

    GameEventsProtocol* protocol = nullptr;
    int column = 0;
    ReelStripNode* iconsLayer = nullptr;
    eng::Node* fixedIconsLayer = nullptr;
    bool spiningInProcess = false;
};
