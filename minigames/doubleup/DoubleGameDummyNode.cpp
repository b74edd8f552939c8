// The double-up stake: taken on entry, lost or collected.
#include "minigames/doubleup/DoubleGameDummyNode.h"

#include "core/ConsoleReports.h"
#include "core/ModelLevel.h"
#include "minigames/MiniGameScenes.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/rewards/RewardParamsStruct.h"

namespace {

// Moves a stake between CoinKeeper, the shared ModelLevel and the reward notification. initialize
// must run first, since it stores the protocol through which the later steps reach the model. One
// of the two finish methods then settles the game: the lost path closes the scene itself, while
// the won path leaves it open until the notification's callback dismisses it.
constexpr int kNotificationZOrder = 7000;

} // namespace

ModelLevel* DoubleGameDummyNode::objModel() const {
    return protocol_ != nullptr ? protocol_->objModel() : nullptr;
}

void DoubleGameDummyNode::initialize(GameEventsProtocol* protocol) {
    protocol_ = protocol;
    ModelLevel* model = objModel();
    if (model == nullptr) {
        WARNING("DoubleGameDummyNode::initialize()", "A double-up game needs the machine's model; nothing is staked.");
        updateRewardValue(UserMoney::ZERO);
        return;
    }
    // The win goes from the balance into play, saved as in play until the game ends.
    CoinKeeper::stakeDoubleUp(model->logic_lastWin);
    // The call is virtual, so a variant that overrides updateRewardValue gets the opening stake
    // here as well.
    updateRewardValue(model->logic_lastWin);
}

void DoubleGameDummyNode::updateRewardValue(UserMoney const& reward) {
    // The old value is kept before it is overwritten: a stake of 100 doubled to 200 leaves 100 as
    // previous and 200 as current.
    previousReward_ = currentReward_;
    currentReward_ = reward;
}

void DoubleGameDummyNode::doFinishGameWithFailed() {
    if (ModelLevel* model = objModel()) {
        model->logic_lastWinCredited = false;
        model->logic_lastWin = UserMoney::ZERO;
    }
    if (protocol_ != nullptr) {
        protocol_->updateVisualStatesOfBars();
    }
    dismiss();
}

void DoubleGameDummyNode::doFinishGameWithReward(UserMoney const& shown, bool quiet) {
    // What is in play is owed now; the notification credits it as it appears.
    UserMoney const reward = CoinKeeper::takeDoubleUp(shown);
    RewardParamsStruct params = RewardParamsStruct::owedCoins(
        reward, [this](RewardNotificationNode* notification, RewardResultStruct const& result) {
            // The callback holds a bare this, so the node has to stay alive until the notification
            // closes.
            return clickOnRewardClose(notification, result);
        });
    params.hasActionButton = false;
    params.animateBackground = !quiet;
    params.showSunRays = true;
    params.showInterstitial = true;
    params.forceInterstitial = false;
    RewardNotificationNode::present(protocol_, params, kNotificationZOrder);

    if (ModelLevel* model = objModel()) {
        model->logic_lastWinCredited = false;
        // takeDoubleUp's answer is stored, not the shown amount, so the model's last win equals
        // the sum given to the notification.
        model->logic_lastWin = reward;
    }
    if (protocol_ != nullptr) {
        protocol_->updateVisualStatesOfBars();
    }
}

bool DoubleGameDummyNode::clickOnRewardClose(RewardNotificationNode*, RewardResultStruct const&) {
    dismiss();
    return true;
}

void DoubleGameDummyNode::dismiss() {
    MiniGameScenes::popOneScene();
}
