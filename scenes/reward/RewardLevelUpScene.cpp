// Level-up scene: the reward list and its sequence.
#include "scenes/reward/RewardLevelUpScene.h"

#include <algorithm>

#include "app/bridges/BellwickGateway.h"
#include "core/HelperLogic.h"
#include "core/LevelManager.h"
#include "core/ModelBuilder.h"
#include "scenes/SceneManager.h"
#include "state/PlayerManager.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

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
    SceneManager::manager(); // the scene bases need the hooks it installs
    auto* layer = eng::make<RewardLevelUpScene>();
    layer->model = model;
    layer->onCreate();
    return wrapInScene(layer);
}

RewardLevelUpScene::~RewardLevelUpScene() {
    model = nullptr;
}

RewardParamsList RewardLevelUpScene::buildLevelUpRewards(ModelLevel* model, int level, RewardCallback const& closed) {
    RewardParamsList rewards;

    RewardParamsStruct reached = levelUpReward(kRewardTypeLevelUp, "Continue", closed);
    reached.number = level;
    rewards.push_back(reached);

    UserMoney const coins = ModelBuilder::RewardOnReachLevel(level);
    if (coins > UserMoney::ZERO) {
        RewardParamsStruct coinsReward = levelUpReward(kRewardTypeCoins, "Collect", closed);
        coinsReward.coins = coins;
        coinsReward.autoAddCoins = coins;
        rewards.push_back(coinsReward);
    }

    LevelManager& levels = LevelManager::manager();
    UserMoney const betBefore = levels.getBetMaxValueForLevel(model, level - 1);
    UserMoney const betNow = levels.getBetMaxValueForLevel(model, level);
    if (betBefore != betNow) {
        RewardParamsStruct betReward = levelUpReward(kRewardTypeNewMaxBet, "Continue", closed);
        betReward.coins = betNow; // counted up on screen, nothing credited
        rewards.push_back(betReward);
    }

    int const linesBefore = levels.getLinesLimitForLevel(model, level - 1);
    int const linesNow = levels.getLinesLimitForLevel(model, level);
    if (linesBefore != linesNow) {
        RewardParamsStruct linesReward = levelUpReward(kRewardTypeNewMaxLines, "Continue", closed);
        linesReward.number = linesNow;
        rewards.push_back(linesReward);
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
    bool const limitsRaised = std::any_of(rewards_.begin(), rewards_.end(), [](RewardParamsStruct const& reward) {
        return reward.rewardType == kRewardTypeNewMaxBet || reward.rewardType == kRewardTypeNewMaxLines;
    });
    // During free spins the stake stays as it is.
    if (limitsRaised && PlayerManager::manager()->getFreeSpinsCount() <= 0) {
        HelperLogic::setMaxAllowBetAndLines(model);
    }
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
