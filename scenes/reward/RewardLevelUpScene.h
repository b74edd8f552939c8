// The pushed screen of a new level: the level, its coin reward and any newly
// unlocked maximum bet or line count, one notification after another.
//
// Only the last notification may show an interstitial when it closes; after
// it the scene pops and the game goes on below.
#pragma once

#include "scenes/framework/DummyScene.h"
#include "widgets/rewards/RewardParamsStruct.h"

class RewardLevelUpScene : public DummyScene {
public:
    // `model` is the machine of the scene that reached the level (borrowed).
    static eng::Scene* createScene(ModelLevel* model);

    void onCreate() override;
    void onEnter() override;
    bool showNextRewardNotification();
    bool rewardNotificationDidClosed(RewardNotificationNode* notification, RewardResultStruct const& result);

    // The rewards of reaching `level`; each closes through `closed`.
    static RewardParamsList buildLevelUpRewards(ModelLevel* model, int level, RewardCallback const& closed);

    int newLevel() const { return level_; }
    RewardParamsList const& pendingRewards() const { return rewards_; }

    static constexpr int kNotificationZOrder = 1000;
    static constexpr int kTopBarZOrder = 8000;

protected:
    ~RewardLevelUpScene() override;

private:
    RewardParamsList rewards_;
    int level_ = 0;
};
