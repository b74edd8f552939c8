// Level-up scene: the reward list and its sequence.
#include "scenes/reward/RewardLevelUpScene.h"

#include "app/bridges/BellwickGateway.h"
#include "scenes/SceneManager.h"
#include "state/SpinCycle.h"
#include "state/PlayerManager.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

// The spin cycle names reward kinds by the notification's own numbers.
static_assert(int{SpinNotification::kLevelUp} == int{kRewardTypeLevelUp} &&
              int{SpinNotification::kCoinsReward} == int{kRewardTypeCoins} &&
              int{SpinNotification::kNewMaxBet} == int{kRewardTypeNewMaxBet} &&
              int{SpinNotification::kNewMaxLines} == int{kRewardTypeNewMaxLines});

RewardParamsStruct levelUpReward(int rewardType, std::string const& closeTitle, RewardCallback const& closed) {
    RewardParamsStruct reward;
    reward.rewardType = rewardType;
    reward.hasCloseButton = true;
    reward.closeButtonTitle = closeTitle;
    reward.closeCallback = closed;
    reward.animateBackground = false; // the scene's own background is already showing
    return reward;
}

} // namespace

eng::Scene* RewardLevelUpScene::createScene(ModelLevel* model) {
    return SceneManager::createScreen<RewardLevelUpScene>([&](RewardLevelUpScene* layer) { layer->model = model; });
}

RewardLevelUpScene::~RewardLevelUpScene() {
    model = nullptr;
}

RewardParamsList RewardLevelUpScene::buildLevelUpRewards(ModelLevel* model, int level, RewardCallback const& closed) {
    // The list comes from the spin cycle, so the screen, slotgame-spin and the
    // simulator reward a level the same way.
    RewardParamsList rewards;
    for (SpinNotification const& step : SpinCycle::levelUpRewards(model, level)) {
        RewardParamsStruct reward = levelUpReward(step.rewardType, step.closeButtonTitle, closed);
        reward.coins = step.coins;
        reward.autoAddCoins = step.autoAddCoins;
        // The round that reached the level owes its coins already.
        reward.autoAddFromOwed = true;
        reward.number = step.number;
        rewards.push_back(reward);
    }
    return rewards;
}

void RewardLevelUpScene::onCreate() {
    DummyScene::onCreate();
    createBackground(this, 0, "back-main.jpg", eng::Size());
    createTopBar(this, this, kTopBarZOrder);

    level_ = PlayerManager::manager()->getLevel();
    rewards_ = buildLevelUpRewards(model, level_,
                                   [this](RewardNotificationNode* notification, RewardResultStruct const& result) {
                                       return rewardNotificationDidClosed(notification, result);
                                   });
    // A new limit raises the stake (not during free spins), as in the spin cycle.
    SpinCycle::raiseStakeAfterLevelUp(model, SpinCycle::levelUpRewards(model, level_));
    showNextRewardNotification();
}

void RewardLevelUpScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("LevelUp");
}

bool RewardLevelUpScene::showNextRewardNotification() {
    if (rewards_.empty()) {
        return false;
    }
    RewardParamsStruct reward = rewards_.front();
    rewards_.erase(rewards_.begin());
    reward.showInterstitial = rewards_.empty();
    RewardNotificationNode::present(this, reward, kNotificationZOrder);
    return true;
}

bool RewardLevelUpScene::rewardNotificationDidClosed(RewardNotificationNode*, RewardResultStruct const&) {
    if (!showNextRewardNotification()) {
        SceneManager::manager()->popOneScene();
    }
    return true;
}
