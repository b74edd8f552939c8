// The base of a bonus-game node: it plays one game and hands its win to the hosting scene.
//
// The node is built in two steps: initialize() stores the scene and the
// machine's model, and 0.4 s later initializeAfterAppear() builds the game
// itself (nothing in the base).
#pragma once

#include "core/UserMoney.h"
#include "engine/base/Node.h"

class BonusGameEventsProtocol;
class ModelLevel;

class BonusGameDummyNode : public eng::Node {
public:
    static constexpr float kAppearDelaySeconds = 0.4f;

    virtual void initialize(BonusGameEventsProtocol* protocol, ModelLevel* model);
    virtual void initializeAfterAppear() {}
    // Hands the reward to the scene, which announces it and moves on.
    virtual void showRewardNotificationAndCloseGame();

    UserMoney const& reward() const { return reward_; }
    ModelLevel* objModel() const { return model_; }
    bool hasModel() const { return hasModel_; }

protected:
    BonusGameEventsProtocol* protocol_ = nullptr;
    UserMoney reward_ = UserMoney::ZERO;
    ModelLevel* model_ = nullptr;
    bool hasModel_ = false;
};
