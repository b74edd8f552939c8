// Reward tile: layout, title pulse, amount pop and tap-state decoration.
#include "widgets/buttons/BigButtonNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"

namespace {

constexpr int kIconZ = 100;
constexpr int kClickStateZ = 175; // between the icon and the texts
constexpr int kTextZ = 200;

} // namespace

BigButtonNode* BigButtonNode::create() {
    return eng::make<BigButtonNode>();
}

float BigButtonNode::titleBaseScale(std::string const& text) {
    // size() counts bytes, so a multi-byte character counts more than once. A text of exactly 12
    // keeps the larger scale.
    return text.size() > 12 ? 0.65f : 0.76f;
}

float BigButtonNode::amountScale(UserMoney const& amount) {
    // This scale multiplies with the row's own glyphScaleForCoins(): an amount of 1,000,000,000 is
    // drawn at 0.16 * 0.75 = 0.12.
    if (amount.amount >= 1000000) {
        return 0.16f;
    }
    if (amount.amount >= 100000) {
        return 0.18f;
    }
    return 0.21f;
}

void BigButtonNode::initialize(GameEventsProtocol* protocol, std::string const& iconFrame, UserMoney const& amount,
                               RewardAmountNode::kType type) {
    protocol_ = protocol;
    // The button sprite has to exist before anything else: the icon, texts, amounts and tap state
    // are all its children and are placed by its size. The other setters therefore need
    // initialize() to have run.
    buttonSprite_ = GraphicsExt::createSpriteSafely("basic/button-big.png", false);
    buttonSprite_->setPosition(Dim::getSpriteCenter(buttonSprite_));
    addChild(buttonSprite_);
    setContentSize(buttonSprite_->contentSize());
    iconSprite_ = GraphicsExt::createSpriteSafely(iconFrame, false);
    iconSprite_->setPosition(Dim::getSpriteCenter(buttonSprite_));
    buttonSprite_->addChild(iconSprite_, kIconZ);
    updateRewardAmount(amount, type);
}

void BigButtonNode::setTitle(std::string const& text, bool animated) {
    if (titleLabel_ == nullptr) {
        titleLabel_ = HelperLabel::create(text);
        titleLabel_->setPosition(Dim::getPointBySpriteAndAnchor(buttonSprite_, titleAnchor_));
        buttonSprite_->addChild(titleLabel_, kTextZ);
    } else {
        titleLabel_->setString(text);
    }
    float const base = titleBaseScale(text);
    // An earlier pulse repeats forever and would keep pulling the label to the old text's scale,
    // so it stops before the new scale is set. Calling with animated false is thus also the way to
    // end a pulse.
    titleLabel_->stopAllActions();
    titleLabel_->setScale(base);
    if (animated) {
        // One pulse takes half a second; a short title swings from 0.76 to 0.95 and back.
        titleLabel_->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.25f, base * 1.25f), eng::ScaleTo::create(0.25f, base))));
    }
}

RewardAmountNode* BigButtonNode::getAmountNode(UserMoney const& amount, RewardAmountNode::kType type) {
    RewardAmountNode* node = RewardAmountNode::create(amount, 0, 0, 0, type);
    node->setScale(amountScale(amount));
    return node;
}

void BigButtonNode::updateRewardAmount(UserMoney const& amount, RewardAmountNode::kType type) {
    bool const replacing = rewardNode_ != nullptr;
    if (replacing) {
        rewardNode_->removeFromParent();
        // Cleared at once, because kTypeNone returns just below and setEnabled() and rewardNode()
        // would otherwise use the removed node. rewardAmount_ keeps its last value in that case,
        // and the next amount appears without a pop.
        rewardNode_ = nullptr;
    }
    if (type == RewardAmountNode::kTypeNone) {
        return;
    }
    rewardAmount_ = amount;
    rewardNode_ = getAmountNode(rewardAmount_, type);
    rewardNode_->setPosition(Dim::getPointBySpriteAndAnchor(buttonSprite_, amountAnchor_));
    buttonSprite_->addChild(rewardNode_, kTextZ);
    if (replacing) {
        // The pop ends at the scale getAmountNode() chose for the new amount: 50,000 starts at
        // 0.315 and shrinks to 0.21.
        float const scale = rewardNode_->scale();
        rewardNode_->stopAllActions();
        rewardNode_->setScale(scale * 1.5f);
        rewardNode_->runAction(eng::ScaleTo::create(0.5f, scale));
    }
}

void BigButtonNode::setPriceCoins(UserMoney const& price) {
    priceNode_ = getAmountNode(price, RewardAmountNode::kTypeCoins);
    // The price stands at the title's anchor and on the same layer, so a tile showing both would
    // draw one over the other.
    priceNode_->setPosition(Dim::getPointBySpriteAndAnchor(buttonSprite_, titleAnchor_));
    buttonSprite_->addChild(priceNode_, kTextZ);
}

void BigButtonNode::setMiddleText(std::string const& text, eng::Color3B color) {
    if (protocol_ == nullptr) {
        return;
    }
    GameplayUI const& ui = GameplayUI::I();
    middleTextLabel_ = HelperLabel::create(text, ui.fontName, ui.barLabelScale);
    middleTextLabel_->setPosition(Dim::getSpriteCenter(buttonSprite_));
    buttonSprite_->addChild(middleTextLabel_);
    HelperLabel::setColor(middleTextLabel_, color);
}

void BigButtonNode::drawClickableState(bool on) {
    int const wantedTag = on ? kClickStateOnTag : kClickStateOffTag;
    if (clickStateSprite_ != nullptr) {
        // The tag records which picture is up, so asking again for the same state keeps the sprite
        // instead of building it anew.
        if (clickStateSprite_->tag() == wantedTag) {
            return;
        }
        clickStateSprite_->removeFromParent();
    }
    clickStateSprite_ =
        GraphicsExt::createSpriteSafely(on ? "basic/button-big-click-on.png" : "basic/button-big-click-off.png", false);
    clickStateSprite_->setTag(wantedTag);
    clickStateSprite_->setPosition(Dim::getSpriteCenter(buttonSprite_));
    buttonSprite_->addChild(clickStateSprite_, kClickStateZ);
}

void BigButtonNode::setEnabled(bool enabled) {
    uint8_t const opacity = enabled ? 255 : 128;
    // The button background is left out and keeps its opacity. Parts that do not exist yet are
    // skipped, so a title or amount created later is not dimmed until this is called again.
    eng::Node* const parts[] = {iconSprite_, titleLabel_, middleTextLabel_, priceNode_, rewardNode_};
    for (eng::Node* part : parts) {
        if (part != nullptr) {
            part->setOpacity(opacity);
        }
    }
    // The tap state is switched only on a tile that already shows one; enabling or disabling does
    // not add the decoration to a plain tile.
    if (clickStateSprite_ != nullptr) {
        drawClickableState(enabled);
    }
}

void BigButtonNode::focusPressEnded() {
    if (keyPress) {
        // The local copy keeps the callable alive while it runs, even if the tile and its member
        // are destroyed. For the same reason, nothing after the call may touch the tile's fields.
        std::function<void()> const press = keyPress; // the press may remove the tile
        press();
    }
}
