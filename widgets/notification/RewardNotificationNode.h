// The full-screen announcement of a reward.
//
// Over a dark backdrop that swallows every tap below it, it shows the title
// of the reward type, optional turning sun rays, the amount and one or two
// buttons that slide in from below. With every option on: backdrop at 0 s,
// title at 0.25 s, rays at 0.45-0.54 s, amount at 0.57 s, buttons from 0.82 s.
// Coins it credits itself (autoAddCoins) are credited exactly once, the
// moment the amount starts to appear, so always before the buttons can be
// reached. Closing may show an interstitial advertisement. Escape presses the
// close button once the buttons have come in (and so after the credit); a
// notification without a close button keeps Escape to itself.
#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Node.h"
#include "scenes/framework/BackKey.h"
#include "widgets/rewards/RewardParamsStruct.h"

class GameButtonNode;
class GameEventsProtocol;
class RewardAmountNode;

namespace eng {
class Menu;
class MenuItemSprite;
class Sprite;
} // namespace eng

class RewardNotificationNode : public eng::Node, public BackKeyTarget {
public:
    // Adds a notification for `params` to the protocol's scene at `zOrder` and starts it.
    static void present(GameEventsProtocol* protocol, RewardParamsStruct const& params, int zOrder);

    void initialize(GameEventsProtocol* protocol);
    void setupCenterPoints(std::string const& titleFrame);
    // The common entrance: wait, then grow elastically, fade in and (rotation not 0) keep turning.
    void animateAppearance(eng::Node* node, float delay, float duration, uint8_t fromOpacity, float fromScale,
                           uint8_t toOpacity, float toScale, float elasticPeriod, float rotation);
    void showRewardAmountSpriteWithAnimation(float delay, float toScale);
    void updateRewardAmountWithAnimation(UserMoney const& coins, int times, int number);
    void autoAddToUserCoinsReward();
    void clickOnUserAction();
    void clickOnClose();
    void clickOnBackground() {}
    void dismiss();
    bool onBackKey() override;
    // Enter or Space press the notification's one button, as Escape does (not when it has two).
    bool onConfirmKey() override;
    // The keyboard focus: the buttons once they are live, starting on the close button (Escape's answer).
    bool focusReady() const override { return buttonsLive_ && !dismissed_; }
    eng::Node* preferredFocus() const override;
    // The buttons have started to come in: the close button may be pressed.
    bool areButtonsLive() const { return buttonsLive_; }

    // The title image of a reward type; empty for an unknown type.
    static std::string titleFrameForType(int rewardType, int freeSpinsMultiplier);
    // Plays the sounds of a reward type (none for an unknown type).
    static void playSoundsForType(int rewardType);

    RewardParamsStruct const& params() const { return params_; }
    RewardResultStruct const& result() const { return result_; }
    eng::Vec2 titlePoint() const { return titlePoint_; }
    eng::Vec2 amountPoint() const { return amountPoint_; }
    eng::Vec2 buttonsPoint() const { return buttonsPoint_; }
    eng::Sprite* backdropSprite() const { return backdrop_; }
    eng::Sprite* titleSprite() const { return titleSprite_; }
    RewardAmountNode* amountNode() const { return amountNode_; }
    eng::Menu* buttonsMenu() const { return buttonsMenu_; }
    GameButtonNode* actionButton() const { return actionButton_; }
    GameButtonNode* closeButton() const { return closeButton_; }
    std::array<eng::Sprite*, 4> const& sunSprites() const { return sunSprites_; }

    static constexpr int kZOrderBackdrop = 10;
    static constexpr int kZOrderTitle = 30;
    static constexpr int kZOrderAmount = 50;
    static constexpr int kZOrderButtons = 60;

private:
    GameEventsProtocol* protocol_ = nullptr;
    std::array<eng::Node*, 6> layers_{};
    RewardParamsStruct params_;
    RewardResultStruct result_;
    eng::Size areaSize_;
    eng::Vec2 titlePoint_;
    eng::Vec2 amountPoint_;
    eng::Vec2 buttonsPoint_;
    eng::Sprite* backdrop_ = nullptr;
    eng::Sprite* titleSprite_ = nullptr;
    RewardAmountNode* amountNode_ = nullptr;
    eng::Menu* buttonsMenu_ = nullptr;
    GameButtonNode* actionButton_ = nullptr;
    GameButtonNode* closeButton_ = nullptr;
    eng::MenuItemSprite* closeItem_ = nullptr;
    std::array<eng::Sprite*, 4> sunSprites_{};
    bool showInterstitial_ = true;
    bool forceInterstitial_ = false;
    bool dismissed_ = false;
    bool buttonsLive_ = false;
};
