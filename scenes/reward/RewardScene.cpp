// Generic reward scene.
#include "scenes/reward/RewardScene.h"

#include "app/bridges/BellwickGateway.h"
#include "scenes/SceneManager.h"
#include "widgets/notification/RewardNotificationNode.h"

eng::Scene* RewardScene::createScene(RewardParamsList const& rewards) {
    // The list must be in place before onCreate runs, as that already presents the first reward.
    return SceneManager::createScreen<RewardScene>([&](RewardScene* layer) { layer->rewards_ = rewards; });
}

void RewardScene::onCreate() {
    DummyScene::onCreate();
    createBackground(this, 0, "back-main.jpg", eng::Size());
    createTopBar(this, this, kTopBarZOrder);
    showNextRewardNotification();
}

void RewardScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("Reward");
}

bool RewardScene::showNextRewardNotification() {
    if (rewards_.empty()) {
        return false;
    }
    // Copied because the erase below destroys the front element; the callback is replaced on the
    // copy only.
    RewardParamsStruct reward = rewards_.front();
    reward.closeCallback = [this](RewardNotificationNode* notification, RewardResultStruct const& result) {
        return rewardNotificationDidClosed(notification, result);
    };
    // Removed before presenting, so that the close callback finds the next reward at the front and
    // none is shown twice.
    rewards_.erase(rewards_.begin());
    RewardNotificationNode::present(this, reward, kNotificationZOrder);
    return true;
}

bool RewardScene::rewardNotificationDidClosed(RewardNotificationNode*, RewardResultStruct const&) {
    // False here means the list has run out, and only then is the scene popped.
    if (!showNextRewardNotification()) {
        SceneManager::manager()->popOneScene();
    }
    return true;
}
