// The daily-bonus calendar: one tile per day of the cycle with its coins.
//
// Days already collected are dimmed, today's tile pulses "Today" while its
// reward is due, then come "Tomorrow" and "Next Day". Tapping today's tile
// presents the coin notification (which credits the coins) and records the
// collection; a second tap does nothing. Closing the notification pops the
// scene. When nothing is due, the top bar offers a close button instead.
// The title "Daily Bonus" sits in the top bar's strip and a line below it
// says what to do: tap today's prize, or come back tomorrow.
#pragma once

#include <vector>

#include "scenes/framework/DummyScene.h"

class BigButtonNode;

namespace eng {
class Label;
}

class RewardDailyBonusScene : public DummyScene {
public:
    static eng::Scene* createScene();

    void onCreate() override;
    void onEnter() override;
    // Escape closes the calendar when nothing is due (as its close button does).
    bool onBackKey() override;
    // The keyboard focus starts on today's prize.
    eng::Node* preferredFocus() const override;
    void showMagicState(float dt);
    void clickOnRewardButton();
    bool clickOnContinue(RewardNotificationNode* notification, RewardResultStruct const& result);

    // The tile title of `day` when today's index is `today` and whether its reward is due.
    static char const* titleForDay(int day, int today, bool rewardDue);
    // The line under the title.
    static char const* hintText(bool rewardDue);

    BigButtonNode* objRewardTile() const { return rewardTile_; }
    eng::Label* objTitleLabel() const { return titleLabel_; }
    eng::Label* objHintLabel() const { return hintLabel_; }
    std::vector<BigButtonNode*> const& objTiles() const { return tiles_; }

    static constexpr int kZOrderTopBar = 8000;
    static constexpr int kZOrderTiles = 1000;
    static constexpr int kZOrderNotification = 7000;
    static constexpr int kTilesPerRow = 3;
    static constexpr float kMagicInterval = 0.5f;

private:
    void listenForTodayTap(BigButtonNode* tile);

    BigButtonNode* rewardTile_ = nullptr;
    eng::Label* titleLabel_ = nullptr;
    eng::Label* hintLabel_ = nullptr;
    bool closable_ = false;
    std::vector<BigButtonNode*> tiles_;
};
