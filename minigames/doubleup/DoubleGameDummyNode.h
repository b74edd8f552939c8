// The stake of a double-up game and how it is settled, whatever the variant.
//
// Entering takes the credited win back out of the balance: it becomes the
// stake the player risks. A lost game leaves the model's last win at zero; a
// collected one announces the reward, whose notification credits it, and
// makes it the model's last win (no longer marked credited, so the double
// button stays off until the next winning spin).
#pragma once

#include "core/UserMoney.h"
#include "engine/base/Node.h"

class GameEventsProtocol;
class ModelLevel;
class RewardNotificationNode;
struct RewardResultStruct;

class DoubleGameDummyNode : public eng::Node {
public:
    static constexpr int kDoubleGameTypeCardGuess = 51;

    // Stores the scene's protocol, takes the stake and shows it as the reward.
    virtual void initialize(GameEventsProtocol* protocol);
    virtual void updateRewardValue(UserMoney const& reward);

    // The game is lost: the stake is gone and the scene closes.
    void doFinishGameWithFailed();
    // The game is won: `reward` is announced (and credited by the announcement); "Collect" closes the scene.
    void doFinishGameWithReward(UserMoney const& reward, bool quiet);
    void dismiss();

    int doubleGameType() const { return doubleGameType_; }
    UserMoney const& currentReward() const { return currentReward_; }
    UserMoney const& previousReward() const { return previousReward_; }
    bool isInputEnabled() const { return inputEnabled_; }

protected:
    ModelLevel* objModel() const;
    bool clickOnRewardClose(RewardNotificationNode* notification, RewardResultStruct const& result);

    GameEventsProtocol* protocol_ = nullptr;
    int doubleGameType_ = 0;
    UserMoney currentReward_ = UserMoney::ZERO;
    UserMoney previousReward_ = UserMoney::ZERO;
    bool inputEnabled_ = false;
};
