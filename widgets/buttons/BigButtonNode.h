// The large reward tile: an icon, a title, a price and a reward amount.
//
// Used by the daily-bonus calendar and the double-up game's take-reward tile.
// It decides nothing: the owner says what to show and handles taps (the tile
// takes none itself). Titles longer than 12 characters are drawn smaller, and
// a replaced reward amount pops to draw the eye.
#pragma once

#include <functional>
#include <string>

#include "core/UserMoney.h"
#include "engine/base/Geometry.h"
#include "engine/base/KeyboardFocus.h"
#include "engine/base/Node.h"
#include "widgets/amount/RewardAmountNode.h"

class GameEventsProtocol;

namespace eng {
class Label;
class Sprite;
} // namespace eng

class BigButtonNode : public eng::Node, public eng::FocusTarget {
public:
    static constexpr int kClickStateOffTag = 100;
    static constexpr int kClickStateOnTag = 101;

    static BigButtonNode* create();

    // `protocol` may be null (then the middle text is never drawn).
    void initialize(GameEventsProtocol* protocol, std::string const& iconFrame, UserMoney const& amount,
                    RewardAmountNode::kType type);
    void setTitle(std::string const& text, bool animated);
    RewardAmountNode* getAmountNode(UserMoney const& amount, RewardAmountNode::kType type);
    void updateRewardAmount(UserMoney const& amount, RewardAmountNode::kType type);
    void setPriceCoins(UserMoney const& price);
    void setMiddleText(std::string const& text, eng::Color3B color);
    void drawClickableState(bool on);
    void setEnabled(bool enabled);

    // A tile that takes its own taps (the daily bonus's tile of today) sets what a tap does here too, and
    // is then a button for the keyboard focus (KeyboardFocus.h): Enter or Space coming up on it is that tap.
    std::function<void()> keyPress;
    bool acceptsFocus() const override { return static_cast<bool>(keyPress) && opacity() != 0; }
    void focusPressEnded() override;

    // The title's scale for a text: long titles are drawn smaller.
    static float titleBaseScale(std::string const& text);
    // The reward amount's scale on the tile, by the amount.
    static float amountScale(UserMoney const& amount);

    eng::Sprite* buttonSprite() const { return buttonSprite_; }
    eng::Sprite* clickStateSprite() const { return clickStateSprite_; }
    eng::Label* titleLabel() const { return titleLabel_; }
    eng::Label* middleTextLabel() const { return middleTextLabel_; }
    eng::Sprite* iconSprite() const { return iconSprite_; }
    RewardAmountNode* priceNode() const { return priceNode_; }
    RewardAmountNode* rewardNode() const { return rewardNode_; }
    UserMoney const& rewardAmount() const { return rewardAmount_; }

private:
    eng::Vec2 titleAnchor_{0.5f, 0.18f};
    eng::Vec2 amountAnchor_{0.5f, 0.8f};
    GameEventsProtocol* protocol_ = nullptr;
    eng::Sprite* buttonSprite_ = nullptr;
    eng::Sprite* clickStateSprite_ = nullptr;
    eng::Label* titleLabel_ = nullptr;
    eng::Label* middleTextLabel_ = nullptr;
    eng::Sprite* iconSprite_ = nullptr;
    RewardAmountNode* priceNode_ = nullptr;
    RewardAmountNode* rewardNode_ = nullptr;
    UserMoney rewardAmount_;
};
