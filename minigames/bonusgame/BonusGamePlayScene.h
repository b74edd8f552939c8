// The bonus-game screen: one wheel of fortune per round, each win announced and paid.
//
// A bonus win on the machine plays as many wheels as it granted; the main
// menu's exit offer plays one. Each wheel's win notification credits the coins
// itself; its "Collect" builds a fresh wheel while rounds remain, and after the
// last one returns to the scene below. Only the last notification may show an
// interstitial.
#pragma once

#include "core/WheelOfFortuneRules.h"
#include "scenes/framework/BonusGameEventsProtocol.h"
#include "scenes/framework/DummyScene.h"

class BonusGameWheelOfFortuneNode;
class ModelLevel;
class RewardNotificationNode;
struct RewardResultStruct;

namespace eng {
class Sprite;
}

class BonusGamePlayScene : public DummyScene, public BonusGameEventsProtocol {
public:
    static constexpr int kTopBarZOrder = 8000;
    static constexpr int kWheelZOrder = 1000;
    static constexpr int kNotificationZOrder = 7000;

    static eng::Scene* createScene(ModelLevel* model, int rounds);

    virtual void onCreate(ModelLevel* model, int rounds);
    void onEnter() override;

    // Replaces the wheel with a fresh one.
    void startBonusGameRound();
    void showRewardNotificationAndPopScene(UserMoney const& win) override;
    bool clickOnContinue(RewardNotificationNode* notification, RewardResultStruct const& result);

    BonusGameWheelOfFortuneNode* objWheelNode() const { return wheelNode_; }
    ModelLevel* objMachineModel() const { return machineModel_; }
    int roundsLeft() const { return rounds_.roundsLeft(); }

private:
    using DummyScene::onCreate;

    eng::Sprite* background_ = nullptr;
    BonusGameWheelOfFortuneNode* wheelNode_ = nullptr;
    ModelLevel* machineModel_ = nullptr; // the machine that won the game; the protocol's model stays null
    BonusGameRounds rounds_{0};
};
