// A pushed screen that shows a list of rewards one after another, then pops.
//
// Whatever close callback a producer gave is replaced by the scene's own,
// which shows the next reward or, after the last, pops the scene.
#pragma once

#include "scenes/framework/DummyScene.h"
#include "widgets/rewards/RewardParamsStruct.h"

class RewardScene : public DummyScene {
public:
    static eng::Scene* createScene(RewardParamsList const& rewards);

    void onCreate() override;
    void onEnter() override;
    // Presents the next reward; false when none is left.
    bool showNextRewardNotification();
    bool rewardNotificationDidClosed(RewardNotificationNode* notification, RewardResultStruct const& result);

    RewardParamsList const& pendingRewards() const { return rewards_; }

    static constexpr int kNotificationZOrder = 1000;
    static constexpr int kTopBarZOrder = 8000;

private:
    RewardParamsList rewards_;
};
