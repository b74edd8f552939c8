// Bottom bar base.
#include "scenes/framework/BottomBarNode.h"

// Hands the protocol on to DummyBarNode; an override that needs the type must keep it itself.
void BottomBarNode::initialize(GameEventsProtocol* eventsProtocol, kBottomBarType type) {
    (void)type;
    DummyBarNode::initialize(eventsProtocol);
}
