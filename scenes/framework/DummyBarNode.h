// The base of every bar (top bar, bottom bars, rules book bar).
//
// A bar knows its scene only through the scene's GameEventsProtocol. Every bar
// button goes through doLogicUserClickOnButtonAndGetModelIfAllow(): pressing
// any of them ends auto-spin, and only while the player may interact with the
// machine does the button get the model to act on.
#pragma once

#include "engine/base/Node.h"

class GameEventsProtocol;
class ModelLevel;

class DummyBarNode : public eng::Node {
public:
    // Stores the owning scene's protocol.
    virtual void initialize(GameEventsProtocol* protocol);
    // Brings the bar in line with the game state; called through updateVisualStatesOfBars().
    virtual void updateVisualStates() {}

    // Ends auto-spin; then the model when the player may interact, else null (null without a protocol).
    ModelLevel* doLogicUserClickOnButtonAndGetModelIfAllow();

    GameEventsProtocol* objProtocol() const { return protocol; }

protected:
    GameEventsProtocol* protocol = nullptr;
};
