// Bonus-game node base: two-step set-up and the hand-over of the win.
#include "minigames/bonusgame/BonusGameDummyNode.h"

#include "engine/base/Actions.h"
#include "scenes/framework/BonusGameEventsProtocol.h"

namespace {

eng::Size const kGameSize(960, 540);

} // namespace

void BonusGameDummyNode::initialize(BonusGameEventsProtocol* protocol, ModelLevel* model) {
    protocol_ = protocol;
    model_ = model;
    hasModel_ = model != nullptr;
    setContentSize(kGameSize);
    // The delay runs as an action on this node, so by the time initializeAfterAppear() is called
    // protocol_, model_ and hasModel_ are set. Callers of initialize() must not expect the game's
    // children to exist when it returns.
    runAction(eng::Sequence::create(eng::DelayTime::create(kAppearDelaySeconds),
                                    eng::Callback::create([this]() { initializeAfterAppear(); })));
}

void BonusGameDummyNode::showRewardNotificationAndCloseGame() {
    if (protocol_ != nullptr) {
        protocol_->showRewardNotificationAndPopScene(reward_);
    }
}
