// The base of the two bottom bars (main menu and gameplay).
#pragma once

#include "engine/base/Geometry.h"
#include "scenes/framework/DummyBarNode.h"
#include "scenes/framework/kBottomBarType.h"

class BottomBarNode : public DummyBarNode {
public:
    using DummyBarNode::initialize;
    // Stores the protocol; the type is not used by the base.
    virtual void initialize(GameEventsProtocol* protocol, kBottomBarType type);
    void updateVisualStates() override {}
    // Where the total bet and the last win are shown (the win presentation flies values there).
    virtual eng::Rect getBarItemTotalBetRect() { return eng::Rect(); }
    virtual eng::Rect getBarItemWinRect() { return eng::Rect(); }
};
