// The bottom bar of the main menu.
//
// Five buttons in a row: exit, the short-time coin bonus with its countdown,
// the player's level and balance, more coins for a watched advertisement and
// the developer's other games in the store (shown only when a real developer
// page is configured). Every 0.9 s it refreshes the
// countdown, the level progress, the balance (only when it changed) and the
// video button's label. A player low on coins gets the bonus within 30 s,
// but never within 5 s of the last collection. The bonus and the video
// reward are paid by the reward notifications, which credit the coins.
//
// The bar sits below the scenes: leaving the game and playing a video are
// reached through links the main menu fills in.
#pragma once

#include <functional>
#include <string>

#include "core/UserMoney.h"
#include "scenes/framework/BottomBarNode.h"
#include "widgets/rewards/RewardParamsStruct.h"

class RewardAmountNode;

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
} // namespace eng

class BottomBarInMainmenuNode : public BottomBarNode {
public:
    // What the bar asks of the scene it sits in.
    struct Links {
        std::function<void()> exit;
        // Opens the rewarded-video screen; `done` learns whether the video was watched.
        std::function<void(std::function<void(bool success)> const& done)> playRewardedVideo;
    };

    static BottomBarInMainmenuNode* create();

    using BottomBarNode::initialize;
    void initialize(GameEventsProtocol* protocol, kBottomBarType type) override;
    void setLinks(Links links) { links_ = std::move(links); }
    // Back on the stage (a screen over the menu has closed): a reward paid there counts up at once.
    void onEnter() override;

    void updateTimers(float dt);
    // Redraws the balance when it changed (or when forced): a balance that grew
    // counts up, once no notification covers the bar; one that fell is drawn at once.
    void updateUserCoinsAmount(bool force);
    // The balance's own row is counting a gain up (RewardAmountNode's eased count-up).
    bool isCountingBalanceUp() const;
    void clickOnExit();
    void clickOnReward();
    void clickOnMoreCoins();
    void clickOnMoreCoins_doReward(bool success);
    void clickOnMoreSlots();

    // The level label's text: "Level 3:  (45%)".
    static std::string levelText(int level, int levelExperience, int limitExperience);

    eng::Label* objVideoLabel() const { return videoLabel_; }
    eng::Label* objTimerLabel() const { return timerLabel_; }
    eng::Label* objLevelLabel() const { return levelLabel_; }
    RewardAmountNode* objBalanceNode() const { return balanceNode_; }
    eng::Sprite* objProfileImage() const { return profileImage_; }
    eng::MenuItemSprite* objExitItem() const { return exitItem_; }
    eng::MenuItemSprite* objCoinsItem() const { return coinsItem_; }
    eng::MenuItemSprite* objVideoItem() const { return videoItem_; }
    eng::MenuItemSprite* objMoreGamesItem() const { return moreGamesItem_; }

    static constexpr int kShortTimeRewardSlot = 1001;
    static constexpr float kRefreshInterval = 0.9f;
    static constexpr int kNotificationZOrder = 7000;
    // A player low on coins waits no longer than this for the bonus.
    static constexpr int kLowCoinsWaitSeconds = 30;
    // The low-coins shortcut never applies this soon after a collection.
    static constexpr int kLowCoinsGraceSeconds = 5;
    static constexpr float kInterstitialRewardDelay = 1.0f;
    static constexpr float kBalanceCountSeconds = 1.0f;

private:
    eng::MenuItemSprite* makeItem(std::string const& frame, std::function<void()> action, eng::Sprite** image);
    // A coin notification the notification itself credits; closing does nothing more.
    void presentCoinsReward(UserMoney const& coins, bool showInterstitial);
    // A reward notification lies over the scene (and so over the bar).
    bool isCoveredByNotification() const;
    void drawBalanceNode(UserMoney const& balance);

    Links links_;
    eng::Label* videoLabel_ = nullptr;
    eng::Label* timerLabel_ = nullptr;
    eng::Label* levelLabel_ = nullptr;
    UserMoney shownBalance_;
    eng::Sprite* profileImage_ = nullptr;
    RewardAmountNode* balanceNode_ = nullptr;
    eng::MenuItemSprite* exitItem_ = nullptr;
    eng::MenuItemSprite* coinsItem_ = nullptr;
    eng::MenuItemSprite* videoItem_ = nullptr;
    eng::MenuItemSprite* moreGamesItem_ = nullptr;
};
