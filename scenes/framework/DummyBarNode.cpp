// Bar base: the protocol and the common button check.
#include "scenes/framework/DummyBarNode.h"

#include "scenes/framework/GameEventsProtocol.h"

// Keeps one protocol pointer that each button press uses in a fixed order: auto-spin is stopped
// first, even if interaction turns out to be blocked.
void DummyBarNode::initialize(GameEventsProtocol* eventsProtocol) {
    protocol = eventsProtocol;
}

ModelLevel* DummyBarNode::doLogicUserClickOnButtonAndGetModelIfAllow() {
    if (protocol == nullptr) {
        return nullptr;
    }
    protocol->disableAutoSpinIfRequired();
    return protocol->isAllowUserInteractWithSlotMachineUI() ? protocol->objModel() : nullptr;
}
